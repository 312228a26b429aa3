// The figure's fixed tables and the vertex-owner word.
#include <gtest/gtest.h>

#include "figure/joint_table.h"
#include "figure/shapes_class.h"
#include "tests/support/session_test.h"

namespace {

// Parts are only compared by address here; nothing is called on them.
part_class* fake_part(int n) { return reinterpret_cast<part_class*>(static_cast<uintptr_t>(0x1000 + 16 * n)); }

class FigureModel : public session_test {
 protected:
};

}  // namespace

// A default word reads group 255 and index -1. The group sits in the low byte and the index in the
// bits above it, so index 5 with group 3 packs to (5 << 8) | 3, that is 0x503.
TEST(VertexRelation, FreshWordHasNoOwnerAndNoPosition) {
  vertex_relation r;
  EXPECT_EQ(r.group(), 255);
  EXPECT_EQ(r.index(), -1);
  EXPECT_FALSE(r.has_index());
  r.set_group(20 + 66);
  EXPECT_EQ(r.group(), 86);
  EXPECT_EQ(r.index(), -1);  // the owner byte leaves the position alone
  // A large index, 0x7fffff, comes back whole and leaves the owner byte as it was.
  r.set_index(0x7fffff);
  EXPECT_EQ(r.index(), 0x7fffff);
  EXPECT_EQ(r.group(), 86);
  r.set_index(5);
  r.set_group(3);
  EXPECT_EQ(r.index(), 5);
  EXPECT_EQ(r.word, (5u << 8) | 3u);
}

// The anchor vertices are the same ones joints 6 to 9, 17 to 22 and 101 hold alone. They report a
// fixed mesh group of 1 or 0 even though every word claims a joint. Other vertices report their
// word's group when it is a group such as 7 or 19, and -1 when it is a joint claim, as vertex 102
// shows.
TEST(VertexRelation, AnchorsKeepTheirMeshGroupWhateverTheWordHolds) {
  vertices_relation rel;
  // 15000 words, so every anchor number up to 14508 lies inside the list.
  rel.resize(15000);
  for (auto& w : rel) w.set_group(20 + 5);  // every word claims a joint
  rel[100].set_group(7);
  rel[101].set_group(19);
  struct case_t {
    int v, group;
  };
  for (const case_t& c : {case_t{14506, 1}, case_t{6704, 1}, case_t{14508, 1}, case_t{6702, 1}, case_t{8908, 0},
                          case_t{2489, 0}, case_t{8972, 0}, case_t{2283, 0}, case_t{8971, 0}, case_t{2284, 0},
                          case_t{8203, 0}, case_t{100, 7}, case_t{101, 19}, case_t{102, -1}})
    EXPECT_EQ(rel.get_polygon_group(c.v), c.group) << c.v;
}

// An unset word inside the list gives -1, but any number past the end gives 0, so 0 from get_index
// does not prove the vertex exists.
TEST(VertexRelation, GetIndexPastTheEndIsZero) {
  vertices_relation rel;
  rel.resize(3);
  rel[1].set_index(42);
  EXPECT_EQ(rel.get_index(1), 42);
  EXPECT_EQ(rel.get_index(0), -1);
  EXPECT_EQ(rel.get_index(3), 0);
  EXPECT_EQ(rel.get_index(1000000), 0);
}

