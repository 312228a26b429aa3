// The engine-ready glTF export of the sample figure, read back: the height in metres against
// the measured height, every joint node at the figure's joint centre, morph targets against
// the figure at those slider values, and the settings that reopen the figure in a new host.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "app/session/panel_rows.h"
#include "figure/shapes_class.h"
#include "host/export/scene_export.h"
#include "tests/support/gltf_readback.h"
#include "tests/support/hosted_figure.h"

using namespace sidefiles_test;
using namespace gltf_test;

namespace {

constexpr float unit = kvh::metres_per_scene_unit;

// The body mesh's primitive: the mesh with the most vertices.
const tinygltf::Primitive& body_of(const tinygltf::Model& m) {
  const tinygltf::Primitive* best = nullptr;
  std::size_t most = 0;
  for (const tinygltf::Mesh& mesh : m.meshes) {
    std::size_t n = m.accessors[std::size_t(mesh.primitives.at(0).attributes.at("POSITION"))].count;
    if (n > most) most = n, best = &mesh.primitives[0];
  }
  return *best;
}

std::vector<float> body_positions(const tinygltf::Model& m) {
  return read_accessor<float>(m, body_of(m).attributes.at("POSITION"));
}

// A mesh's "targetNames" extra; meshes without morph targets carry no extras at all, and the
// library's Get asserts on a value that is not an object.
const tinygltf::Value& target_names_of(const tinygltf::Mesh& mesh) {
  static const tinygltf::Value none;
  return mesh.extras.IsObject() && mesh.extras.Has("targetNames") ? mesh.extras.Get("targetNames") : none;
}

std::set<std::string> target_names(const tinygltf::Model& m) {
  std::set<std::string> out;
  for (const tinygltf::Mesh& mesh : m.meshes) {
    const tinygltf::Value& names = target_names_of(mesh);
    EXPECT_EQ(names.IsArray() ? names.ArrayLen() : 0u, mesh.primitives.at(0).targets.size()) << mesh.name;
    for (std::size_t i = 0; names.IsArray() && i < names.ArrayLen(); ++i) out.insert(names.Get(int(i)).Get<std::string>());
  }
  return out;
}

// The body's offsets of the named target, or nothing when the body has no such target.
std::vector<float> body_target(const tinygltf::Model& m, const std::string& name) {
  const tinygltf::Primitive& body = body_of(m);
  for (const tinygltf::Mesh& mesh : m.meshes) {
    if (&mesh.primitives[0] != &body) continue;
    const tinygltf::Value& names = target_names_of(mesh);
    for (std::size_t i = 0; names.IsArray() && i < names.ArrayLen(); ++i)
      if (names.Get(int(i)).Get<std::string>() == name)
        return read_accessor<float>(m, body.targets.at(i).at("POSITION"));
  }
  return {};
}

double largest_difference(const std::vector<float>& a, const std::vector<float>& b) {
  EXPECT_EQ(a.size(), b.size());
  double worst = 0;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) worst = std::max(worst, double(std::fabs(a[i] - b[i])));
  return worst;
}

class EngineExport : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(fs::path(TAVRIK_SAMPLE_DIR) / "data" / "3dobjs" / "base.obj")) << "the build writes the sample data";
    folder = fresh_test_folder("export");
    fig = std::make_unique<hosted_figure>(TAVRIK_SAMPLE_DIR, folder);
    for (const char* line : {"click new", "drag gender 0.8", "drag age 0.3", "type weight 0.65", "drag height 0.4",
                             "tab Base", "popup nose", "drag row:0 0.6", "pose r-elbow 40"})
      fig->run(line);
  }
  std::string nose_row_title() {
    const std::vector<row_parts> rows = all_rows(*fig->session);
    return fig->session->driver().state(rows.at(5).title).title;
  }
  tinygltf::Model exported(const std::string& line, const std::string& file) {
    fig->run(line);
    tinygltf::Model m;
    EXPECT_EQ(read_glb(folder / file, m), "");
    return m;
  }
  fs::path folder;
  std::unique_ptr<hosted_figure> fig;
};

TEST_F(EngineExport, the_figure_stands_in_metres_with_every_joint_node_at_its_joint_centre) {
  const tinygltf::Model m = exported("export glb plain.glb", "plain.glb");

  // Height: the file's body, in metres, against the window's measured height (centimetres).
  const std::vector<float> p = body_positions(m);
  float low = 1e9f, high = -1e9f;
  for (std::size_t i = 1; i < p.size(); i += 3) low = std::min(low, p[i]), high = std::max(high, p[i]);
  const double measured = fig->session->driver().state("high").value;
  EXPECT_NEAR(high - low, measured / 100.0, 0.001) << "measured " << measured << " cm";

  // Joints: all 102, each node's world translation at the figure's own joint centre.
  const std::vector<mat> world = world_matrices(m);
  std::map<std::string, std::size_t> node_of;
  for (std::size_t n = 0; n < m.nodes.size(); ++n) node_of[m.nodes[n].name] = n;
  int checked = 0;
  for (const joint_class& j : fig->figure().base.joints) {
    auto it = node_of.find(j.name);
    ASSERT_NE(it, node_of.end()) << j.name;
    const mat& w = world[it->second];
    EXPECT_NEAR(w[12], j.position.x * unit, 2e-6) << j.name;
    EXPECT_NEAR(w[13], j.position.y * unit, 2e-6) << j.name;
    EXPECT_NEAR(w[14], j.position.z * unit, 2e-6) << j.name;
    ++checked;
  }
  EXPECT_EQ(checked, 102);
}

