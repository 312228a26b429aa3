// End to end on the sample data through the runner: settings saved in one host and loaded in
// a fresh one give the same figure, pose, surfaces and settings file; a target made from one
// slider holds that slider's records and, used as an additional target, gives the same shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_folder.h"

namespace fs = std::filesystem;

namespace {

const fs::path sample = TAVRIK_SAMPLE_DIR;
const fs::path sessions = fs::path(TAVRIK_SOURCE_DIR) / "tests" / "e2e_files" / "sessions";

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class FilesEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(sample / "data" / "3dobjs" / "base.obj")) << "the build writes the sample data folder";
    out = fresh_test_folder("out");
  }
  // Runs a session script with the runner; true when it ran through without a host error.
  bool run(const std::string& script, const fs::path& data = sample) {
    const fs::path log = out / (script + ".log");
    const std::string command = "\"" + fs::path(TAVRIK_BINARY_DIR).append("app/kelvo-host").string() + "\" --script \"" +
                                (sessions / script).string() + "\" --out \"" + out.string() + "\" --data \"" +
                                data.string() + "\" > \"" + log.string() + "\" 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << script << ":\n" << read_file(log);
    return status == 0;
  }
  fs::path out;
};

// The "v" lines of an OBJ export.
std::vector<double> obj_positions(const fs::path& file) {
  std::vector<double> values;
  std::istringstream in(read_file(file));
  std::string line;
  while (std::getline(in, line)) {
    if (line.compare(0, 2, "v ") != 0) continue;
    std::istringstream fields(line.substr(2));
    double x, y, z;
    fields >> x >> y >> z;
    values.insert(values.end(), {x, y, z});
  }
  return values;
}

// Everything of an OBJ export but its "v" lines.
std::string without_positions(const fs::path& file) {
  std::string kept;
  std::istringstream in(read_file(file));
  std::string line;
  while (std::getline(in, line))
    if (line.compare(0, 2, "v ") != 0) kept += line + "\n";
  return kept;
}

struct offset {
  double x = 0, y = 0, z = 0;
};

// The records of a target file, summed per vertex.
std::map<int, offset> target_records(const fs::path& file) {
  std::map<int, offset> records;
  std::istringstream in(read_file(file));
  int v;
  double x, y, z;
  while (in >> v >> x >> y >> z) {
    offset& o = records[v];
    o.x += x, o.y += y, o.z += z;
  }
  return records;
}

// A data folder that is the sample folder with more target files: each of `added` names a
// file below the targets folder and the file to copy there. The rest is linked, not copied.
fs::path sample_with_targets(const fs::path& root, const std::map<std::string, fs::path>& added) {
  const fs::path data = root / "data";
  const fs::path targets = data / "targets";
  std::set<fs::path> grown;  // the sub-folders that get files
  for (const auto& a : added) grown.insert(fs::path(a.first).parent_path());
  fs::create_directories(targets);
  for (const auto& e : fs::directory_iterator(sample / "data"))
    if (e.path().filename() != "targets") fs::create_directory_symlink(e.path(), data / e.path().filename());
  for (const auto& e : fs::directory_iterator(sample / "data" / "targets")) {
    const fs::path to = targets / e.path().filename();
    if (!grown.count(e.path().filename())) {
      fs::create_directory_symlink(e.path(), to);
      continue;
    }
    fs::create_directory(to);
    for (const auto& f : fs::directory_iterator(e.path())) fs::create_symlink(f.path(), to / f.path().filename());
  }
  for (const auto& a : added) fs::copy_file(a.second, targets / a.first);
  return root;
}

}  // namespace

TEST_F(FilesEndToEnd, SavedSettingsLoadIntoAFreshHostAsTheSameFigure) {
  ASSERT_TRUE(run("shape_and_save.session"));
  ASSERT_TRUE(run("load_and_save.session"));
  const fs::path first = out / "first", second = out / "second";

  // Every tab's slider is in the file.
  const std::string settings = read_file(first / "man.tvk");
  for (const char* line : {"gender 0.800000\n", "weight 0.300000\n", "ethnic asiaeastasian 0.400000\n",
                           "detail nose-scale-vert-incr 0.500000\n", "detail l-ear-trans-out 0.300000\n",
                           "addition chin-cleft 0.500000\n", "addition belly-round 0.800000\n"})
    EXPECT_NE(settings.find(line), std::string::npos) << line;
  for (const char* micro : {"microdetail head-upper-skull-trans-forward 0.6", "microdetail neck-upper-trans-down 0.4",
                            "microdetail l-hand-palm-scale-vert-incr 0.7"})
    EXPECT_NE(settings.find(micro), std::string::npos) << micro;

  // The same settings file, pose and pose file, byte for byte.
  for (const char* name : {"man.tvk", "man.pose", "man.klvmtn"}) {
    ASSERT_TRUE(fs::exists(first / name)) << name;
    EXPECT_TRUE(read_file(second / name) == read_file(first / name)) << name << " differs";
  }
  // The same figure, posed through the skin (so the joints count too). The loaded figure got
  // its weights in another order than the user's moves, so the float sums may differ in
  // their last digits (measured: at most 4e-5 of about 170 scene units).
  const std::vector<double> posed_first = obj_positions(first / "man.obj");
  const std::vector<double> posed_second = obj_positions(second / "man.obj");
  ASSERT_EQ(posed_second.size(), posed_first.size());
  ASSERT_FALSE(posed_first.empty());
  double worst = 0;
  for (size_t i = 0; i < posed_first.size(); ++i) worst = std::max(worst, std::fabs(posed_second[i] - posed_first[i]));
  EXPECT_LT(worst, 1e-3);
  EXPECT_TRUE(without_positions(first / "man.obj") == without_positions(second / "man.obj")) << "faces or UVs differ";
  EXPECT_NE(read_file(first / "man.klvmtn").find("trans/pelvis/spine3/spine2/spine1/neck/head"), std::string::npos);
  std::set<std::string> surfaces_first, surfaces_second;
  for (const auto& e : fs::directory_iterator(first))
    if (e.path().extension() == ".klvsfc") surfaces_first.insert(e.path().filename().string());
  for (const auto& e : fs::directory_iterator(second))
    if (e.path().extension() == ".klvsfc") surfaces_second.insert(e.path().filename().string());
  EXPECT_EQ(surfaces_second, surfaces_first);
  EXPECT_TRUE(surfaces_first.count("man_eye_ball.klvsfc"));
  EXPECT_TRUE(surfaces_first.count("man_Tavrik_part.klvsfc"));  // the default textured surface
  for (const std::string& name : surfaces_first)
    EXPECT_EQ(read_file(second / name), read_file(first / name)) << name;
}

