// The base mesh parser on text: what it reports (problems with the line of the first, vertices
// claimed twice in file order with their lines and questions) and that it leaves the figure alone.
#include "figure/base_mesh_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "figure/shapes_class.h"
#include "tests/support/base_mesh_text.h"
#include "tests/support/session_test.h"

namespace {

// Six vertices and one texture coordinate, lines 1 to 7.
std::vector<std::string> six_vertices(std::vector<std::string> more) {
  std::vector<std::string> lines = {"v 0 0 0", "v 1 0 0", "v 1 1 0", "v 0 1 0", "v 0 2 0", "v 1 2 0", "vt 0 0"};
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

}  // namespace

class BaseMeshParser : public session_test {};

TEST_F(BaseMeshParser, ProblemsAreCountedWithTheLineOfTheFirst) {
  struct case_t {
    const char* what;
    std::vector<std::string> lines;
    int bad_numbers, first_bad_number_line, skipped_faces, first_skipped_face_line;
  };
  const case_t cases[] = {
      {"clean", six_vertices({"g body", "f 1/1 2/1 3/1 4/1"}), 0, 0, 0, 0},
      {"a coordinate that is no number", {"v 0 0 0", "", "v 1 x 3", "v 2 y z"}, 3, 3, 0, 0},
      {"a texture coordinate that is no number", {"vt 0 0", "vt 0.5 half"}, 1, 2, 0, 0},
      {"a coordinate too large once scaled", {"v 0 0 0", "v 1e37 0 0"}, 1, 2, 0, 0},
      {"a texture number beyond the list", six_vertices({"g body", "f 1/1 2/1 3/2", "f 1/1 2/1 3/1"}), 0, 0, 1, 9},
      {"a vertex number beyond the list", six_vertices({"f 1/1 2/1 7/1"}), 0, 0, 1, 8},
      {"vertex number 0", six_vertices({"f 0/1 2/1 3/1"}), 0, 0, 1, 8},
      {"a field that is no number", six_vertices({"g tongue", "f 1/a 2/1 3/1", "f 1/1 2/1 x/1"}), 0, 0, 2, 9},
      {"two corners", six_vertices({"f 1/1 2/1", "f 1/1 2/1 3"}), 0, 0, 2, 8},
      {"a joint's face with a bad corner", six_vertices({"g joint-head", "f 1/1 2/1 9/1"}), 0, 0, 1, 9},
  };
  for (const case_t& c : cases) {
    const base_mesh_report r = parse_base_mesh(base_mesh_text(c.lines), 100).report;
    EXPECT_EQ(r.bad_numbers, c.bad_numbers) << c.what;
    EXPECT_EQ(r.first_bad_number_line, c.first_bad_number_line) << c.what;
    EXPECT_EQ(r.skipped_faces, c.skipped_faces) << c.what;
    EXPECT_EQ(r.first_skipped_face_line, c.first_skipped_face_line) << c.what;
    EXPECT_TRUE(r.multi_uses.empty()) << c.what;
  }
}

// Each vertex a face takes from another owner is reported with the face's line, in file order,
// and reading goes on with the new owner (so a later claim names it as the old one).
TEST_F(BaseMeshParser, VerticesClaimedTwiceAreReportedInFileOrderWithTheirQuestions) {
  struct case_t {
    const char* what;
    std::vector<std::string> lines;
    std::vector<std::string> reports;  // "<line>: <question>"
  };
  const case_t cases[] = {
      {"one group, faces sharing vertices", six_vertices({"g body", "f 1/1 2/1 3/1", "f 3/1 2/1 4/1"}), {}},
      {"a group takes a vertex from another",
       six_vertices({"g body", "f 1/1 2/1 3/1 4/1", "g tongue", "f 4/1 5/1 6/1"}),
       {"11: Found multi use shape point[     3] old[ 0] new[ 7]"}},
      {"a joint takes vertices from a group and from another joint",
       six_vertices({"g body", "f 1/1 2/1 3/1", "g joint-neck", "f 4/1 5/1 6/1", "g joint-head", "f 3/1 4/1 6/1"}),
       {"13: Found multi use joint point[     2] old[-1] new[ 5]", "13: Found multi use joint point[     3] old[ 4] new[ 5]",
        "13: Found multi use joint point[     5] old[ 4] new[ 5]"}},
      {"a group takes a joint's vertex, and a third group takes it again",
       six_vertices({"g joint-head", "f 1/1 2/1 3/1", "g body", "f 1/1 4/1 5/1", "g l-eye-ball", "f 1/1 5/1 6/1"}),
       {"11: Found multi use shape point[     0] old[-1] new[ 0]", "13: Found multi use shape point[     0] old[ 0] new[ 3]",
        "13: Found multi use shape point[     4] old[ 0] new[ 3]"}},
  };
  for (const case_t& c : cases) {
    const base_mesh_read read = parse_base_mesh(base_mesh_text(c.lines), 100);
    std::vector<std::string> reports;
    for (const base_mesh_multi_use& use : read.report.multi_uses)
      reports.push_back(std::to_string(use.line) + ": " + multi_use_question(use));
    EXPECT_EQ(reports, c.reports) << c.what;
  }
  // The last claim wins: vertex 0 ends with the left eye ball, and the head keeps its markers.
  const base_mesh_read read = parse_base_mesh(base_mesh_text(cases[3].lines), 100);
  EXPECT_EQ(read.mesh.relation[0].group(), L_EYE_BALL_GROUP);
  EXPECT_EQ(read.mesh.joint_vertices[5], (std::set<int>{0, 1, 2}));
  EXPECT_EQ(read.mesh.used[BODY_GROUP], (std::vector<char>{1, 0, 0, 1, 1, 0}));
}

// Parsing reads nothing of the figure and changes nothing in it; the figure changes only when
// it takes a parse.
TEST_F(BaseMeshParser, ParsingLeavesTheFigureAlone) {
  base.set();
  take_base_mesh(six_vertices({"g body", "f 1/1 2/1 3/1"}));
  const std::vector<polygon_class::face_> faces = base.polygons[BODY_GROUP].faces;
  const base_mesh_read read =
      parse_base_mesh(base_mesh_text({"v 5 5 5", "v 6 6 6", "v 7 7 7", "vt 0 1", "g tongue", "f 3/1 2/1 1/1"}), 2);
  EXPECT_EQ(base.relation.size(), 6u);
  EXPECT_EQ(base.polygons[BODY_GROUP].faces.size(), faces.size());
  EXPECT_TRUE(base.polygons[TONGUE_GROUP].faces.empty());
  ASSERT_EQ(read.mesh.positions.size(), 3u);
  EXPECT_EQ(read.mesh.positions[2], vec3(14, 14, 14));  // by the scale it was given
  ASSERT_EQ(read.mesh.faces[TONGUE_GROUP].size(), 1u);
  EXPECT_EQ(read.mesh.faces[TONGUE_GROUP][0].index[0], 2);  // base-mesh numbers until taken
  EXPECT_EQ(read.mesh.faces[TONGUE_GROUP][0].uv[0], vec2(0, 0));  // v flipped
}
