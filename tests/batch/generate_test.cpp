// "kelvo-host generate" on the sample data, as a user runs it: the same seed gives the same
// bytes whatever the number of workers or shards, an interrupted run resumes to the same
// files, the table's measurements are the ones the window shows after loading a figure's
// settings file, and bad arguments, an unreadable data folder or a full disk fail clearly.
// With a motion, each figure stands in a frame of it, as a session posing it there shows it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_folder.h"

namespace fs = std::filesystem;

namespace {

const std::string runner = (fs::path(TAVRIK_BINARY_DIR) / "app" / "kelvo-host").string();
const std::string sample = TAVRIK_SAMPLE_DIR;
const std::string walk = (fs::path(TAVRIK_MOTIONS_DIR) / "walk.t-pose.zxy.bvh").string();

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs the runner with `args` (and an optional shell prefix such as "ulimit -f 20;"); the exit
// status, with everything it printed in `output`.
int run(const std::string& args, std::string& output, const fs::path& log, const std::string& prefix = "") {
  const std::string command = prefix + "\"" + runner + "\" " + args + " > \"" + log.string() + "\" 2>&1";
  const int status = std::system(("sh -c '" + command + "'").c_str());
  output = read_file(log);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

std::string generate_args(const fs::path& out, const std::string& more) {
  return "generate --data \"" + sample + "\" --out \"" + out.string() + "\" " + more;
}

// Every file of a folder (hidden ones too) with its bytes, the manifests left out (they hold
// the command and the time).
std::map<std::string, std::string> files_of(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (name.compare(0, 8, "manifest") == 0) continue;
    files[name] = read_file(e.path());
  }
  return files;
}

void expect_same_files(const std::map<std::string, std::string>& a, const std::map<std::string, std::string>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (const auto& [name, bytes] : a) {
    auto it = b.find(name);
    ASSERT_NE(it, b.end()) << name;
    EXPECT_TRUE(bytes == it->second) << name << " differs";
  }
}

std::vector<std::vector<std::string>> csv_rows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> cells;
    std::istringstream cells_in(line);
    for (std::string c; std::getline(cells_in, c, ',');) cells.push_back(c);
    rows.push_back(cells);
  }
  return rows;
}

class Generate : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(fs::path(sample) / "data" / "3dobjs" / "base.obj")) << "the build writes the sample data";
    folder = fresh_test_folder("generate");
  }
  // Runs generate into `name`; expects success.
  fs::path generate(const std::string& name, const std::string& more) {
    const fs::path out = folder / name;
    std::string output;
    EXPECT_EQ(run(generate_args(out, more), output, folder / (name + ".log")), 0) << output;
    return out;
  }
  fs::path folder;
};

TEST_F(Generate, SameSeedSameBytesForAnyWorkersAndShards) {
  const std::string run_options = "--count 7 --seed 11 --vary all --export obj";
  const auto one = files_of(generate("one", run_options + " --jobs 1"));
  ASSERT_EQ(one.count("000006.tvk"), 1u);
  ASSERT_EQ(one.count("000006.obj"), 1u);
  ASSERT_EQ(one.count("figures.csv"), 1u);
  ASSERT_EQ(csv_rows(one.at("figures.csv")).size(), 8u);
  expect_same_files(one, files_of(generate("two", run_options + " --jobs 2")));

  // Two shards into one folder: the same figures, and their tables one after the other
  // (header once) are the single run's table.
  const fs::path shards = generate("shards", run_options + " --shard 2/2 --jobs 2");
  generate("shards", run_options + " --shard 1/2");
  auto parts = files_of(shards);
  const std::string first = parts.at("figures.1-of-2.csv"), second = parts.at("figures.2-of-2.csv");
  EXPECT_EQ(first + second.substr(second.find('\n') + 1), one.at("figures.csv"));
  parts.erase("figures.1-of-2.csv");
  parts.erase("figures.2-of-2.csv");
  auto single = one;
  single.erase("figures.csv");
  expect_same_files(single, parts);
  // Merged, they are the single run's table.
  std::string output;
  ASSERT_EQ(run("generate --merge \"" + shards.string() + "\"", output, folder / "merge.log"), 0) << output;
  EXPECT_TRUE(read_file(shards / "figures.csv") == one.at("figures.csv"));

  // Another seed gives other figures.
  const auto other = files_of(generate("other", "--count 7 --seed 12 --vary all --export obj"));
  EXPECT_NE(other.at("000003.tvk"), one.at("000003.tvk"));
}

