// Exports of a small hand-made scene: OBJ text, and a .glb read back with the glTF library
// whose nodes and skin must place every vertex where the host's own posing puts it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <sstream>

#include "host/export/gltf_config.h"
#include "host/export/scene_export.h"
#include "host/scene/posing.h"
#include "scene_fixture.h"

using namespace kvh;
using namespace kvh_test;

namespace {

// The figure, a rigid mesh "teeth" inside the head, and a pose of hip and knee.
figure build_posed(host_scene& scene) {
  figure f = build_figure(scene);
  f.head->make_active();
  scene.begin_creation();
  scene.create_polygon_mesh("teeth");
  scene.append_vertex(vec3(0, 2, 1));
  scene.append_vertex(vec3(1, 2, 1));
  scene.append_vertex(vec3(0, 3, 1));
  scene.append_triangle(0, 1, 2);
  scene.end_mesh();
  scene.end_creation();
  EXPECT_EQ(scene.pose_joint("hip", {0, 0, 90}), "");
  EXPECT_EQ(scene.pose_joint("knee", {45}), "");
  EXPECT_EQ(scene.pose_joint("head", {30, 0, 0}), "");
  return f;
}

std::vector<std::string> lines_starting(const std::string& text, const std::string& start) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(start, 0) == 0) out.push_back(line);
  return out;
}

vec3 parse_v(const std::string& line) {
  vec3 p;
  std::istringstream in(line.substr(2));
  in >> p.x >> p.y >> p.z;
  return p;
}

// Reads back a .glb with the glTF library: empty on success, else the library's error.
std::string read_glb(const fs::path& file, tinygltf::Model& m) {
  tinygltf::TinyGLTF loader;
  std::string err, warn;
  return loader.LoadBinaryFromFile(&m, &err, &warn, file.string()) ? "" : "cannot read " + file.string() + ": " + err;
}

// Reads element i of a float accessor (tightly packed, as the exporter writes them).
template <class T>
std::vector<T> read_accessor(const tinygltf::Model& m, int index) {
  const tinygltf::Accessor& a = m.accessors.at(std::size_t(index));
  const tinygltf::BufferView& v = m.bufferViews.at(std::size_t(a.bufferView));
  const std::size_t components = std::size_t(tinygltf::GetNumComponentsInType(std::uint32_t(a.type)));
  std::vector<T> out(a.count * components);
  std::memcpy(out.data(), m.buffers[0].data.data() + v.byteOffset + a.byteOffset, out.size() * sizeof(T));
  return out;
}

using mat = std::array<double, 16>;  // column-major

mat multiply(const mat& a, const mat& b) {
  mat r{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) r[std::size_t(j * 4 + i)] += a[std::size_t(k * 4 + i)] * b[std::size_t(j * 4 + k)];
  return r;
}

mat node_matrix(const tinygltf::Node& n) {
  mat t{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, r = t, s = t;
  if (!n.translation.empty()) t[12] = n.translation[0], t[13] = n.translation[1], t[14] = n.translation[2];
  if (!n.rotation.empty()) {
    double x = n.rotation[0], y = n.rotation[1], z = n.rotation[2], w = n.rotation[3];
    r = {1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), 0,
         2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w), 0,
         2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y), 0, 0, 0, 0, 1};
  }
  if (!n.scale.empty()) s[0] = n.scale[0], s[5] = n.scale[1], s[10] = n.scale[2];
  return multiply(t, multiply(r, s));
}

vec3 transform_point(const mat& m, const vec3& p) {
  return vec3(float(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12]), float(m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13]),
              float(m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]));
}

void world_matrices(const tinygltf::Model& m, int node, const mat& parent, std::vector<mat>& out) {
  out[std::size_t(node)] = multiply(parent, node_matrix(m.nodes[std::size_t(node)]));
  for (int c : m.nodes[std::size_t(node)].children) world_matrices(m, c, out[std::size_t(node)], out);
}

}  // namespace

