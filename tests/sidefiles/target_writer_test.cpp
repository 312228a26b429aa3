// The target writer: which vertices are written (threshold, owners, the selective editing
// state), the record text, the command's dialog, questions and failures, and a written
// target used again as an additional target.
#include <cmath>
#include <map>

#include "tests/support/hosted_figure.h"

using namespace sidefiles_test;

namespace {

class TargetWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    data = fresh_test_folder("data");
    small_data::write(data);
    work = fresh_test_folder("work");
  }
  std::unique_ptr<hosted_figure> open_figure() {
    auto s = std::make_unique<hosted_figure>(data, work);
    s->run("click new");
    return s;
  }
  // Moves base-mesh vertex v of a mesh group by `d` (scene units) in the host mesh.
  static void move_vertex(hosted_figure& s, int v, const vec3& d) {
    polygon_class& g = s.figure().base.polygons[s.figure().base.relation.get_polygon_group(v)];
    mesh_vertex_interface* mv = g.mesh->vertex(s.figure().base.relation[v].index());
    mv->set_position(mv->get_position() + d);
  }
  static void move_marker(hosted_figure& s, int v, const vec3& d) {
    joint_class& j = s.figure().base.joints[s.figure().base.relation[v].group() - owner_joint_base];
    const int k = s.figure().base.relation[v].index();
    j.set_index_position(k, j.get_index_position(k) + d);
  }
  static std::string written(const fs::path& file) { return read_file(file); }
  fs::path data, work;
};

// The float offset whose square is exactly the threshold 0.002 in float arithmetic.
float exact_threshold_offset() {
  float x = std::sqrt(0.002f);
  for (int i = 0; i < 8 && x * x != 0.002f; ++i) x = std::nextafter(x, x * x < 0.002f ? 1.0f : 0.0f);
  return x;
}

}  // namespace

TEST_F(TargetWriter, RightAfterCreationTheTargetIsEmpty) {
  auto s = open_figure();
  s->run("make-target fresh.target");
  ASSERT_TRUE(fs::exists(work / "fresh.target"));
  EXPECT_EQ(written(work / "fresh.target"), "");
}

TEST_F(TargetWriter, ThresholdIsTheSquareOfTheOffsetInSceneUnits) {
  const float exact = exact_threshold_offset();
  ASSERT_EQ(exact * exact, 0.002f);
  struct case_t {
    float offset;
    const char* record;
  };
  const case_t cases[] = {{exact, ""},
                          {std::nextafter(exact, 1.0f), "0 0.000447 0.000000 0.000000\n"},
                          {-0.5f, "0 -0.005000 0.000000 0.000000\n"},
                          {0.04f, ""}};
  auto s = open_figure();
  for (const case_t& c : cases) {
    // Body vertex 0 lies at the origin, so its offset is exactly the position given.
    s->figure()
        .base.polygons[BODY_GROUP]
        .mesh->vertex(s->figure().base.relation[0].index())
        ->set_position(vec3(c.offset, 0, 0));
    s->run("make-target t.target");
    EXPECT_EQ(written(work / "t.target"), c.record) << c.offset;
  }
}

TEST_F(TargetWriter, RecordsAreInBaseMeshUnitsAndAscendingOrderForMeshesAndMarkers) {
  auto s = open_figure();
  const int head_marker = small_data::marker_first + 3 * 6 + 2;  // a vertex of the head's marker
  move_marker(*s, head_marker, vec3(0, 5, 0));
  move_vertex(*s, 7, vec3(1, 2, -3));
  move_vertex(*s, small_data::eye_first + 4, vec3(0, 0, 0.25f));
  s->run("make-target t");
  EXPECT_EQ(written(work / "t.target"), "7 0.010000 0.020000 -0.030000\n"
                                        "29 0.000000 0.000000 0.002500\n"
                                        "51 0.000000 0.050000 0.000000\n");
}

TEST_F(TargetWriter, VertexWithoutOwnerIsSkipped) {
  auto s = open_figure();
  // The last vertex of the small base mesh is used by no face: it has no owner.
  const int unused = static_cast<int>(s->figure().base.relation.size()) - 1;
  ASSERT_EQ(s->figure().base.relation[unused].group(), owner_none);
  move_vertex(*s, 3, vec3(1, 0, 0));
  s->run("make-target t.target");
  EXPECT_EQ(written(work / "t.target"), "3 0.010000 0.000000 0.000000\n");
}

TEST_F(TargetWriter, InVertexEditModeOnlySelectedVerticesAndSelectedJointsAreWritten) {
  auto s = open_figure();
  const int pelvis_marker = small_data::marker_first;
  const int head_marker = small_data::marker_first + 3 * 6;
  move_vertex(*s, 7, vec3(1, 0, 0));
  move_vertex(*s, 8, vec3(1, 0, 0));
  move_marker(*s, pelvis_marker, vec3(0, 1, 0));
  move_marker(*s, head_marker, vec3(0, 1, 0));
  s->run("edit-mode on 2");
  s->run("select-vertices base_body 8 8");
  shape_class* head = s->figure().base.joints[5].part;
  s->scene().set_active_shapes(1, &head);
  s->run("make-target t.target");
  EXPECT_EQ(written(work / "t.target"), "8 0.010000 0.000000 0.000000\n"
                                        "49 0.000000 0.010000 0.000000\n");
  // Another edit kind is not the selective state: everything moved is written.
  s->scene().set_edit_kind(1);
  s->run("make-target t.target");
  EXPECT_EQ(written(work / "t.target"), "7 0.010000 0.000000 0.000000\n"
                                        "8 0.010000 0.000000 0.000000\n"
                                        "31 0.000000 0.010000 0.000000\n"
                                        "49 0.000000 0.010000 0.000000\n");
}