// Avatars per figure: a VRM file each, the same bytes whatever the number of workers.
TEST_F(Generate, VrmExportsAreAvatarsOfTheSameBytesForAnyWorkers) {
  const std::string run_options = "--count 3 --seed 4 --export vrm";
  const auto one = files_of(generate("vrm-one", run_options + " --jobs 1"));
  for (const char* name : {"000000.vrm", "000001.vrm", "000002.vrm"}) {
    ASSERT_EQ(one.count(name), 1u) << name;
    EXPECT_EQ(one.at(name).substr(0, 4), "glTF") << name;
    EXPECT_NE(one.at(name).find("\"VRMC_vrm\""), std::string::npos) << name;
  }
  EXPECT_NE(one.at("000000.vrm"), one.at("000001.vrm"));
  expect_same_files(one, files_of(generate("vrm-two", run_options + " --jobs 2")));
}

TEST_F(Generate, ResumeAfterAKilledRunGivesTheSameFiles) {
  const std::string run_options = "--count 16 --seed 5 --vary macro,ethnic --export glb";
  const fs::path out = folder / "killed";
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setpgid(0, 0);
    const std::string log = (folder / "killed.log").string();
    freopen(log.c_str(), "w", stdout);
    freopen(log.c_str(), "a", stderr);
    execl(runner.c_str(), runner.c_str(), "generate", "--data", sample.c_str(), "--out", out.c_str(), "--count", "16",
          "--seed", "5", "--vary", "macro,ethnic", "--export", "glb", "--jobs", "2", static_cast<char*>(nullptr));
    _exit(127);
  }
  // Kill the run (and its workers) once a few figures are done.
  auto figures_done = [&] {
    size_t n = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(out, ec)) n += e.path().extension() == ".tvk";
    return n;
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (figures_done() < 4 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  kill(-pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  const size_t before = figures_done();
  ASSERT_GE(before, 4u);
  ASSERT_LT(before, 16u) << "the run ended before it was killed; kill it earlier";
  EXPECT_FALSE(fs::exists(out / "figures.csv"));

  std::string output;
  ASSERT_EQ(run(generate_args(out, run_options + " --resume --jobs 2"), output, folder / "resume.log"), 0) << output;
  EXPECT_NE(output.find("already complete"), std::string::npos) << output;
  // Nothing of the interruption is left: no temporaries, no journals, no half files.
  for (const auto& e : fs::directory_iterator(out))
    EXPECT_NE(e.path().filename().string()[0], '.') << "left behind: " << e.path();
  expect_same_files(files_of(generate("clean", run_options)), files_of(out));
}

TEST_F(Generate, TableHoldsWhatTheWindowShowsAfterLoadingTheFigure) {
  const fs::path out = generate("table", "--count 3 --seed 2 --vary all");
  const auto rows = csv_rows(read_file(out / "figures.csv"));
  ASSERT_EQ(rows.size(), 4u);
  const std::vector<std::string>& header = rows[0];
  ASSERT_GE(header.size(), 8u);
  const size_t first_measure = header.size() - 6;
  EXPECT_EQ(header[first_measure], "high");
  EXPECT_EQ(header.back(), "hip");
  for (size_t r = 1; r < rows.size(); ++r) {
    const std::string name = std::string(6 - rows[r][0].size(), '0') + rows[r][0];
    // The settings file holds the table's slider values.
    const std::string settings = read_file(out / (name + ".tvk"));
    for (size_t c = 2; c < 7; ++c) EXPECT_NE(settings.find(header[c] + " " + rows[r][c] + "\n"), std::string::npos) << header[c];
    // A user loads it in the window and reads the six fields.
    const fs::path script = folder / (name + ".session");
    std::ofstream(script) << "show\nfolder\nload \"" << (out / (name + ".tvk")).string() << "\"\nmeasure\n";
    std::string output;
    ASSERT_EQ(run("--script \"" + script.string() + "\" --data \"" + sample + "\" --out \"" + (folder / "session").string() + "\"",
                  output, folder / (name + ".log")),
              0)
        << output;
    const size_t at = output.find("measurements:");
    ASSERT_NE(at, std::string::npos) << output;
    std::istringstream shown(output.substr(at + 13));
    for (size_t m = 0; m < 6; ++m) {
      std::string field;
      shown >> field;
      const size_t eq = field.find('=');
      ASSERT_NE(eq, std::string::npos) << output;
      EXPECT_EQ(field.substr(0, eq), header[first_measure + m]);
      EXPECT_NEAR(std::stod(field.substr(eq + 1)), std::stod(rows[r][first_measure + m]), 0.05 + 1e-6)
          << name << " " << field;
    }
  }
}

TEST_F(Generate, BadArgumentsUnreadableDataAndAFullDiskFailClearly) {
  std::ofstream(folder / "a-file") << "not a folder";
  struct bad_case {
    std::string args, message;
  };
  const std::string out = "--out \"" + (folder / "bad").string() + "\"";
  const bad_case cases[] = {
      {"generate " + out, "--count is required"},
      {"generate --count 0 " + out, "--count"},
      {"generate --count 3 --shard 3/2 " + out, "--shard: expected I/K"},
      {"generate --count 3 --shard x " + out, "--shard: expected I/K"},
      {"generate --count 3 --vary shoes " + out, "--vary: unknown group 'shoes'"},
      {"generate --count 3 --export fbx " + out, "--export: unknown kind 'fbx'"},
      {"generate --count 3 --data \"" + (folder / "nowhere").string() + "\" " + out, "cannot read the data folder"},
      {"generate --count 3 --out \"" + (folder / "a-file").string() + "\"", "cannot create the output folder"},
  };
  for (const bad_case& c : cases) {
    std::string output;
    EXPECT_NE(run(c.args, output, folder / "bad.log"), 0) << c.args;
    EXPECT_NE(output.find(c.message), std::string::npos) << c.args << "\n" << output;
  }
  EXPECT_FALSE(fs::exists(folder / "bad" / "figures.csv"));
  // Outside a Slurm array task there is no shard to take.
  std::string not_a_task;
  EXPECT_EQ(run(generate_args(folder / "bad", "--count 3 --shard slurm"), not_a_task, folder / "bad.log",
                "unset SLURM_ARRAY_TASK_ID; "),
            2);
  EXPECT_NE(not_a_task.find("--shard slurm: SLURM_ARRAY_TASK_ID is not set"), std::string::npos) << not_a_task;

  // A disk that fills up (here: a file size limit) stops the run with the reason, and every
  // file under a figure's name is whole.
  std::string output;
  const fs::path full = folder / "full";
  EXPECT_NE(run(generate_args(full, "--count 6 --export glb"), output, folder / "full.log", "ulimit -f 200; "), 0);
  EXPECT_NE(output.find("000000.glb"), std::string::npos) << output;
  EXPECT_NE(output.find("--resume continues"), std::string::npos) << output;
  EXPECT_FALSE(fs::exists(full / "figures.csv"));
  const auto clean = files_of(generate("complete", "--count 6 --export glb"));
  for (const auto& [name, bytes] : files_of(full))
    if (name[0] != '.') {
      EXPECT_TRUE(clean.count(name) && clean.at(name) == bytes) << name << " is not whole";
    }
}

// The column of a table's header named `name`; the header's size when there is none.
size_t column_of(const std::vector<std::string>& header, const std::string& name) {
  return std::find(header.begin(), header.end(), name) - header.begin();
}

// A frame per figure drawn from its own stream: the figures stand in different frames, the
// bytes are the same for any number of workers, and the settings files are those of the same
// run without a motion (the pose's stream leaves the slider values alone).
TEST_F(Generate, MotionPosesEachFigureInAFrameOfItsOwnTheSameForAnyWorkers) {
  const std::string run_options = "--count 3 --seed 9 --export obj --motion \"" + walk + "\" --pose random";
  const fs::path one_folder = generate("motion-one", run_options + " --jobs 1");
  const auto one = files_of(one_folder);
  expect_same_files(one, files_of(generate("motion-two", run_options + " --jobs 2")));

  const auto rows = csv_rows(one.at("figures.csv"));
  ASSERT_EQ(rows.size(), 4u);
  ASSERT_GE(rows[0].size(), 3u);
  EXPECT_EQ(rows[0][2], "frame");
  std::set<std::string> frames;
  for (size_t r = 1; r < rows.size(); ++r) {
    const int frame = std::stoi(rows[r][2]);
    EXPECT_GE(frame, 0);
    EXPECT_LT(frame, 73);  // the walk's frames
    frames.insert(rows[r][2]);
  }
  EXPECT_GT(frames.size(), 1u) << "every figure in the same frame";

  const auto still = files_of(generate("still", "--count 3 --seed 9 --export obj"));
  const auto still_rows = csv_rows(still.at("figures.csv"));
  EXPECT_EQ(column_of(still_rows[0], "frame"), still_rows[0].size()) << "a frame column without a motion";
  for (const char* name : {"000000", "000001", "000002"}) {
    EXPECT_EQ(one.at(std::string(name) + ".tvk"), still.at(std::string(name) + ".tvk")) << name;
    EXPECT_NE(one.at(std::string(name) + ".obj"), still.at(std::string(name) + ".obj")) << name << " is not posed";
  }
  const std::string manifest = read_file(one_folder / "manifest.json");
  EXPECT_NE(manifest.find("\"pose\": \"random\""), std::string::npos) << manifest;
  EXPECT_NE(manifest.find("walk.t-pose.zxy.bvh"), std::string::npos) << manifest;
  EXPECT_EQ(read_file(generate("still", "--count 3 --seed 9 --export obj") / "manifest.json").find("\"motion\""),
            std::string::npos);
}

// --pose K: every figure in frame K, its obj and measurements those of a session that loads
// its settings file, reads the motion and poses it in frame K. The output folder is given
// relative to where the run starts.
TEST_F(Generate, FixedPoseIsTheSessionsFrame) {
  const fs::path out = folder / "frame";
  std::string made;
  ASSERT_EQ(run("generate --data \"" + sample + "\" --out frame --count 2 --seed 6 --export obj,png --motion \"" + walk +
                    "\" --pose 20",
                made, folder / "frame.log", "cd \"" + folder.string() + "\"; "),
            0)
      << made;
  EXPECT_TRUE(fs::exists(out / "000001.png"));
  const auto rows = csv_rows(read_file(out / "figures.csv"));
  ASSERT_EQ(rows.size(), 3u);
  for (size_t r = 1; r < rows.size(); ++r) EXPECT_EQ(rows[r][2], "20");
  const size_t first_measure = rows[0].size() - 6;

  const fs::path session_out = folder / "frame-session";
  const fs::path script = folder / "frame.session";
  std::ofstream(script) << "show\nfolder\nload \"" << (out / "000001.tvk").string() << "\"\nmotion \"" << walk
                        << "\"\nframe 20\nexport obj \"" << (session_out / "posed.obj").string() << "\" posed\nmeasure\n";
  std::string output;
  ASSERT_EQ(run("--script \"" + script.string() + "\" --data \"" + sample + "\" --out \"" + session_out.string() + "\"",
                output, folder / "frame-session.log"),
            0)
      << output;
  EXPECT_TRUE(read_file(session_out / "posed.obj") == read_file(out / "000001.obj")) << "the obj of frame 20 differs";
  const size_t at = output.find("measurements:");
  ASSERT_NE(at, std::string::npos) << output;
  std::istringstream shown(output.substr(at + 13));
  for (size_t m = 0; m < 6; ++m) {
    std::string field;
    shown >> field;
    const size_t eq = field.find('=');
    ASSERT_NE(eq, std::string::npos) << output;
    EXPECT_NEAR(std::stod(field.substr(eq + 1)), std::stod(rows[2][first_measure + m]), 0.05 + 1e-6) << field;
  }
}

// Shards posed differently are not one run: the merge names the motion settings.
TEST_F(Generate, MergeRefusesShardsOfOtherPoses) {
  const std::string run_options = "--count 2 --seed 2 --motion \"" + walk + "\"";
  const fs::path shards = generate("poses", run_options + " --pose 3 --shard 1/2");
  generate("poses", run_options + " --pose 4 --shard 2/2");
  std::string output;
  EXPECT_EQ(run("generate --merge \"" + shards.string() + "\"", output, folder / "poses-merge.log"), 2) << output;
  EXPECT_NE(output.find("motion"), std::string::npos) << output;
  EXPECT_FALSE(fs::exists(shards / "figures.csv"));
}

// A motion that cannot be read or played, or a frame it does not have, stops the run before
// any figure with exit status 2 and says why.
TEST_F(Generate, BadMotionsAndFramesStopBeforeAnyFigure) {
  std::ofstream(folder / "garbled.bvh") << "HIERARCHY\nROOT Hips\n{\n  OFFSET 0 0\n";
  // Hips alone: no legs, arms or head to put on the figure's.
  std::ofstream(folder / "hips.bvh") << "HIERARCHY\nROOT Hips\n{\n  OFFSET 0 0 0\n"
                                        "  CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
                                        "  End Site\n  {\n    OFFSET 0 10 0\n  }\n}\n"
                                        "MOTION\nFrames: 1\nFrame Time: 0.0333333\n0 90 0 0 0 0\n";
  struct bad_case {
    std::string args, message;
  };
  const std::string with_walk = "--motion \"" + walk + "\"";
  const bad_case cases[] = {
      {"--motion \"" + (folder / "nowhere.bvh").string() + "\"", "cannot read the motion file"},
      {"--motion \"" + (folder / "garbled.bvh").string() + "\"", "garbled.bvh"},
      {"--motion \"" + (folder / "hips.bvh").string() + "\"", "--motion:"},
      {with_walk + " --pose 73", "--pose: the motion's frames are 0 to 72"},
      {with_walk + " --frames 10:19 --pose 10", "--pose: the motion's frames are 0 to 9"},
      {with_walk + " --pose=-1", "--pose: expected random or a frame number"},
      {with_walk + " --pose some", "--pose: expected random or a frame number"},
      {with_walk + " --up x", "--up"},
      {"--pose 3", "go with --motion"},
      {"--in-place", "go with --motion"},
  };
  for (const bad_case& c : cases) {
    const fs::path out = folder / "bad-motion";
    std::string output;
    EXPECT_EQ(run(generate_args(out, "--count 2 " + c.args), output, folder / "bad-motion.log"), 2) << c.args;
    EXPECT_NE(output.find(c.message), std::string::npos) << c.args << "\n" << output;
    EXPECT_FALSE(fs::exists(out / "000000.tvk")) << c.args;
    EXPECT_FALSE(fs::exists(out / "figures.csv")) << c.args;
  }
}

}  // namespace
