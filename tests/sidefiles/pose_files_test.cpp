// Pose files beside a settings file: when one is written and under which name, the host
// switch during the write, the XML preference on loading, and the reported failures.
#include "sidefiles/pose_files.h"

#include "host/scene/motion.h"
#include "host/scene/shape.h"
#include "tests/support/hosted_figure.h"

using namespace sidefiles_test;

namespace {

class PoseFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    data = fresh_test_folder("data");
    small_data::write(data);
    work = fresh_test_folder("work");
    s = std::make_unique<hosted_figure>(data, work);
    s->run("click new");
  }
  quaternion head() { return s->scene().find("head")->rotation(); }
  void unpose() {
    for (kvh::scene_shape* shape : s->scene().shapes()) shape->reset_pose();
  }
  std::string side(const char* name) { return (work / name).string(); }
  fs::path data, work;
  std::unique_ptr<hosted_figure> s;
};

}  // namespace

TEST_F(PoseFiles, WrittenOnlyForAPosedFigureUnderTheNameTheXmlFlagChooses) {
  struct case_t {
    bool posed, usexml, nopose;
    const char* written;  // null: no pose file
  };
  const case_t cases[] = {{false, false, false, nullptr},       {false, true, false, nullptr},
                          {true, false, false, "man.klvmtn"},    {true, true, false, "man.xmlklvmtn"},
                          {true, false, true, nullptr},          {true, true, true, nullptr}};
  for (const case_t& c : cases) {
    for (const char* name : {"man.klvmtn", "man.xmlklvmtn"}) fs::remove(work / name);
    unpose();
    if (c.posed) s->run("pose l-knee 30");
    s->figure().usexml_flag = c.usexml;
    s->figure().nopose_flag = c.nopose;
    s->run("save man.tvk");
    for (const char* name : {"man.klvmtn", "man.xmlklvmtn"})
      EXPECT_EQ(fs::exists(work / name), c.written != nullptr && std::string(name) == c.written)
          << name << " posed " << c.posed << " usexml " << c.usexml << " nopose " << c.nopose;
  }
}

TEST_F(PoseFiles, SwitchIsOnForTheWriteAndPutBack) {
  s->run("pose head 10 0 0");
  for (bool before : {false, true}) {
    s->host().set_bool_switch(before);
    sidefiles::save_pose(s->figure().base, side("man"));
    EXPECT_EQ(s->host().get_bool_switch(), before);
    // With the switch on the host writes every joint, the unposed ones too.
    EXPECT_NE(read_file(work / "man.klvmtn").find("ball 0 0 0 1 trans/pelvis/spine3\n"), std::string::npos);
  }
}

TEST_F(PoseFiles, FailedWriteIsReportedAndTheSwitchPutBack) {
  s->run("pose head 10 0 0");
  const std::string target = side("missing/man");
  sidefiles::save_pose(s->figure().base, target);
  const auto m = s->messages();
  ASSERT_GE(m.size(), 2u);
  EXPECT_EQ(m[m.size() - 2], "Tavrik ERROR!! in saving pose file");
  EXPECT_EQ(m.back(), target + ".klvmtn");
  EXPECT_FALSE(s->host().get_bool_switch());
}

TEST_F(PoseFiles, LoadingPrefersTheXmlFile) {
  s->run("pose head 10 0 0");
  const quaternion in_xml = head();
  s->figure().usexml_flag = true;
  sidefiles::save_pose(s->figure().base, side("man"));
  const std::string xml = read_file(work / "man.xmlklvmtn");
  s->run("pose head 0 40 0");
  s->figure().usexml_flag = false;
  sidefiles::save_pose(s->figure().base, side("man"));  // removes the XML file it would otherwise lose to
  EXPECT_FALSE(fs::exists(work / "man.xmlklvmtn"));
  write_file(work / "man.xmlklvmtn", xml);
  unpose();
  sidefiles::load_pose(s->figure().base, side("man"));
  EXPECT_EQ(head(), in_xml);
  fs::remove(work / "man.xmlklvmtn");
  sidefiles::load_pose(s->figure().base, side("man"));
  EXPECT_NE(head(), in_xml);
}

