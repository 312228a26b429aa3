// Building the figure in the headless scene: the tree, head scaling, the selection after
// building, which objects belong to the figure, the extended-joint records, and the skin file.
#include <gtest/gtest.h>

#include <cstring>

#include "figure/shapes_class.h"
#include "figure/skin_importer.h"
#include "host/app/headless_host.h"
#include "host/scene/scene.h"
#include "kelvo/scene_objects.h"
#include "tests/support/base_mesh_text.h"
#include "tests/support/memory_stream.h"
#include "tests/support/session_test.h"
#include "tests/support/test_folder.h"

namespace {

std::string v(float x, float y, float z) {
  return "v " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z);
}

// A body quad, a tongue and an upper-teeth triangle, and a neck marker.
std::vector<std::string> small_figure() {
  std::vector<std::string> l = {v(0, 0, 0), v(1, 0, 0), v(1, 1, 0), v(0, 1, 0), v(0, 2, 0),
                                v(1, 2, 0), v(0, 3, 0), v(0, 4, 0), v(1, 4, 0), v(0, 5, 0)};
  for (const auto& p : {v(0.01f, 1.5f, 0), v(-0.01f, 1.5f, 0), v(0, 1.51f, 0), v(0, 1.49f, 0), v(0, 1.5f, 0.01f),
                        v(0, 1.5f, -0.01f)})
    l.push_back(p);
  for (const char* s : {"vt 0.1 0.1", "vt 0.2 0.2", "vt 0.3 0.3", "g body", "f 1/1 2/2 3/3 4/1", "g tongue",
                        "f 5/1 6/2 7/3", "g teeth-up", "f 8/1 9/2 10/3", "g joint-neck", "f 11/1 12/1 13/1",
                        "f 14/1 15/1 16/1"})
    l.push_back(s);
  return l;
}

class Construction : public session_test {
 protected:
  // As in the plug-in: the window prepares the figure first, the flags are read when a data
  // folder is chosen later, and the figure is built with the flags then in force.
  void build(bool head_scale = false, int select = 1, bool ball_joints = false) {
    session.use_ball_joint_flag = false;
    base.set();
    session.make_head_scale_flag = head_scale;
    session.select_shape_flag = select;
    session.use_ball_joint_flag = ball_joints;
    take_base_mesh(small_figure());
    base.make_shapes(scene());
  }
  void TearDown() override { base.relese(); }
  kvh::host_scene* scene() { return host.scene(); }
  // The first shape called like the path's first name, then its descendants by name.
  kvh::scene_shape* find(const std::string& path) {
    const size_t slash = path.find('/');
    kvh::scene_shape* s = scene()->find(path.substr(0, slash));
    for (size_t at = slash; s != nullptr && at != std::string::npos;) {
      const size_t next = path.find('/', at + 1);
      const std::string name = path.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
      kvh::scene_shape* child = nullptr;
      for (const auto& c : s->children())
        if (name == c->get_name()) child = c.get();
      s = child;
      at = next;
    }
    return s;
  }

  kvh::headless_host host{kvh::host_options{fresh_test_folder("prefs")}};
};

}  // namespace

TEST_F(Construction, TreeAndBrackets) {
  build();
  ASSERT_NE(find("Tavrik_part/scale/trans/pelvis"), nullptr);
  EXPECT_NE(find("Tavrik_part/scale/trans/base_body"), nullptr);
  EXPECT_NE(find("pelvis/spine3/spine2/spine1/neck/head/upper-teeth"), nullptr);
  EXPECT_NE(find("head/mouth/tongue"), nullptr);
  EXPECT_NE(find("head/l-eye/l-eye-cornea"), nullptr);
  EXPECT_NE(find("l-shoulder/l-upper_arm/l-elbow/l-lower_arm/l-hand/l-finger-1-1"), nullptr);
  EXPECT_NE(find("r-upper-leg/r-leg-twist/r-knee/r-ankle/r-toe-1-1/r-toe-1-2"), nullptr);
  // The three meshes under "trans" come last, eyelash first.
  const auto& trans = find("Tavrik_part/scale/trans")->children();
  ASSERT_GE(trans.size(), 4u);
  EXPECT_STREQ(trans[trans.size() - 3]->get_name(), "eyelash");
  EXPECT_STREQ(trans.back()->get_name(), "base_body");
  EXPECT_TRUE(scene()->changes().balanced());
  EXPECT_TRUE(scene()->creations().balanced());
  EXPECT_EQ(scene()->refresh_calls(), (std::vector<bool>{true, false}));
  // Axis joints of the table: the upper arm is built from position - axis to position + axis.
  EXPECT_EQ(find("l-upper_arm")->kind(), kvh::shape_kind::axis_joint);
  EXPECT_EQ(find("l-elbow")->kind(), kvh::shape_kind::axis_joint);
  // Every host joint sits in its dad's host joint (the pelvis in "trans").
  for (int i = 0; i < JOINT_COUNT; ++i) {
    const int dad = base.joints[i].dad;
    EXPECT_EQ(base.joints[i].part->get_parent(), dad < 0 ? base.trans_part : base.joints[dad].part)
        << base.joints[i].name;
  }
  // Each joint's record carries the scene's identifier of its host joint.
  EXPECT_EQ(reinterpret_cast<void*>(base.joints[5].ball_data.handle), scene()->get_shape_handle(base.joints[5].part->key()));
}