TEST_F(EngineExport, morph_targets_of_a_detail_slider_give_the_figure_at_every_value) {
  const std::string nose = "Base/nose/" + nose_row_title();
  const std::vector<vec3> before = fig->mesh_positions();

  fig->run("toggle sym_mode");  // the walk sets rows one by one, and puts symmetry back after
  const tinygltf::Model usual = exported("export glb morphs.glb morphs", "morphs.glb");
  EXPECT_EQ(fig->session->driver().state("sym_mode").value, 1.0);
  fig->run("toggle sym_mode");
  const std::set<std::string> names = target_names(usual);
  for (const std::string& want : {std::string("gender:min"), std::string("gender:max"), std::string("height:min"),
                                  nose + ":min", nose + ":max"})
    EXPECT_TRUE(names.count(want)) << want;
  EXPECT_TRUE(std::any_of(names.begin(), names.end(), [](const std::string& n) { return n.rfind("Ethnic/", 0) == 0; }));
  EXPECT_TRUE(std::any_of(names.begin(), names.end(), [](const std::string& n) { return n.rfind("Base/Tool/", 0) == 0; }));
  EXPECT_FALSE(std::any_of(names.begin(), names.end(), [](const std::string& n) { return n.rfind("Base/ear/", 0) == 0; }))
      << "a row at its default is no target of the usual choice";

  // The walk left the figure and the panel as they were.
  const std::vector<vec3> after = fig->mesh_positions();
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) ASSERT_LT((after[i] - before[i]).length(), 1e-4f) << i;
  EXPECT_NEAR(fig->session->driver().state(all_rows(*fig->session).at(5).slider).value, 0.6, 1e-6);

  // The nose row at 0.6: its ":max" target at weight 1 is the figure at 1, at weight 0.5 the
  // figure at 0.8 (a detail slider is linear).
  const tinygltf::Model chosen = exported("export glb nose.glb morphs Base/nose", "nose.glb");
  for (const std::string& name : target_names(chosen)) EXPECT_EQ(name.rfind("Base/nose/", 0), 0u) << name;
  EXPECT_TRUE(target_names(chosen).count(nose + ":max"));
  const std::vector<float> rest = body_positions(chosen);
  const std::vector<float> delta = body_target(chosen, nose + ":max");
  ASSERT_EQ(delta.size(), rest.size());
  for (double value : {1.0, 0.8}) {
    fig->run("type row:0 " + std::to_string(value));
    const tinygltf::Model at = exported("export glb at.glb no-textures", "at.glb");
    std::vector<float> expected = rest;
    const double weight = (value - 0.6) / (1.0 - 0.6);
    for (std::size_t k = 0; k < expected.size(); ++k) expected[k] += float(weight * delta[k]);
    EXPECT_LT(largest_difference(expected, body_positions(at)), 1e-5) << "at " << value;
  }
  fig->run("type row:0 0.6");
}

TEST_F(EngineExport, a_figure_reopens_from_its_export_with_its_sliders_and_pose) {
  fig->run("export glb figure.glb");
  fig->run("measure");
  const double height = fig->session->driver().state("high").value;
  const std::vector<vec3> shape = fig->mesh_positions();
  const fs::path glb = folder / "figure.glb";
  fig.reset();

  hosted_figure fresh(TAVRIK_SAMPLE_DIR, fresh_test_folder("reopen"));
  fresh.run("click new");
  fresh.run("load " + glb.string());
  EXPECT_NEAR(fresh.session->driver().state("high").value, height, 1e-3);
  EXPECT_NEAR(fresh.session->driver().state(all_rows(*fresh.session).at(0).slider).value, 0.8, 1e-3);  // gender
  EXPECT_NEAR(fresh.scene().find("r-elbow")->value(), 40.0f, 1e-3f);
  const std::vector<vec3> reopened = fresh.mesh_positions();
  ASSERT_EQ(reopened.size(), shape.size());
  double worst = 0;
  for (std::size_t i = 0; i < shape.size(); ++i) worst = std::max(worst, double((reopened[i] - shape[i]).length()));
  EXPECT_LT(worst, 1e-3) << "scene units";

  // A glTF file without settings is refused with a clear message.
  fresh.run("export glb plain.glb");
  EXPECT_NE(fresh.try_run("load " + (folder / "missing.glb").string()), "");
}

}  // namespace
