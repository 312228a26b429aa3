// The studio's motions without a browser: the page's motion and frame messages decoded and
// checked, the motion files offered from the three folders, and a motion load refused for
// names outside its folder or not motions before any session line runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "app/serve/page_request.h"
#include "app/serve/shown_folders.h"
#include "app/serve/studio_motion.h"
#include "tests/support/test_folder.h"

namespace fs = std::filesystem;

// Each row is decoded on its own, and the result must match `ok`. The first four are accepted:
// "motion-files" needs no fields, "motion" takes optional inPlace and fps, and frame 0 counts as a
// frame. The rest are refused: an unknown source, a missing or empty name, a negative or string
// fps, a numeric inPlace, and a negative or missing frame.
TEST(PageRequest, MotionAndFrameMessagesAreCheckedFieldByField) {
  struct row {
    const char* text;
    bool ok;
  };
  const row rows[] = {
      {R"({"op":"motion-files"})", true},
      {R"({"op":"motion","source":"motions","name":"walk.bvh"})", true},
      {R"({"op":"motion","source":"files","name":"m/a.vrma","inPlace":true,"fps":24})", true},
      {R"({"op":"frame","frame":0})", true},
      {R"({"op":"motion","source":"home","name":"walk.bvh"})", false},
      {R"({"op":"motion","source":"data"})", false},
      {R"({"op":"motion","source":"data","name":""})", false},
      {R"({"op":"motion","source":"data","name":"a.bvh","fps":-1})", false},
      {R"({"op":"motion","source":"data","name":"a.bvh","fps":"30"})", false},
      {R"({"op":"motion","source":"data","name":"a.bvh","inPlace":1})", false},
      {R"({"op":"frame","frame":-1})", false},
      {R"({"op":"frame"})", false},
  };
  for (const row& r : rows) {
    page_request out;
    std::string error;
    EXPECT_EQ(decode_page_request(r.text, out, error), r.ok) << r.text << ": " << error;
    // A refusal must always carry a reason, and a success must leave `error` empty.
    EXPECT_EQ(error.empty(), r.ok) << r.text;
  }
  page_request out;
  std::string error;
  // The same `out` and `error` serve both decodes below, so the frame decode must overwrite the
  // kind left by the motion decode.
  ASSERT_TRUE(decode_page_request(R"({"op":"motion","source":"files","name":"m/a.vrma","inPlace":true,"fps":24})", out, error));
  EXPECT_EQ(out.kind, page_request::motion);
  EXPECT_EQ(out.source, "files");
  EXPECT_EQ(out.name, "m/a.vrma");
  EXPECT_TRUE(out.in_place);
  EXPECT_EQ(out.fps, 24);
  ASSERT_TRUE(decode_page_request(R"({"op":"frame","frame":17})", out, error));
  EXPECT_EQ(out.kind, page_request::frame);
  EXPECT_EQ(out.frame_number, 17);
}

// data/ holds a BVH among other files, files/ a VRMA in motions/ and a link to a motion
// outside, motions/ two BVH files; outside/ is reachable only through the link.
struct motion_folder_set {
  motion_folders folders;
  fs::path outside;
  motion_folder_set() {
    const fs::path root = fresh_test_folder("motions");
    folders = {root / "data", root / "files", root / "motions"};
    outside = root / "outside";
    for (const fs::path& p : {folders.data / "deep", folders.files / "motions", folders.motions, outside})
      fs::create_directories(p);
    std::ofstream(folders.data / "deep" / "run.BVH") << "x";
    std::ofstream(folders.data / "notes.txt") << "x";
    std::ofstream(folders.files / "motions" / "up.vrma") << "x";
    std::ofstream(folders.motions / "walk.bvh") << "x";
    // Hidden by its leading dot; left out of the list even though it ends in .bvh.
    std::ofstream(folders.motions / ".hidden.bvh") << "x";
    std::ofstream(outside / "secret.bvh") << "x";
    // A file link inside the files folder that leads to a motion outside all three folders.
    fs::create_symlink(outside / "secret.bvh", folders.files / "motions" / "linked.bvh");
    // A folder link that makes outside/secret.bvh look like motions/away/secret.bvh.
    fs::create_directory_symlink(outside, folders.motions / "away");
  }
};

TEST(StudioMotion, OffersTheMotionFilesOfTheThreeFoldersWithoutLinksOrHiddenNames) {
  motion_folder_set set;
  const nlohmann::json list = motion_file_list(set.folders);
  EXPECT_EQ(list["type"], "motion-files");
  // Files are grouped by source in data, files, motions order. notes.txt, .hidden.bvh, linked.bvh
  // and away/secret.bvh are all absent.
  const nlohmann::json expected = nlohmann::json::parse(R"([
      {"source":"data","name":"deep/run.BVH"},
      {"source":"files","name":"motions/up.vrma"},
      {"source":"motions","name":"walk.bvh"}])");
  EXPECT_EQ(list["files"], expected) << list.dump();
  // Without a motions folder, its files are not offered.
  set.folders.motions.clear();
  EXPECT_EQ(motion_file_list(set.folders)["files"].size(), 2u);
}