TEST_F(Construction, TheTreeDoesNotDependOnWhatTheHostMakesActive) {
  // A host that leaves the active object alone on creation builds the same tree: every
  // object's place is set by the figure, the pelvis inside "trans" included.
  auto tree = [](kvh::host_scene& scene) {
    std::vector<std::string> paths;
    for (kvh::scene_shape* s : scene.shapes()) paths.push_back((s->parent() ? s->parent()->name() : "") + "/" + s->name());
    return paths;
  };
  build();
  const std::vector<std::string> expected = tree(*scene());
  base.relese();
  kvh::host_options still;
  still.preference_folder = fresh_test_folder("still");
  still.new_object_becomes_active = false;
  kvh::headless_host other(still);
  base.make_shapes(other.scene());
  EXPECT_EQ(other.scene()->find("pelvis")->parent()->name(), "trans");
  EXPECT_EQ(tree(*other.scene()), expected);
}

TEST_F(Construction, TextureSetsOfTheGroups) {
  build();
  // The body keeps its coordinates in both sets; the tongue's second set is normalised.
  auto& body_face = find("base_body")->faces().front();
  EXPECT_EQ(body_face.uv(), body_face.uv2());
  auto& tongue_face = find("tongue")->faces().front();
  ASSERT_EQ(tongue_face.uv2().size(), 3u);
  EXPECT_NEAR(tongue_face.uv2()[0].x, (0.1f - 0.07f) / (0.2f - 0.07f), 1e-5);
  EXPECT_NEAR(tongue_face.uv2()[0].y, ((1 - 0.1f) - 0.4f) / (0.49f - 0.4f), 1e-4);
}

TEST_F(Construction, HeadScaleJointCarriesTheHead) {
  build(true);
  EXPECT_NE(find("neck/head_scale/head/upper-teeth"), nullptr);
  shape_class* old = base.root_part;
  base.relese();
  scene()->remove_shape(old);
  build(false);
  EXPECT_EQ(find("neck/head_scale"), nullptr);
  EXPECT_NE(find("neck/head"), nullptr);
}

TEST_F(Construction, SelectionAfterBuilding) {
  build(false, 2);  // any other value leaves the selection as building left it
  ASSERT_EQ(scene()->selection().size(), 1u);
  EXPECT_EQ(scene()->selection()[0], find("base_body"));
  base.relese();
  build(false, 0);
  ASSERT_EQ(scene()->selection().size(), 1u);
  EXPECT_EQ(static_cast<shape_class*>(scene()->selection()[0]), static_cast<shape_class*>(base.root_part));
  base.relese();
  build(false, -1);
  EXPECT_TRUE(scene()->selection().empty());
}

TEST_F(Construction, WhatBelongsToTheFigure) {
  // The figure is built inside a part of the user's (one that passes its place on, so the
  // figure gets a part of its own), which sits inside another part of the user's.
  part_class* outer = scene()->create_part();
  part_class* inner = scene()->create_part();
  inner->set_name("inner");
  inner->set_inherit_position(true);
  inner->set_inherit_rotation(true);
  build();
  ASSERT_NE(find("part/inner/Tavrik_part"), nullptr);
  part_class* unrelated = scene()->create_part();
  EXPECT_FALSE(base.has_shapes(*unrelated));
  EXPECT_TRUE(base.has_shapes(*find("Tavrik_part")));
  EXPECT_TRUE(base.has_shapes(*find("base_body")));
  EXPECT_TRUE(base.has_shapes(*find("l-finger-3-2")));
  // The user part holding the figure deep inside belongs to it; after relese nothing does.
  EXPECT_TRUE(base.has_shapes(*outer));
  shape_class* root = base.root_part;
  base.relese();
  EXPECT_FALSE(base.has_shapes(*outer));
  EXPECT_FALSE(base.has_shapes(*root));
}