TEST_F(PoseFiles, BadOrMissingFileOnLoading) {
  s->run("pose head 10 0 0");
  const quaternion posed = head();
  const size_t before = s->messages().size();
  sidefiles::load_pose(s->figure().base, side("nothing"));  // no file: not an error
  EXPECT_EQ(s->messages().size(), before);
  EXPECT_EQ(head(), posed);

  write_file(work / "bad.klvmtn", "klvmtn 1\nball 1 2 three trans\n");
  sidefiles::load_pose(s->figure().base, side("bad"));
  const auto m = s->messages();
  ASSERT_EQ(m.size(), before + 2);
  EXPECT_EQ(m[before], "Tavrik ERROR!! in loading pose file");
  EXPECT_EQ(m[before + 1], side("bad") + ".klvmtn");
  EXPECT_EQ(head(), posed);
}

TEST_F(PoseFiles, SavingLeavesNoPoseFileOfAnEarlierSaveBehind) {
  s->run("pose head 10 0 0");
  s->figure().usexml_flag = true;
  s->run("save man.tvk");
  ASSERT_TRUE(fs::exists(work / "man.xmlklvmtn"));
  s->figure().usexml_flag = false;
  s->run("save man.tvk");
  EXPECT_TRUE(fs::exists(work / "man.klvmtn"));
  EXPECT_FALSE(fs::exists(work / "man.xmlklvmtn"));
}

// A save that writes no pose (nothing posed, or pose writing turned off) leaves the pose
// files already beside the settings file as they are: they may be the user's own.
TEST_F(PoseFiles, SavingWithoutAPoseKeepsThePoseFilesThere) {
  s->run("pose head 10 0 0");
  const quaternion posed = head();
  sidefiles::save_pose(s->figure().base, side("man"));
  const std::string plain = read_file(work / "man.klvmtn");
  ASSERT_FALSE(plain.empty());
  struct case_t {
    bool posed, nopose;
  };
  const case_t cases[] = {{false, false}, {false, true}, {true, true}};
  for (const case_t& c : cases) {
    write_file(work / "man.klvmtn", plain);
    write_file(work / "man.xmlklvmtn", "<kept/>\n");
    unpose();
    if (c.posed) s->run("pose head 0 40 0");
    s->figure().nopose_flag = c.nopose;
    s->run("save man.tvk");
    EXPECT_EQ(read_file(work / "man.klvmtn"), plain) << "posed " << c.posed << " nopose " << c.nopose;
    EXPECT_EQ(read_file(work / "man.xmlklvmtn"), "<kept/>\n") << "posed " << c.posed << " nopose " << c.nopose;
  }
  // Loading is not affected by the flag: the kept pose comes back with the settings.
  fs::remove(work / "man.xmlklvmtn");
  unpose();
  s->run("load man.tvk");
  EXPECT_EQ(head(), posed);
}

// Whatever the user changed, the bend of the neck (beside its head-scale joint), the figure's
// size ("scale") or its place and turn ("trans"), a knee: saving writes the pose and loading
// brings it back.
TEST(PoseFilesOfOneJoint, AnyChangedJointIsSavedAndLoadsBack) {
  const fs::path data = fresh_test_folder("data");
  small_data::write(data);
  write_file(data / "data" / "kelvo.cnt", "make_head_scale\n");
  for (const char* line : {"pose neck 20 0 0", "pose scale 1.25", "pose trans 0 30 0", "pose l-knee 30"}) {
    SCOPED_TRACE(line);
    const fs::path work = fresh_test_folder("work");
    auto s = std::make_unique<hosted_figure>(data, work);
    s->run("click new");
    ASSERT_TRUE(s->figure().make_head_scale_flag);
    auto pose = [&] { return kvh::pose_text_plain(kvh::motion_object(*s->scene().find("scale")).capture(true)); };
    const std::string rest = pose();
    s->run(line);
    const std::string posed = pose();
    ASSERT_NE(posed, rest);
    s->run("save man.tvk");
    EXPECT_TRUE(fs::exists(work / "man.klvmtn"));
    for (kvh::scene_shape* shape : s->scene().shapes()) shape->reset_pose();
    ASSERT_EQ(pose(), rest);
    s->run("load man.tvk");
    EXPECT_EQ(pose(), posed);
  }
}
