// Reading the base mesh dialect into the figure.
#include <gtest/gtest.h>

#include "figure/shapes_class.h"
#include "tests/support/base_mesh_text.h"
#include "tests/support/session_test.h"

namespace {

// Loads the given lines into a freshly set figure, without a scene.
void load_lines(const std::vector<std::string>& lines) {
  current_session().base.set();
  take_base_mesh(lines);
}

// Six vertices of an octahedron around (x, y, z), in metres.
std::vector<std::string> octahedron(float x, float y, float z, float r) {
  auto v = [](float a, float b, float c) {
    return "v " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c);
  };
  return {v(x + r, y, z), v(x - r, y, z), v(x, y + r, z), v(x, y - r, z), v(x, y, z + r), v(x, y, z - r)};
}

}  // namespace

class BaseMeshLoader : public session_test {};

TEST_F(BaseMeshLoader, RecordsScaleFlipAndFaces) {
  load_lines({"v 1 2 3", "v 0 0 0", "v 0 1 0", "vt 0.25 0.75", "vt 0 0", "vt 1 1", "g skin", "f 1/1 2/2 3/3"});
  ASSERT_EQ(base.relation.size(), 3u);
  const polygon_class& body = base.polygons[0];
  ASSERT_EQ(body.faces.size(), 1u);
  EXPECT_EQ(body.base_positions[0], vec3(100, 200, 300));
  EXPECT_EQ(body.faces[0].uv[0], vec2(0.25f, 0.25f));
  EXPECT_EQ(body.faces[0].index[0], 0);
  EXPECT_EQ(body.faces[0].index[2], 2);
  EXPECT_EQ(body.faces[0].index[3], -1);
  EXPECT_EQ(base.offsets.size(), 3u);
}

TEST_F(BaseMeshLoader, GroupSelection) {
  struct case_t {
    const char* group;
    int mesh;  // -1: a joint
    int joint;
  };
  const case_t cases[] = {{"g lower-teeth-low", 6, 0},   {"g skin", 0, 0},           {"g l-eye-ball-left", 3, 0},
                          {"g joint-l-knee", -1, 66},     {"g joint-nothing", -1, 0}, {"g my-eyebrows", 1, 0},
                          {"g body with joint in it", 0, 0}};
  for (const case_t& c : cases) {
    load_lines({"v 0 0 0", "v 1 0 0", "v 0 1 0", "vt 0 0", c.group, "f 1/1 2/1 3/1"});
    if (c.mesh >= 0) {
      EXPECT_EQ(base.polygons[c.mesh].faces.size(), 1u) << c.group;
    } else {
      EXPECT_EQ(base.joints[c.joint].vertices, (std::set<int>{0, 1, 2})) << c.group;
      EXPECT_EQ(base.relation[0].group(), 20 + c.joint) << c.group;
    }
  }
}

TEST_F(BaseMeshLoader, FaceKeepsAtMostFourCornersAndDropsAnIncompletePair) {
  load_lines({"v 0 0 0", "v 1 0 0", "v 1 1 0", "v 0 1 0", "v 0 2 0", "vt 0 0", "g body", "f 1/1 2/1 3/1 4/1 5/1",
              "f 1/1 2/1 3/1 4"});
  const polygon_class& body = base.polygons[0];
  ASSERT_EQ(body.faces.size(), 2u);
  EXPECT_EQ(body.faces[0].index[3], 3);
  EXPECT_EQ(body.vertices.count(4), 0u);  // the fifth corner is ignored
  EXPECT_EQ(body.faces[1].index[3], -1);  // "4" without a texture number is not a corner
}

TEST_F(BaseMeshLoader, SixVertexMarkerNumbersItsVerticesAndEightDoNot) {
  std::vector<std::string> lines = octahedron(0, 1, 0, 0.01f);
  for (auto& l : octahedron(1, 1, 0, 0.01f)) lines.push_back(l);
  lines.push_back("v 2 0 0");
  lines.push_back("v 2 1 0");
  lines.push_back("vt 0 0");
  lines.push_back("g joint-head");
  lines.push_back("f 1/1 2/1 3/1");
  lines.push_back("f 4/1 5/1 6/1");
  lines.push_back("g joint-neck");
  lines.push_back("f 7/1 8/1 9/1 10/1");
  lines.push_back("f 11/1 12/1 13/1 14/1");
  load_lines(lines);
  for (int v = 0; v < 6; ++v) EXPECT_EQ(base.relation.get_index(v), v);
  EXPECT_EQ(base.joints[4].vertices.size(), 8u);
  for (int v = 6; v < 14; ++v) EXPECT_EQ(base.relation.get_index(v), -1) << v;
  base.joint_calculate_position();
  EXPECT_NEAR(base.joints[5].position.y, 100.0f, 1e-3);
}

TEST_F(BaseMeshLoader, SharedVertexEndsWithTheLastGroup) {
  load_lines({"v 0 0 0", "v 1 0 0", "v 0 1 0", "v 1 1 0", "vt 0 0", "g body", "f 1/1 2/1 3/1", "g tongue",
              "f 2/1 4/1 3/1"});
  EXPECT_EQ(base.relation.get_polygon_group(1), 7);
  EXPECT_EQ(base.relation.get_polygon_group(0), 0);
  // Face corners are numbered within their own group: the shared vertex 1 is the tongue's
  // first vertex (of 1, 2, 3), whatever number the body gave it; and the relation word of
  // the vertex, now the tongue's, holds that place too, so a morph moves the right vertex.
  const polygon_class& tongue = base.polygons[7];
  EXPECT_EQ(tongue.faces[0].index[0], 0);
  EXPECT_EQ(tongue.faces[0].index[1], 2);
  EXPECT_EQ(tongue.faces[0].index[2], 1);
  EXPECT_EQ(base.relation.get_index(1), 0);
  EXPECT_EQ(base.relation.get_index(0), 0);
}

TEST_F(BaseMeshLoader, AnchorsAreReassignedOnlyAboveTheThreshold) {
  for (int count : {3330, 3331}) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) lines.push_back("v 0 0 0");
    lines.push_back("vt 0 0");
    lines.push_back("g body");
    lines.push_back("f 2284/1 2283/1 2490/1");  // 2283 and 2489 are lip anchors
    load_lines(lines);
    EXPECT_EQ(base.relation[2283].group(), count > 3330 ? 20 + 20 : 0) << count;
    EXPECT_EQ(base.relation[2489].group(), count > 3330 ? 20 + 18 : 0) << count;
    EXPECT_EQ(base.relation.get_polygon_group(2489), 0);
  }
}

TEST_F(BaseMeshLoader, BadNumbersGiveZeroAndBadFacesAreSkipped) {
  load_lines({"v 1 x 3", "v 0 0", "v 0 1 0", "vt 0 0", "g body", "f 1/1 2/1 3/9", "f 1/a 2/1 3/1", "f 1/1 2/1",
              "f 1/1 2/1 3/1"});
  EXPECT_EQ(base.polygons[0].faces.size(), 1u);
  EXPECT_EQ(base.polygons[0].base_positions[0], vec3(100, 0, 300));
}