TEST_F(Construction, ExtendedJointRecordsReachTheWindowInOrder) {
  build();
  const auto& records = host.extend_joint_window().records();
  ASSERT_EQ(records.size(), 102u);
  for (int i = 0; i < 102; ++i) {
    ball_data_record r;
    ASSERT_EQ(records[i].size(), sizeof r);
    std::memcpy(&r, records[i].data(), sizeof r);
    EXPECT_EQ(r.handle, base.joints[i].ball_data.handle) << i;
    EXPECT_NEAR(r.direction.length(), 1.0f, 1e-5) << i;  // finite and unit, also for joints at one place
  }
  const ball_data_record& hand = base.joints[26].ball_data;
  EXPECT_NEAR(hand.direction.x, -10 / std::sqrt(109.0f), 1e-5);
  // Axis elbows and knees get rotation ranges; with ball joints they keep 0 / 100.
  EXPECT_EQ(base.joints[25].ball_data.value_a, -10.0f);
  EXPECT_EQ(base.joints[84].ball_data.value_c, 170.0f);
  EXPECT_EQ(base.joints[0].ball_data.limit_min, vec3(-30, -30, -30));  // the pelvis keeps its defaults
  // The elbows and knees are built as the records say they are, whichever way the flag was
  // when the figure was prepared.
  for (bool ball : {false, true}) {
    base.relese();
    host.extend_joint_window().clear();
    build(false, 1, ball);
    for (int i : {25, 46, 66, 84}) {
      ASSERT_NE(base.joints[i].part, nullptr) << i;
      EXPECT_EQ(base.joints[i].part->is_ball_joint(), ball) << base.joints[i].name;
    }
    EXPECT_EQ(base.joints[25].ball_data.value_a, ball ? 0.0f : -10.0f);
    EXPECT_EQ(base.joints[25].ball_data.value_c, 100.0f);
    EXPECT_EQ(base.joints[66].ball_data.value_c, ball ? 100.0f : 170.0f);
    EXPECT_EQ(base.joints[25].ball_data.limit_max, ball ? vec3(160, 10, 10) : vec3(30, 30, 30));
  }
}

TEST_F(Construction, SkinFileBlocksAndOrder) {
  build();
  // The tongue (inside mouth) has 3 vertices; a block for a missing object is skipped by count.
  memory_stream skin({"<skinfile>", "part:Tavrik_part:0", "{polygon:no-such-mesh:2", "0:1:1:/head/:", "1:1:1:/head/:",
                      "}", "{polygon:+tongue:3", "0:2:0.5:/head/:5e-1:/head/mouth/:", "1:0:", "2:1:1e-1:/mouth/:", "}",
                      "}"});
  skin_importer importer(scene(), &skin, base.root_part, nullptr);
  auto& tongue = find("tongue")->vertices();
  ASSERT_EQ(tongue.size(), 3u);
  ASSERT_EQ(tongue[0].get_skin()->entry_count(), 2);
  EXPECT_FLOAT_EQ(tongue[0].get_skin()->entry(1)->get_weight(), 0.5f);
  EXPECT_EQ(tongue[0].get_skin()->entry(1)->get_joint(), static_cast<shape_class*>(find("mouth")));
  EXPECT_EQ(tongue[1].get_skin()->entry_count(), 0);  // count 0 adds nothing
  EXPECT_FLOAT_EQ(tongue[2].get_skin()->entry(0)->get_weight(), 0.1f);
  EXPECT_TRUE(scene()->changes().balanced());
  // The skipped block is named in the message output.
  EXPECT_EQ(host.messages(), (std::vector<std::string>{"Tavrik:skin block[polygon:no-such-mesh] matches no object in order; skipped."}));
}

TEST_F(Construction, SkinFileWithoutHeaderOrInReverseOrderBindsNothing) {
  build();
  const std::vector<std::string> tongue_block = {"{polygon:tongue:3", "0:1:1:/head/:", "1:1:1:/head/:",
                                                 "2:1:1:/head/:", "}"};
  auto file = [&](std::vector<std::string> head) {
    head.insert(head.end(), tongue_block.begin(), tongue_block.end());
    head.push_back("}");
    return head;
  };
  struct case_t {
    const char* what;
    std::vector<std::string> lines;
  };
  const case_t cases[] = {
      {"no header", file({"part:Tavrik_part:0"})},
      {"another header", file({"<uvfile>", "part:Tavrik_part:0"})},
      {"header only", {"<skinfile>"}},
      // base_body comes after tongue in scene order: naming it first makes the tongue unmatched.
      {"reverse order", file({"<skinfile>", "part:Tavrik_part:0", "{polygon:base_body:4", "0:1:1:/pelvis/:", "1:0:",
                              "2:0:", "3:0:", "}"})},
  };
  auto skin_entries = [&](const char* mesh) {
    int n = 0;
    for (auto& vertex : find(mesh)->vertices()) n += vertex.get_skin()->entry_count();
    return n;
  };
  for (const case_t& c : cases) {
    const int body_before = skin_entries("base_body");
    memory_stream stream(c.lines);
    skin_importer importer(scene(), &stream, base.root_part, nullptr);
    EXPECT_EQ(skin_entries("tongue"), 0) << c.what;
    EXPECT_EQ(skin_entries("base_body") - body_before, std::string(c.what) == "reverse order" ? 1 : 0) << c.what;
    EXPECT_TRUE(scene()->changes().balanced()) << c.what;
  }
  // Only the block turned down for its order is reported.
  EXPECT_EQ(host.messages(), (std::vector<std::string>{"Tavrik:skin block[polygon:tongue] matches no object in order; skipped."}));
  // The same tongue block under the header binds: the rows above fail for their own reason.
  memory_stream good(file({"<skinfile>", "part:Tavrik_part:0"}));
  skin_importer importer(scene(), &good, base.root_part, nullptr);
  EXPECT_EQ(skin_entries("tongue"), 3);
}