// set() fills the joint table and the figure scale of 100.
TEST_F(FigureModel, JointTableNamesDadsAndKinds) {
  base.set();
  EXPECT_EQ(base.scale, 100.0f);
  struct case_t {
    int index;
    const char* name;
    int dad;
    bool ball;
  };
  // Dads do not follow index order: the right elbow (46) hangs from the right upper arm (48), and
  // each knee hangs from its leg twist.
  const case_t cases[] = {
      {0, "pelvis", -1, true},          {5, "head", 4, true},
      {11, "l-upper_eyelid", 5, false}, {27, "l-upper_arm", 24, false},
      {29, "l-finger-1-1", 26, true},   {30, "l-finger-1-2", 29, false},
      {34, "l-finger-2-3", 33, false},  {43, "l-finger-5-3", 42, false},
      {44, "r-clavicle", 3, true},      {45, "r-shoulder", 44, true},
      {46, "r-elbow", 48, false},       {48, "r-upper_arm", 45, false},
      {50, "r-finger-1-1", 47, true},   {64, "r-finger-5-3", 63, false},
      {65, "l-upper-leg", 0, true},     {66, "l-knee", 67, false},
      {67, "l-leg-twist", 65, false},   {70, "l-toe-1-2", 69, false},
      {71, "l-toe-2-1", 68, true},      {75, "l-toe-3-2", 74, false},
      {82, "l-toe-5-3", 81, false},     {83, "r-upper-leg", 0, true},
      {84, "r-knee", 85, false},        {86, "r-ankle", 84, true},
      {100, "r-toe-5-3", 99, false},    {101, "upper_center_lip", 5, true},
  };
  for (const case_t& c : cases) {
    const joint_class& j = base.joints[c.index];
    EXPECT_EQ(j.name, c.name) << c.index;
    EXPECT_EQ(j.dad, c.dad) << c.name;
    EXPECT_EQ(j.ball, c.ball) << c.name;
    // find_joint must map each name back to the index it was read from.
    EXPECT_EQ(find_joint(c.name), c.index);
  }
  // Names are unique, and every joint's line of dads ends at the pelvis, the one joint
  // without a dad (no joint outside the table, no loop).
  for (int i = 0; i < JOINT_COUNT; ++i) {
    EXPECT_EQ(find_joint(base.joints[i].name), i);
    // The walk climbs dads until it reaches index 0 or leaves the table. Capping it at JOINT_COUNT
    // steps makes a loop end on a joint other than 0, so the check below fails instead of hanging.
    int j = i;
    for (int steps = 0; j > 0 && j < JOINT_COUNT && steps < JOINT_COUNT; ++steps) j = base.joints[j].dad;
    EXPECT_EQ(j, 0) << base.joints[i].name;
  }
}

TEST_F(FigureModel, DependentsAndAnchors) {
  base.set();
  // Each listed joint's dependents must equal the given list exactly and in order; the pelvis and
  // joint 26 have none.
  const std::vector<std::pair<int, std::vector<int>>> deps = {
      {23, {27}}, {24, {27, 28}}, {25, {28}}, {44, {48}}, {45, {48, 49}}, {46, {49}},
      {65, {67}}, {66, {67}},     {83, {85}}, {84, {85}}, {0, {}},        {26, {}}};
  for (const auto& d : deps) EXPECT_EQ(base.joints[d.first].dependents, d.second) << d.first;
  // Each anchored joint's vertex set holds one vertex only.
  const std::pair<int, int> anchors[] = {{6, 14506}, {7, 6704},  {8, 14508}, {9, 6702},  {17, 8908}, {18, 2489},
                                         {19, 8972}, {20, 2283}, {21, 8971}, {22, 2284}, {101, 8203}};
  for (const auto& a : anchors) EXPECT_EQ(base.joints[a.first].vertices, std::set<int>{a.second}) << a.first;
  // Calling set() again does not pile up dependents.
  base.set();
  EXPECT_EQ(base.joints[45].dependents, (std::vector<int>{48, 49}));
}

TEST_F(FigureModel, ElbowsAndKneesFollowTheBallJointFlag) {
  // The four elbow and knee joints take their kind from the session flag at each set(), so set()
  // must follow the flag change.
  for (bool flag : {false, true}) {
    session.use_ball_joint_flag = flag;
    base.set();
    for (int i : {25, 46, 66, 84}) EXPECT_EQ(base.joints[i].ball, flag) << i;
  }
}