// A refused motion's message names its file; the page sees the three folders by their
// shown names, never the server's paths.
TEST(StudioMotion, MessagesNameTheFoldersAsThePagesKnowThem) {
  motion_folder_set set;
  // Constructed with files, data, motions in that order; the files folder is shown as `<out>`.
  const shown_folders shown(set.folders.files, set.folders.data, set.folders.motions);
  const std::string said = (set.folders.motions / "walk.bvh").string() + ": line 5; " +
                           (set.folders.files / "motions" / "up.vrma").string() + "; " +
                           (set.folders.data / "deep" / "run.BVH").string();
  // Each of the three paths in one message is replaced by its placeholder, and the rest of the
  // text is kept.
  EXPECT_EQ(shown.shown(said), "<motions>/walk.bvh: line 5; <out>/motions/up.vrma; <data>/deep/run.BVH");
}

TEST(StudioMotion, NamesOutsideTheirFolderOrNotMotionsAreRefusedBeforeAnyLineRuns) {
  motion_folder_set set;
  std::vector<std::string> lines;
  // Records each session line it is given; an empty return means the line succeeded.
  const motion_line_runner run = [&lines](const std::string& line, std::string&) {
    lines.push_back(line);
    return std::string();
  };
  // Fields are source, name, in-place and fps. The rows are: escaping by "..", a folder link, a
  // file link, a non-motion extension, a missing file, a double quote in the name, and an unknown
  // source.
  const motion_choice refused[] = {
      {"motions", "../outside/secret.bvh", false, 0},
      {"motions", "away/secret.bvh", false, 0},
      {"files", "motions/linked.bvh", false, 0},
      {"data", "notes.txt", false, 0},
      {"data", "missing.bvh", false, 0},
      {"motions", "wa\"lk.bvh", false, 0},
      {"home", "walk.bvh", false, 0},
  };
  for (const motion_choice& c : refused) {
    loaded_motion_glb out;
    const std::string problem = load_motion(set.folders, c, "", 1, run, out);
    EXPECT_FALSE(problem.empty()) << c.source << " " << c.name;
    EXPECT_TRUE(out.url.empty()) << c.name;
  }
  // The message after `<<` is only built when the check fails, so `front()` is only read when
  // `lines` is not empty.
  EXPECT_TRUE(lines.empty()) << lines.front();
  set.folders.motions.clear();
  loaded_motion_glb out;
  // With the motions folder cleared, even an existing walk.bvh is refused.
  EXPECT_FALSE(load_motion(set.folders, {"motions", "walk.bvh", false, 0}, "", 1, run, out).empty());
  EXPECT_TRUE(lines.empty());
}

TEST(StudioMotion, ALoadRunsTheMotionLineThenWritesThePagesGlb) {
  motion_folder_set set;
  std::vector<std::string> lines;
  std::string motion_problem;
  // Stands in for the session. The motion line prints a summary and returns `motion_problem`; any
  // other line is taken to be the export.
  const motion_line_runner run = [&](const std::string& line, std::string& printed) {
    lines.push_back(line);
    if (line.rfind("motion ", 0) == 0) {
      printed = "  motion: 73 frames at 30 fps, 21 bones mapped, the figure at 0.65 times its size\n";
      return motion_problem;
    }
    // export glb <relative path> of @7 motion no-textures: written under the files folder.
    const std::string path = line.substr(11, line.find(' ', 11) - 11);
    std::ofstream(set.folders.files / path) << "glb";
    return std::string();
  };
  loaded_motion_glb out;
  ASSERT_EQ(load_motion(set.folders, {"motions", "walk.bvh", true, 24}, "@7", 3, run, out), "");
  ASSERT_EQ(lines.size(), 2u);
  // The canonical path is quoted, and in-place and fps 24 follow it.
  EXPECT_EQ(lines[0], "motion \"" + fs::canonical(set.folders.motions / "walk.bvh").string() + "\" in-place fps 24");
  EXPECT_NE(lines[1].find(" of @7 motion no-textures"), std::string::npos) << lines[1];
  EXPECT_EQ(out.url, "/files/downloads/motion-3.glb");
  // Frames 73 and fps 30 are read from the printed summary, not taken from the 24 that was asked
  // for.
  EXPECT_EQ(out.frames, 73);
  EXPECT_EQ(out.fps, 30);
  EXPECT_TRUE(fs::is_regular_file(set.folders.files / "downloads" / "motion-3.glb"));

  // The session refuses the motion: its message comes back, no glb is written.
  motion_problem = "no bone of the motion is the humanoid bone head";
  lines.clear();
  loaded_motion_glb refused;
  EXPECT_EQ(load_motion(set.folders, {"motions", "walk.bvh", false, 0}, "@7", 4, run, refused), motion_problem);
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_TRUE(refused.url.empty());
  EXPECT_FALSE(fs::exists(set.folders.files / "downloads" / "motion-4.glb"));
}

// Reads "motion: N frames at F fps"; F may be fractional. A line of any other form, or zero
// frames, gives false.
TEST(StudioMotion, TheMotionLinesSummaryGivesFramesAndRate) {
  int frames = 0;
  double fps = 0;
  EXPECT_TRUE(read_motion_summary("  motion: 91 frames at 29.97 fps, 21 bones mapped\n", frames, fps));
  EXPECT_EQ(frames, 91);
  EXPECT_DOUBLE_EQ(fps, 29.97);
  EXPECT_FALSE(read_motion_summary("  unmapped bones: tail\n", frames, fps));
  EXPECT_FALSE(read_motion_summary("  motion: 0 frames at 30 fps\n", frames, fps));
}
