// Motions and pose files: save and load in both formats, the boolean switch, bad files.
#include <gtest/gtest.h>

#include "host/scene/motion.h"
#include "tests/support/bad_texts.h"
#include "tests/support/scene_fixture.h"

using namespace kvh;
using namespace kvh_test;

namespace {

// Holds the four values the tests compare: the hip and head rotations and the knee and scale
// values.
struct pose_state {
  quaternion hip, head;
  float knee, scale;
};

// Looks each joint up by name, so it is used only after build_figure has made them.
pose_state state_of(host_scene& scene) {
  return {scene.find("hip")->rotation(), scene.find("head")->rotation(), scene.find("knee")->value(),
          scene.find("scale")->value()};
}

void pose(host_scene& scene) {
  // pose_joint returns "" on success and an error text otherwise. Four values pose a ball joint as
  // a quaternion, and one value poses an axis or scale joint.
  ASSERT_EQ(scene.pose_joint("hip", {0.1f, 0.2f, 0.3f, 0.9f}), "");
  ASSERT_EQ(scene.pose_joint("knee", {-37.25f}), "");
  ASSERT_EQ(scene.pose_joint("scale", {1.125f}), "");
}

bool is_moved(shape_class* joint) {
  joint_state_interface* s = joint->get_joint_state();
  // A joint counts as moved when its rotation or its value differs from the initial one. The state
  // handle is released before returning.
  bool moved = s->get_rotation() != s->get_initial_rotation() || s->get_value() != s->get_initial_value();
  s->Release();
  return moved;
}

}  // namespace

// The parameter is the file extension, which selects the format.
class pose_files : public ::testing::TestWithParam<const char*> {};

TEST_P(pose_files, save_then_load_restores_the_pose) {
  temp_folder dir;
  headless_host host;
  host_scene& scene = *host.scene();
  figure f = build_figure(scene);
  pose(scene);
  const pose_state posed = state_of(scene);
  EXPECT_TRUE(is_moved(f.hip));
  EXPECT_FALSE(is_moved(f.head));

  const std::string file = (dir / (std::string("man") + GetParam())).string();
  motion_interface* m = f.scale->get_motion();
  m->save(file.c_str());
  // Resetting every shape returns the figure to its initial state, so only the load can bring the
  // pose back.
  for (auto* s : scene.shapes()) s->reset_pose();
  EXPECT_FALSE(is_moved(f.hip));
  m->load(file.c_str());
  m->Release();

  const pose_state back = state_of(scene);
  EXPECT_EQ(back.hip, posed.hip);  // exactly: floats are written in full
  EXPECT_EQ(back.head, posed.head);
  EXPECT_EQ(back.knee, posed.knee);
  EXPECT_EQ(back.scale, posed.scale);
  EXPECT_TRUE(is_moved(f.hip));
}

// One run for the text format and one for the XML format.
INSTANTIATE_TEST_SUITE_P(both_formats, pose_files, ::testing::Values(".klvmtn", ".xmlklvmtn"));

TEST(pose_file_content, the_extension_picks_the_format_and_the_switch_picks_the_joints) {
  temp_folder dir;
  headless_host host;
  host_scene& scene = *host.scene();
  figure f = build_figure(scene);
  pose(scene);
  motion_interface* m = f.scale->get_motion();

  m->save((dir / "posed.klvmtn").string().c_str());  // switch off: posed joints only
  // After the "klvmtn 1" header comes one record for each posed joint, named by its path: the
  // scale as ".", the hip, and hip/knee. The hip quaternion is stored normalized: (0.1, 0.2, 0.3,
  // 0.9) has length sqrt(0.95) ≈ 0.97468, so x becomes 0.1 / 0.97468 ≈ 0.10260. The unposed head
  // is absent.
  EXPECT_EQ(read_all(dir / "posed.klvmtn"),
            "klvmtn 1\nscale 1.125 .\nball 0.10259784 0.20519568 0.30779353 0.9233805 hip\naxis -37.25 hip/knee\n");

  host.set_bool_switch(true);  // every joint
  m->save((dir / "all.xmlklvmtn").string().c_str());
  const std::string xml = read_all(dir / "all.xmlklvmtn");
  // rfind at position 0 checks that the text begins with the XML declaration.
  EXPECT_EQ(xml.rfind("<?xml", 0), 0u);
  // With the switch on, the unposed head is written as well, with the identity quaternion.
  EXPECT_NE(xml.find("<ball path=\"hip/head\" x=\"0\" y=\"0\" z=\"0\" w=\"1\"/>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<axis path=\"hip/knee\" value=\"-37.25\"/>"), std::string::npos) << xml;

  // Loading a file of posed joints only puts every other joint back to its initial state.
  ASSERT_EQ(scene.pose_joint("head", {0, 0, 1, 1}), "");
  m->load((dir / "posed.klvmtn").string().c_str());
  EXPECT_FALSE(is_moved(f.head));
  EXPECT_TRUE(is_moved(f.hip));
  m->Release();
}

TEST(pose_file_content, names_with_slashes_and_percent_signs_survive) {
  temp_folder dir;
  headless_host host;
  host_scene& scene = *host.scene();
  figure f = build_figure(scene);
  f.knee->set_name("a/b 50%");
  // pose_joint reads the slash as a path separator, so this name cannot be posed by name. The
  // value is set directly on the hip's first child instead.
  ASSERT_EQ(scene.pose_joint("a/b 50%", {12}), "no shape called \"a/b 50%\"");  // a path to the runner
  scene.find("hip")->children()[0]->set_value(12);
  motion_interface* m = f.scale->get_motion();
  // Each format must escape the slash and the percent sign on save and restore them on load: the
  // test saves 12, zeroes the value, loads, and expects 12 back.
  for (const char* ext : {".klvmtn", ".xmlklvmtn"}) {
    const std::string file = (dir / (std::string("p") + ext)).string();
    m->save(file.c_str());
    scene.find("hip")->children()[0]->set_value(0);
    m->load(file.c_str());
    EXPECT_EQ(scene.find("hip")->children()[0]->value(), 12.0f) << ext;
  }
  m->Release();
}