TEST_F(FilesEndToEnd, TargetOfOneSliderHoldsItsRecordsAndReproducesTheShape) {
  ASSERT_TRUE(run("store_folder.session"));  // the window opens with the folder from now on
  ASSERT_TRUE(run("make_target.session"));
  const std::map<int, offset> written = target_records(out / "made" / "made.target");
  ASSERT_FALSE(written.empty());

  // The slider's value 0.5 applies the increasing target at weight 0.5. A vertex is written
  // when its offset, in scene units (x 100), squared exceeds 0.002; those within a hair of
  // the threshold may go either way after the host's float arithmetic.
  const std::map<int, offset> source = target_records(sample / "data" / "targets" / "details" / "nose-scale-vert-incr.target");
  size_t expected = 0;
  for (const auto& r : source) {
    const offset d{r.second.x * 0.5, r.second.y * 0.5, r.second.z * 0.5};
    const double square = (d.x * d.x + d.y * d.y + d.z * d.z) * 100 * 100;
    const auto w = written.find(r.first);
    if (square > 0.002 * 1.01) {
      ++expected;
      ASSERT_NE(w, written.end()) << "vertex " << r.first;
      EXPECT_NEAR(w->second.x, d.x, 2e-6) << r.first;
      EXPECT_NEAR(w->second.y, d.y, 2e-6) << r.first;
      EXPECT_NEAR(w->second.z, d.z, 2e-6) << r.first;
    } else if (square < 0.002 * 0.99) {
      EXPECT_EQ(w, written.end()) << "vertex " << r.first << " moved too little to be written";
    }
  }
  EXPECT_GT(expected, 0u);
  for (const auto& w : written) EXPECT_TRUE(source.count(w.first)) << "vertex " << w.first << " is not the slider's";

  // Used as an additional target at weight 1 it gives the slider's shape.
  const fs::path data = sample_with_targets(out / "with-made", {{"additions/made-shape.target", out / "made" / "made.target"}});
  ASSERT_TRUE(run("use_target.session", data));
  // Vertices the slider moved beyond the threshold land where the slider put them (six
  // decimals of base-mesh units are 1e-4 scene units); the others were not written and stay
  // within the threshold's distance of it.
  const std::vector<double> unmoved = obj_positions(out / "made" / "base.obj");
  const std::vector<double> slider = obj_positions(out / "made" / "slider.obj");
  const std::vector<double> target = obj_positions(out / "made" / "target.obj");
  ASSERT_EQ(target.size(), slider.size());
  ASSERT_EQ(unmoved.size(), slider.size());
  auto distance = [](const std::vector<double>& a, const std::vector<double>& b, size_t v) {
    const double dx = a[3 * v] - b[3 * v], dy = a[3 * v + 1] - b[3 * v + 1], dz = a[3 * v + 2] - b[3 * v + 2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
  };
  size_t reproduced = 0;
  for (size_t v = 0; v < slider.size() / 3; ++v) {
    const double moved = distance(slider, unmoved, v);
    if (moved * moved > 0.002 * 1.01) {
      ++reproduced;
      EXPECT_LT(distance(target, slider, v), 2e-4) << "mesh vertex " << v;
    } else {
      EXPECT_LT(distance(target, slider, v), std::sqrt(0.002) * 1.01) << "mesh vertex " << v;
    }
  }
  EXPECT_GT(reproduced, 0u);
}

// Registration places details/neckline-... under the neck region (a variant named by what
// follows "neck" and one more character) and microdetails/head-upper-skullx-... in a Head
// region appended under its first word, "head"; their saved lines load back into those
// sliders, so the file saved after loading and the figure are the ones saved before.
TEST_F(FilesEndToEnd, SlidersOfNamesThatOnlyBeginWithARegionNameLoadBack) {
  const fs::path targets = sample / "data" / "targets";
  const fs::path data = sample_with_targets(
      out / "with-prefix-names",
      {{"details/neckline-scale-vert-incr.target", targets / "details" / "neck-scale-vert-incr.target"},
       {"microdetails/head-upper-skullx-scale-depth-decr.target",
        targets / "microdetails" / "head-upper-skull-scale-depth-decr.target"}});
  ASSERT_TRUE(run("prefix_names_round_trip.session", data));
  const fs::path first = out / "prefix" / "first", second = out / "prefix" / "second";
  const std::string settings = read_file(first / "man.tvk");
  for (const char* line : {"detail neckline-scale-vert-incr 0.500000\n",
                           "microdetail head-upper-skullx-scale-depth-decr 0.750000\n"})
    EXPECT_NE(settings.find(line), std::string::npos) << line;
  EXPECT_TRUE(read_file(second / "man.tvk") == settings) << "the settings saved after loading differ";
  EXPECT_TRUE(read_file(second / "man.obj") == read_file(first / "man.obj")) << "the loaded figure differs";
}