TEST(obj_export, meshes_with_names_uvs_and_the_pose) {
  temp_folder dir;
  headless_host host;
  host_scene& scene = *host.scene();
  build_posed(scene);

  export_obj(scene.root(), dir / "rest.obj", false);
  const std::string rest = read_all(dir / "rest.obj");
  // Scene order: the teeth (inside hip/head) come before the body (after hip in scale).
  EXPECT_EQ(lines_starting(rest, "o "), (std::vector<std::string>{"o teeth", "o body"}));
  EXPECT_EQ(lines_starting(rest, "v ").size(), 7u);
  EXPECT_EQ(lines_starting(rest, "v ")[6], "v 1 0 0");
  EXPECT_EQ(lines_starting(rest, "vt "), (std::vector<std::string>{"vt 0 1", "vt 0 0.5", "vt 0 0", "vt 1 0"}));
  // The second mesh's vertices count on from the first's; a quad with UVs, a triangle without.
  EXPECT_EQ(lines_starting(rest, "f "), (std::vector<std::string>{"f 1 2 3", "f 4/1 5/2 6/3 7/4", "f 4 6 7"}));

  export_obj(scene.root(), dir / "posed.obj", true);
  const auto posed_lines = lines_starting(read_all(dir / "posed.obj"), "v ");
  posed_scene posed(scene);
  std::vector<vec3> expected = posed.vertex_positions(*scene.find("teeth"));
  for (const vec3& p : posed.vertex_positions(*scene.find("body"))) expected.push_back(p);
  ASSERT_EQ(posed_lines.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    vec3 p = parse_v(posed_lines[i]);
    EXPECT_NEAR(p.x, expected[i].x, 1e-5);
    EXPECT_NEAR(p.y, expected[i].y, 1e-5);
    EXPECT_NEAR(p.z, expected[i].z, 1e-5);
  }
  EXPECT_NE(posed_lines[3], lines_starting(rest, "v ")[3]);  // the pose moved something

  EXPECT_THROW(export_obj(scene.root(), dir / "no" / "x.obj", false), std::runtime_error);
}