TEST_F(FigureModel, GroupsAndMatchWords) {
  base.set();
  // Group 0 has a name but no match words, while exist() finds a word only in the groups that list
  // it.
  EXPECT_EQ(base.polygons[0].name, "base_body");
  EXPECT_TRUE(base.polygons[0].names.empty());
  EXPECT_TRUE(base.polygons[2].exist("upper-lashes"));
  EXPECT_TRUE(base.polygons[6].exist("lower-teeth-low"));
  EXPECT_FALSE(base.polygons[5].exist("lower-teeth-low"));
  EXPECT_EQ(base.polygons[9].name, "r-eye-cornea");
}

TEST_F(FigureModel, DadOfTheHeadDependsOnHeadScaling) {
  base.set();
  base.joints[4].part = fake_part(4);
  base.joints[4].scale_part = fake_part(99);
  base.joints[3].part = fake_part(3);
  // The pelvis has no dad. Joint 4's dad is joint 3's part, while the head's dad is joint 4's part
  // or its scale part, chosen by make_head_scale_flag at call time.
  EXPECT_EQ(base.get_dad_by_index(0), nullptr);
  EXPECT_EQ(base.get_dad_by_index(4), fake_part(3));
  session.make_head_scale_flag = false;
  EXPECT_EQ(base.get_dad_by_index(5), fake_part(4));
  session.make_head_scale_flag = true;
  EXPECT_EQ(base.get_dad_by_index(5), fake_part(99));
}

TEST(JointClass, InitResetsTheRecordButKeepsHandleAndVertices) {
  joint_class j;
  j.vertices = {1, 2};
  j.ball_data.handle = 77;
  j.ball_data.flags[4] = 9;
  j.ball_data.value_c = 5;
  j.ball_data.reserved[0] = 3;
  j.position = vec3(1, 2, 3);
  // init overwrites flags[4] with 7, value_c with 100, the limits with -30, up with (1, 0, 0) and
  // position with black. It leaves the handle, reserved words and vertex set as they were.
  j.init("x", 4, false);
  EXPECT_EQ(j.ball_data.handle, 77u);
  EXPECT_EQ(j.ball_data.flags[4], 7);
  EXPECT_EQ(j.ball_data.value_c, 100.0f);
  EXPECT_EQ(j.ball_data.reserved[0], 3u);
  EXPECT_EQ(j.ball_data.limit_min, vec3(-30, -30, -30));
  EXPECT_EQ(j.ball_data.up, vec3(1, 0, 0));
  EXPECT_EQ(j.position, vec3::black);
  EXPECT_EQ(j.vertices, (std::set<int>{1, 2}));
}

TEST(JointClass, SetBallDataNormalisesDirectionAndUpAndKeepsTheFifthFlag) {
  joint_class j;
  j.init("x", 0, true);
  j.ball_data.flags[4] = 42;  // set before: the call must leave it
  // The first four numbers land in flags 0 to 3, and flags[4] keeps 42. The last two vectors are
  // normalised: (0, 0, 5) becomes (0, 0, 1) and (3, 4, 0) becomes (0.6, 0.8, 0).
  j.set_ball_data(1, 2, 3, 4, vec3(-1, -2, -3), vec3(1, 2, 3), vec3(-10, -10, -10), vec3(10, 10, 10), vec3(0, 0, 5),
                  vec3(3, 4, 0));
  EXPECT_EQ(j.ball_data.flags[0], 1);
  EXPECT_EQ(j.ball_data.flags[1], 2);
  EXPECT_EQ(j.ball_data.flags[2], 3);
  EXPECT_EQ(j.ball_data.flags[3], 4);
  EXPECT_EQ(j.ball_data.flags[4], 42);
  EXPECT_EQ(j.ball_data.direction, vec3(0, 0, 1));
  EXPECT_FLOAT_EQ(j.ball_data.up.x, 0.6f);
  EXPECT_FLOAT_EQ(j.ball_data.up.y, 0.8f);
  EXPECT_EQ(j.ball_data.limit_min, vec3(-1, -2, -3));
}