TEST(pose_file_errors, a_bad_file_throws_a_clear_message_and_changes_nothing) {
  struct bad_file {
    const char* content;
    const char* says;
  };
  // Each case pairs a file's content with a fragment its error message must contain. "%ZZ" gives a
  // path that matches no joint. A tab in text, or "&#10;" in XML, is refused as a control
  // character.
  const bad_file cases[] = {
      {"", "empty"},
      {"klvmtn 2\n", "header"},
      {"klvmtn 1\nball 0 0 0 hip\n", "line 2"},
      {"klvmtn 1\nball 0 0 0 1\n", "line 2"},
      {"klvmtn 1\naxis ten hip/knee\n", "\"ten\" is not a number"},
      {"klvmtn 1\nbend 1 hip\n", "unknown record"},
      {"klvmtn 1\naxis 5 hip/ankle\n", "no joint \"hip/ankle\""},
      {"klvmtn 1\nscale 2 hip\n", "not a scale joint"},
      {"klvmtn 1\naxis 5 hip/knee\naxis 6 hip/knee\n", "listed twice"},
      {"klvmtn 1\naxis 5 hip/kn%ZZee\n", "no joint"},
      {"klvmtn 1\naxis 5 hip/kn\tee\n", "control character"},
      {"<klvmotion version=\"1\"><axis path=\"hip/kn&#10;ee\" value=\"5\"/></klvmotion>", "control character"},
      {"<klvmotion version=\"1\"><axis path=\"hip/knee\" value=\"5\">", "not well-formed"},
      {"<motion version=\"1\"/>", "<klvmotion>"},
      {"<klvmotion><axis path=\"hip/knee\" value=\"5\"/></klvmotion>", "version"},
      {"<klvmotion version=\"1\"><axis path=\"hip/knee\"/></klvmotion>", "value"},
      {"<klvmotion version=\"1\"><ball path=\"hip\" x=\"0\" y=\"0\" z=\"0\"/></klvmotion>", "w missing"},
  };
  temp_folder dir;
  headless_host host;
  host_scene& scene = *host.scene();
  figure f = build_figure(scene);
  pose(scene);
  const pose_state before = state_of(scene);
  motion_interface* m = f.scale->get_motion();
  const std::string file = (dir / "bad.klvmtn").string();
  // Every case is written to the same file, and each message must name bad.klvmtn.
  for (const bad_file& c : cases) {
    write_all(file, c.content);
    try {
      m->load(file.c_str());
      // Reached only when load returns without throwing.
      ADD_FAILURE() << "no error for: " << c.content;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("bad.klvmtn"), std::string::npos) << e.what();
    }
    // The knee is checked after every case. In the "listed twice" case the first record, "axis 5
    // hip/knee", is valid, yet the knee keeps its old value, so a load that fails applies none of
    // its records.
    const pose_state after = state_of(scene);
    EXPECT_EQ(after.hip, before.hip) << c.content;
    EXPECT_EQ(after.knee, before.knee) << c.content;
  }
  // A missing file on load, and a save into a folder that does not exist, both throw
  // runtime_error.
  EXPECT_THROW(m->load((dir / "missing.klvmtn").string().c_str()), std::runtime_error);
  EXPECT_THROW(m->save((dir / "no" / "folder.klvmtn").string().c_str()), std::runtime_error);
  m->Release();
}

// The reader on text: the reason for each bad file, with the line of the plain record at fault
// (comments, blank lines and "\r\n" line ends counted as lines); XML reasons name the element.
TEST(pose_file_parser, a_bad_text_gives_its_reason_and_the_line_at_fault) {
  expect_refused(
      {
          {"", "the file is empty (no \"klvmtn 1\" header)", 0},
          {"\n# a pose\nklvmtn 2\n", "expected the header \"klvmtn 1\"", 3},
          {"klvmtn 1\r\nball 0 0 0 hip\r\n", "expected \"ball <x> <y> <z> <w> <joint path>\"", 2},
          {"klvmtn 1\naxis 5 .\n\naxis ten hip/knee\n", "\"ten\" is not a number", 4},
          {"klvmtn 1\nbend 1 hip\n", "unknown record \"bend\"", 2},
          {"klvmtn 1\naxis 5 hip/kn\tee\n", "the joint path has a control character (write it as %XX)", 2},
          {"<klvmotion version=\"1\"><axis path=\"hip/knee\" value=\"5\"/><axis path=\"hip\"/></klvmotion>",
           "element 2 <axis>: attribute value missing or not a number", 0},
      },
      [](const std::string& text) { return parse_pose_text(text); });

  // The comment line is skipped, so two records come back, in file order.
  const parsed<std::vector<joint_pose>> good = parse_pose_text("klvmtn 1\n# rest\nball 0 0 0 1 hip\naxis -37.25 hip/knee\n");
  ASSERT_TRUE(good.result.ok()) << good.result.message();
  ASSERT_EQ(good.value.size(), 2u);
  EXPECT_EQ(good.value[1].path, "hip/knee");
  // kind holds the record's keyword and values its numbers, with the path kept apart.
  EXPECT_EQ(good.value[1].kind, "axis");
  EXPECT_EQ(good.value[1].values, std::vector<float>{-37.25f});
}