TEST(gltf_export, a_valid_binary_file_that_poses_like_the_host) {
  temp_folder dir;
  headless_host host;
  host_scene& scene = *host.scene();
  build_posed(scene);
  const fs::path file = dir / "figure.glb";
  export_gltf(scene.root(), file);

  tinygltf::Model m;
  ASSERT_EQ(read_glb(file, m), "");
  EXPECT_EQ(m.asset.version, "2.0");

  // Six parts and joints (scene, figure, scale, hip, knee, head) and two mesh nodes.
  EXPECT_EQ(m.nodes.size(), 8u);
  ASSERT_EQ(m.meshes.size(), 2u);
  ASSERT_EQ(m.skins.size(), 1u);
  EXPECT_EQ(m.skins[0].joints.size(), 6u);
  ASSERT_EQ(m.scenes.size(), 1u);

  // Structural rules of the format.
  for (const tinygltf::BufferView& v : m.bufferViews) {
    EXPECT_EQ(v.byteOffset % 4, 0u);
    EXPECT_LE(v.byteOffset + v.byteLength, m.buffers[0].data.size());
  }
  EXPECT_EQ(m.bufferViews[std::size_t(m.accessors[std::size_t(m.skins[0].inverseBindMatrices)].bufferView)].target, 0);
  for (const tinygltf::Node& n : m.nodes) {
    if (n.rotation.empty()) continue;
    EXPECT_NEAR(std::sqrt(n.rotation[0] * n.rotation[0] + n.rotation[1] * n.rotation[1] +
                            n.rotation[2] * n.rotation[2] + n.rotation[3] * n.rotation[3]),
                1.0, 1e-6);
  }

  const int body_mesh = m.meshes[0].name == "body" ? 0 : 1;
  const int teeth_mesh = 1 - body_mesh;
  EXPECT_EQ(m.meshes[std::size_t(teeth_mesh)].name, "teeth");
  const tinygltf::Primitive& body = m.meshes[std::size_t(body_mesh)].primitives.at(0);
  ASSERT_TRUE(body.attributes.count("JOINTS_0") && body.attributes.count("WEIGHTS_0"));
  ASSERT_TRUE(body.attributes.count("NORMAL") && body.attributes.count("TEXCOORD_0"));
  EXPECT_EQ(m.meshes[std::size_t(teeth_mesh)].primitives.at(0).attributes.count("JOINTS_0"), 0u);  // rigid
  // Body: the quad's four corners, and the triangle's corners without UVs (v0 and v3 anew;
  // v2 with UV (0, 0) is the quad's corner again): 6 vertices, 3 triangles.
  const int pos = body.attributes.at("POSITION");
  EXPECT_EQ(m.accessors[std::size_t(pos)].count, 6u);
  EXPECT_EQ(m.accessors[std::size_t(body.indices)].count, 9u);
  std::vector<float> positions = read_accessor<float>(m, pos);
  for (int c = 0; c < 3; ++c) {
    float lo = positions[std::size_t(c)], hi = lo;
    for (std::size_t i = std::size_t(c); i < positions.size(); i += 3) {
      lo = std::min(lo, positions[i]);
      hi = std::max(hi, positions[i]);
    }
    EXPECT_EQ(m.accessors[std::size_t(pos)].minValues.at(std::size_t(c)), lo);
    EXPECT_EQ(m.accessors[std::size_t(pos)].maxValues.at(std::size_t(c)), hi);
  }

  // Every vertex, skinned through the file's nodes and inverse bind matrices, lands where
  // the host's posing puts it.
  std::vector<mat> world(m.nodes.size());
  for (int root : m.scenes[0].nodes) world_matrices(m, root, node_matrix(tinygltf::Node()), world);
  posed_scene posed(scene);
  scene_shape* body_shape = scene.find("body");
  std::vector<vec3> expected = posed.vertex_positions(*body_shape);
  std::vector<std::uint16_t> joints = read_accessor<std::uint16_t>(m, body.attributes.at("JOINTS_0"));
  std::vector<float> weights = read_accessor<float>(m, body.attributes.at("WEIGHTS_0"));
  std::vector<float> ibm = read_accessor<float>(m, m.skins[0].inverseBindMatrices);
  for (std::size_t i = 0; i < 6; ++i) {
    vec3 rest(positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]);
    vec3 p, want;
    float sum = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      float w = weights[4 * i + k];
      sum += w;
      if (w == 0) continue;
      std::size_t j = joints[4 * i + k];
      mat inverse_bind;
      for (std::size_t e = 0; e < 16; ++e) inverse_bind[e] = ibm[16 * j + e];
      p += transform_point(multiply(world[std::size_t(m.skins[0].joints[j])], inverse_bind), rest) * w;
    }
    EXPECT_NEAR(sum, 1.0f, 1e-6);
    for (std::size_t v = 0; v < body_shape->vertices().size(); ++v) {
      if (body_shape->vertices()[v].position() == rest) want = expected[v];
    }
    EXPECT_NEAR(p.x, want.x, 1e-4) << i;
    EXPECT_NEAR(p.y, want.y, 1e-4) << i;
    EXPECT_NEAR(p.z, want.z, 1e-4) << i;
  }

  // The rigid teeth follow the head through their node.
  int teeth_node = -1;
  for (std::size_t n = 0; n < m.nodes.size(); ++n) {
    if (m.nodes[n].mesh == teeth_mesh) teeth_node = int(n);
  }
  ASSERT_GE(teeth_node, 0);
  std::vector<float> teeth = read_accessor<float>(m, m.meshes[std::size_t(teeth_mesh)].primitives[0].attributes.at("POSITION"));
  vec3 moved = transform_point(world[std::size_t(teeth_node)], vec3(teeth[0], teeth[1], teeth[2]));
  vec3 want = posed.motion(*scene.find("teeth")).apply(vec3(teeth[0], teeth[1], teeth[2]));
  EXPECT_NEAR(moved.x, want.x, 1e-4);
  EXPECT_NEAR(moved.y, want.y, 1e-4);
  EXPECT_NEAR(moved.z, want.z, 1e-4);

  EXPECT_THROW(export_gltf(scene.root(), dir / "missing" / "x.glb"), std::runtime_error);
}

TEST(gltf_export, each_surface_becomes_one_material_that_meshes_without_their_own_inherit) {
  temp_folder dir;
  headless_host host;
  host_scene& scene = *host.scene();
  figure f = build_posed(scene);
  f.root->create_own_surface()->Release();  // the figure part's surface covers "body"
  scene.find("teeth")->set_master_surface(scene.create_master_surface("enamel"));
  const fs::path file = dir / "figure.glb";
  export_gltf(scene.root(), file);

  tinygltf::Model m;
  ASSERT_EQ(read_glb(file, m), "");
  ASSERT_EQ(m.materials.size(), 2u);
  std::map<std::string, std::string> material_of_mesh;
  for (const tinygltf::Mesh& mesh : m.meshes) {
    const int k = mesh.primitives.at(0).material;
    ASSERT_TRUE(k >= 0 && k < int(m.materials.size())) << mesh.name;
    material_of_mesh[mesh.name] = m.materials[std::size_t(k)].name;
  }
  EXPECT_EQ(material_of_mesh["body"], "figure");
  EXPECT_EQ(material_of_mesh["teeth"], "enamel");
}