TEST_F(TargetWriter, WithHeadScalingTheNeckCountsAsSelectedThroughItsHeadScaleJoint) {
  write_file(data / "data" / "kelvo.cnt", "make_head_scale\n");
  auto s = open_figure();
  ASSERT_TRUE(s->figure().make_head_scale_flag);
  joint_class& neck = s->figure().base.joints[4];
  ASSERT_NE(neck.scale_part, nullptr);
  const int neck_marker = small_data::marker_first + 2 * 6;
  move_marker(*s, neck_marker, vec3(0, 1, 0));
  s->run("edit-mode on 2");
  struct case_t {
    shape_class* selected;
    const char* record;
  };
  const case_t cases[] = {{neck.part, ""}, {neck.scale_part, "43 0.000000 0.010000 0.000000\n"}};
  for (const case_t& c : cases) {
    shape_class* chosen = c.selected;
    s->scene().set_active_shapes(1, &chosen);
    s->run("make-target t.target");
    EXPECT_EQ(written(work / "t.target"), c.record) << chosen->get_name();
  }
}

TEST_F(TargetWriter, CommandNamesDialogAnswersAndFailures) {
  auto s = open_figure();
  move_vertex(*s, 3, vec3(1, 0, 0));
  const std::string record = "3 0.010000 0.000000 0.000000\n";

  // The name rule: ".target" anywhere in the name keeps it, else it is appended. The dialog
  // itself leaves a name holding "target" alone, so "headtarget" gets it from the command.
  s->run("make-target headtarget");
  EXPECT_EQ(written(work / "headtarget.target"), record);
  EXPECT_FALSE(fs::exists(work / "headtarget"));
  s->run("make-target head.target.txt");
  EXPECT_EQ(written(work / "head.target.txt"), record);

  // Cancelled dialog: no file is written anywhere and nothing is said, also not over the
  // file of the previous command.
  move_vertex(*s, 3, vec3(1, 0, 0));
  const auto files_of = [](const fs::path& folder, bool contents) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(folder))
      if (e.is_regular_file()) files[e.path().filename().string()] = contents ? read_file(e.path()) : "";
    return files;
  };
  // The working folder: where a name left empty by the dialog would end up.
  const auto work_before = files_of(work, true), here_before = files_of(fs::current_path(), false);
  const size_t boxes_before = s->boxes().size();
  s->host().cancel_dialog();
  s->run("click make-target");
  EXPECT_EQ(s->host().pending_answers(), 0u);
  EXPECT_EQ(files_of(work, true), work_before);
  EXPECT_EQ(files_of(fs::current_path(), false), here_before);
  EXPECT_EQ(s->boxes().size(), boxes_before);
  move_vertex(*s, 3, vec3(-1, 0, 0));

  // An existing file: "over write?" decides.
  write_file(work / "old.target", "old\n");
  s->run("make-target old.target cancel");
  EXPECT_EQ(written(work / "old.target"), "old\n");
  EXPECT_EQ(s->boxes().back(), "over write?");
  s->run("make-target old.target ok");
  EXPECT_EQ(written(work / "old.target"), record);

  // No stream: "Couldn't save target.".
  write_file(work / "plain", "a file, not a folder");
  s->run("make-target plain/new.target");
  EXPECT_EQ(s->boxes().back(), "Couldn't save target.");

  // A write that fails midway keeps the previous file and says so.
  write_file(work / "old.target", "old\n");
  s->host().fail_writes_after(4);
  s->run("make-target old.target ok");
  s->host().fail_writes_after(-1);
  EXPECT_EQ(written(work / "old.target"), "old\n");
  EXPECT_EQ(s->boxes().back(), "Couldn't save target.");
}

TEST_F(TargetWriter, SliderTargetTimesWeightLoadsBackAsAnAdditionalTarget) {
  std::vector<vec3> shaped;
  {
    auto s = open_figure();
    s->choose_tab("Base");
    s->choose_item("nose");
    s->type_row("scale vertical", -0.5);  // the decreasing target at weight 0.5
    s->run("make-target made.target");
    // Exactly the records of the slider's target times 0.5, in base-mesh units.
    EXPECT_EQ(written(work / "made.target"), "2 0.000000 -0.005000 0.000000\n"
                                             "12 0.000000 -0.010000 0.000500\n");
    polygon_mesh_class* body = s->figure().base.polygons[BODY_GROUP].mesh;
    for (int i = 0; i < body->vertex_count(); ++i) shaped.push_back(body->vertex(i)->get_position());
  }
  fs::copy_file(work / "made.target", data / "data" / "targets" / "additions" / "made-shape.target");
  auto s = open_figure();
  s->choose_tab("Opt.Body");
  s->choose_item("made");
  s->type_row("shape", 1.0);
  polygon_mesh_class* body = s->figure().base.polygons[BODY_GROUP].mesh;
  ASSERT_EQ(static_cast<size_t>(body->vertex_count()), shaped.size());
  bool moved = false;
  for (int i = 0; i < body->vertex_count(); ++i) {
    const vec3 p = body->vertex(i)->get_position();
    EXPECT_NEAR(p.x, shaped[i].x, 1e-4) << i;
    EXPECT_NEAR(p.y, shaped[i].y, 1e-4) << i;
    EXPECT_NEAR(p.z, shaped[i].z, 1e-4) << i;
    moved = moved || !(p == s->figure().base.polygons[BODY_GROUP].base_positions[i]);
  }
  EXPECT_TRUE(moved);
}
