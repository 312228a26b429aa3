// The shard of a Slurm array task read from its variables, and "generate --merge" on small
// hand-written shard files: a whole run joins into the table and manifest of one process; a
// missing, unfinished, doubled or foreign shard or figure is named, and nothing is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/batch/counter_random.h"
#include "app/batch/generate_merge.h"
#include "app/batch/generate_plan.h"
#include "tests/support/test_folder.h"

namespace fs = std::filesystem;

namespace {

struct slurm_case {
  const char* what;
  batch::slurm_array_task task;
  uint64_t index, of;  // expected shard; 0 when refused
  const char* message;  // part of the refusal
};

// Each case's task fields are, in order, the task id, count, min, max and step variables, as the
// "no ..." cases show. A consecutive array maps id minus min plus one to the shard index and the
// count to the number of shards: ids 10-12 with id 12 give 12 - 10 + 1 = 3, so shard 3 of 3. The
// step may be "1" or empty, but the count must match max - min + 1, so ids 1-5 with count 3 are
// refused as gaps.
TEST(SlurmShard, TaskIdsMapToShardsFromOne) {
  const slurm_case cases[] = {
      {"first task, ids from 0", {"0", "4", "0", "3", "1"}, 1, 4, ""},
      {"last task, ids from 0", {"3", "4", "0", "3", "1"}, 4, 4, ""},
      {"first task, ids from 1", {"1", "4", "1", "4", "1"}, 1, 4, ""},
      {"last task, ids from 1", {"4", "4", "1", "4", ""}, 4, 4, ""},
      {"ids from 10", {"12", "3", "10", "12", ""}, 3, 3, ""},
      {"an array of one", {"7", "1", "7", "7", "1"}, 1, 1, ""},
      {"no task id", {"", "4", "0", "3", "1"}, 0, 0, "SLURM_ARRAY_TASK_ID is not set"},
      {"no count", {"1", "", "0", "3", "1"}, 0, 0, "SLURM_ARRAY_TASK_COUNT is not set"},
      {"no min", {"1", "4", "", "3", "1"}, 0, 0, "SLURM_ARRAY_TASK_MIN is not set"},
      {"no max", {"1", "4", "0", "", "1"}, 0, 0, "SLURM_ARRAY_TASK_MAX is not set"},
      {"garbled id", {"1x", "4", "0", "3", "1"}, 0, 0, "SLURM_ARRAY_TASK_ID is '1x', not a task number"},
      {"negative id", {"-1", "4", "0", "3", "1"}, 0, 0, "SLURM_ARRAY_TASK_ID is '-1'"},
      {"spaces", {" 1", "4", "0", "3", "1"}, 0, 0, "not a task number"},
      {"a step (0-6:2)", {"2", "4", "0", "6", "2"}, 0, 0, "must be consecutive (--array=0-3 or 1-4), not 4 tasks with ids 0-6 step 2"},
      {"a step, no step variable", {"2", "4", "0", "6", ""}, 0, 0, "must be consecutive"},
      {"a step of one task per id but a step variable", {"2", "4", "0", "3", "2"}, 0, 0, "step 2"},
      {"gaps (1,2,5)", {"2", "3", "1", "5", "1"}, 0, 0, "3 tasks with ids 1-5"},
      {"id beyond the array", {"9", "4", "0", "3", "1"}, 0, 0, "outside the array's ids 0-3"},
      {"id below the array", {"0", "4", "1", "4", "1"}, 0, 0, "outside the array's ids 1-4"},
      {"no tasks", {"0", "0", "0", "0", "1"}, 0, 0, "not a job array"},
      {"min above max", {"3", "1", "3", "2", "1"}, 0, 0, "not a job array"},
  };
  for (const slurm_case& c : cases) {
    // Starting from 99/99 means a success that left the slice untouched fails the index and count
    // checks.
    batch::shard_slice shard{99, 99};
    std::string error;
    const bool ok = batch::slurm_shard(c.task, shard, error);
    // A case expects success exactly when its expected index is not zero; the error is printed to
    // show why a check failed.
    EXPECT_EQ(ok, c.index != 0) << c.what << ": " << error;
    if (c.index != 0) {
      EXPECT_EQ(shard.index, c.index) << c.what;
      EXPECT_EQ(shard.of, c.of) << c.what;
    } else {
      // A refusal must hold the case's fragment and start with the 15-character prefix "--shard
      // slurm: ", whatever the cause.
      EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
      EXPECT_EQ(error.compare(0, 15, "--shard slurm: "), 0) << c.what << ": " << error;
    }
  }
}

// A run of 5 figures, seed 3, in 2 shards (figures 0-1 and 2-4), written as generate writes it.
const uint64_t run_count = 5, run_seed = 3;
// These column names match the "columns" that shard_manifest writes, so the tables agree with
// their manifests.
const std::string header = "index,seed,gender,high";

// A figure's row is its index, its seed from figure_seed, gender "0." followed by k + 1, and
// height 150 + k; for k = 2 that is "2,<figure_seed(3, 2)>,0.3,152.0000". Passing another seed
// writes rows carrying another run's figure seeds.
std::string row(uint64_t k, uint64_t seed = run_seed) {
  return std::to_string(k) + "," + std::to_string(batch::figure_seed(seed, k)) + ",0." + std::to_string(k + 1) + "," +
         std::to_string(150 + k) + ".0000";
}

// first and end come from a generate_plan of run_count figures and the given shard, so the
// manifest's figure range is the one generate would cover. Each shard claims one skipped figure
// and in_shard - 1 made figures, so shard 1 has 2 in the shard and 1 made, and shard 2 has 3 and
// 2.
nlohmann::ordered_json shard_manifest(uint64_t index, uint64_t of) {
  batch::generate_plan plan;
  plan.count = run_count;
  plan.shard = {index, of};
  nlohmann::ordered_json m;
  m["program"] = "kelvo-host generate";
  m["command"] = {"kelvo-host", "generate", "--shard", std::to_string(index) + "/" + std::to_string(of)};
  m["data_folder"] = "/shared/data";
  m["seed"] = run_seed;
  m["count"] = run_count;
  m["shard"] = {{"index", index}, {"of", of}, {"first", plan.first()}, {"end", plan.end()}};
  // jobs and seconds differ between the two shards, so the merged values show how each field is
  // combined.
  m["jobs"] = index;
  m["vary"] = {{"macro", true}, {"ethnic", true}, {"details", false}};
  m["exports"] = {"obj"};
  m["figures"] = {{"in_shard", plan.end() - plan.first()}, {"made", plan.end() - plan.first() - 1}, {"skipped", 1}};
  m["distributions"] = {{"macro", "uniform"}};
  m["table"] = "figures." + std::to_string(index) + "-of-" + std::to_string(of) + ".csv";
  m["columns"] = {"index", "seed", "gender", "high"};
  // Timestamps run a day earlier for shard 2 than for shard 1, so the merged start must come from
  // shard 2 and the merged finish from shard 1.
  m["started"] = "2026-01-0" + std::to_string(3 - index) + "T10:00:00Z";
  m["finished"] = "2026-01-0" + std::to_string(3 - index) + "T11:00:00Z";
  m["seconds"] = 1.25 * index;
  return m;
}

// Reads the whole file in binary, so line endings are compared as they were written.
std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Maps each top-level file name in the folder to its content, so two snapshots show whether any
// file was added, removed or changed.
std::map<std::string, std::string> files_of(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(folder)) files[e.path().filename().string()] = read_file(e.path());
  return files;
}

// Public: the table of bad runs below spoils the run through the fixture.
class MergeShards : public ::testing::Test {
 public:
  void SetUp() override { folder = fresh_test_folder("run"); }
  // The two shards' tables, manifests, and every figure's files.
  void write_run() {
    // Shard 1 holds figures 0-1 and shard 2 holds figures 2-4, each table with its header and one
    // row per figure.
    write(folder / "figures.1-of-2.csv", header + "\n" + row(0) + "\n" + row(1) + "\n");
    write(folder / "figures.2-of-2.csv", header + "\n" + row(2) + "\n" + row(3) + "\n" + row(4) + "\n");
    for (uint64_t i : {1, 2}) write_manifest(i, shard_manifest(i, 2));
    // Each figure's files are named "00000" followed by its index, such as "000004.obj", one .tvk
    // and one .obj per figure.
    for (uint64_t k = 0; k < run_count; ++k)
      for (const char* kind : {".tvk", ".obj"}) write(folder / ("00000" + std::to_string(k) + kind), "figure");
  }
  // Writes the manifest under the name for shard index of 2, so a case can put a changed or
  // mismatched manifest in place of a shard's own.
  void write_manifest(uint64_t index, const nlohmann::ordered_json& m) {
    write(folder / ("manifest." + std::to_string(index) + "-of-2.json"), m.dump(2) + "\n");
  }
  // Runs "generate --merge" on the folder: its exit status, with what it printed.
  int merge(std::string& printed, const std::vector<std::string>& more = {}) {
    // merge_main gets "generate" in argv[0], then "--merge" and the folder, then any extra
    // arguments.
    std::vector<std::string> args = {"generate", "--merge", folder.string()};
    args.insert(args.end(), more.begin(), more.end());
    std::vector<char*> argv;
    // The pointers refer to the strings in args, which stay alive until merge_main returns.
    for (std::string& a : args) argv.push_back(a.data());
    // printed holds only what merge_main wrote to stderr.
    testing::internal::CaptureStderr();
    const int status = batch::merge_main(static_cast<int>(argv.size()), argv.data());
    printed = testing::internal::GetCapturedStderr();
    return status;
  }
  fs::path folder;
};

TEST_F(MergeShards, WholeRunJoinsIntoTheTableAndManifestOfOneProcess) {
  write_run();
  // This snapshot is taken before the merge, so the test can show that merging leaves every shard
  // file as it was.
  const auto before = files_of(folder);
  std::string printed;
  ASSERT_EQ(merge(printed), 0) << printed;

  std::string one_process = header + "\n";
  // The merged table is the header followed by rows 0-4 in index order, as one process writes it.
  for (uint64_t k = 0; k < run_count; ++k) one_process += row(k) + "\n";
  EXPECT_EQ(read_file(folder / "figures.csv"), one_process);

  const auto manifest = nlohmann::json::parse(read_file(folder / "manifest.json"));
  // The merged manifest describes one shard of one that covers figures 0 up to the run's count.
  EXPECT_EQ(manifest["shard"], nlohmann::json({{"index", 1}, {"of", 1}, {"first", 0}, {"end", run_count}}));
  // The figure counts are summed over the shards: made 1 + 2 = 3 and skipped 1 + 1 = 2.
  EXPECT_EQ(manifest["figures"], nlohmann::json({{"in_shard", 5}, {"made", 3}, {"skipped", 2}}));
  EXPECT_EQ(manifest["table"], "figures.csv");
  EXPECT_EQ(manifest["seed"], run_seed);
  EXPECT_EQ(manifest["count"], run_count);
  EXPECT_EQ(manifest["data_folder"], "/shared/data");
  EXPECT_EQ(manifest["columns"], nlohmann::json({"index", "seed", "gender", "high"}));
  // Seconds are summed over the shards: 1.25 + 2.5 = 3.75.
  EXPECT_DOUBLE_EQ(manifest["seconds"].get<double>(), 3.75);
  EXPECT_EQ(manifest["jobs"], 2);
  EXPECT_EQ(manifest["started"], "2026-01-01T10:00:00Z");  // shard 2 started first
  EXPECT_EQ(manifest["finished"], "2026-01-02T11:00:00Z");
  EXPECT_EQ(manifest["command"][2], "--merge");
  // "merged" lists each shard's manifest and table in shard order, so entry 1 is shard 2.
  ASSERT_EQ(manifest["merged"].size(), 2u);
  EXPECT_EQ(manifest["merged"][1]["manifest"], "manifest.2-of-2.json");
  EXPECT_EQ(manifest["merged"][1]["table"], "figures.2-of-2.csv");

  // The shard files are as they were, and a second merge writes the same table.
  auto after = files_of(folder);
  // The merge's two outputs are dropped, so what remains must equal the snapshot taken before the
  // merge.
  after.erase("figures.csv");
  after.erase("manifest.json");
  EXPECT_EQ(after, before);
  // A second merge, with figures.csv and manifest.json already present, succeeds and writes the
  // same table again.
  ASSERT_EQ(merge(printed), 0) << printed;
  EXPECT_EQ(read_file(folder / "figures.csv"), one_process);
}

// One way of spoiling a good run, with the message fragments the refusal must print.
struct bad_run {
  const char* what;
  std::function<void(MergeShards&)> spoil;
  std::vector<const char*> messages;  // each is printed
};

TEST_F(MergeShards, IncompleteOrForeignShardsAreNamedAndNothingIsWritten) {
  // Builds a spoil that rewrites one shard's manifest with a single key replaced by the given
  // value.
  auto manifest_with = [](uint64_t index, const char* key, const nlohmann::ordered_json& value) {
    return [=](MergeShards& t) {
      auto m = shard_manifest(index, 2);
      m[key] = value;
      t.write_manifest(index, m);
    };
  };
  const bad_run cases[] = {
      {"a missing shard",
       [](MergeShards& t) {
         // Removing both files of shard 2 makes the refusal name the shard and its figures 2-4.
         fs::remove(t.folder / "manifest.2-of-2.json");
         fs::remove(t.folder / "figures.2-of-2.csv");
       },
       {"shard 2 of 2 is missing (no manifest.2-of-2.json, no figures.2-of-2.csv): figures 2-4"}},
      {"a shard still running", [](MergeShards& t) { fs::remove(t.folder / "manifest.1-of-2.json"); },
       {"shard 1 of 2 did not finish (figures.1-of-2.csv but no manifest.1-of-2.json): figures 0-1"}},
      {"a figure twice in its shard",
       [](MergeShards& t) { std::ofstream(t.folder / "figures.2-of-2.csv", std::ios::app) << row(3) << "\n"; },
       {"figure 3 is there twice: twice in figures.2-of-2.csv"}},
      {"a figure in two shards",
       [](MergeShards& t) { std::ofstream(t.folder / "figures.2-of-2.csv", std::ios::app) << row(1) << "\n"; },
       {"figures.2-of-2.csv holds figure 1 of other shards (shard 2 of 2 is figures 2-4)",
        "figure 1 is there twice: in figures.1-of-2.csv and figures.2-of-2.csv"}},
      {"a figure missing from its table",
       [](MergeShards& t) { write(t.folder / "figures.2-of-2.csv", header + "\n" + row(2) + "\n" + row(4) + "\n"); },
       {"figures.2-of-2.csv lacks figure 3"}},
      {"a shard of another seed", manifest_with(2, "seed", 4),
       {"shard 2 of 2 (manifest.2-of-2.json) is of another run than shard 1: seed 4, not 3"}},
      {"rows of another seed",
       [](MergeShards& t) {
         // Rows 2 and 3 carry seed 4's figure seeds while row 4 keeps the run's, so only figures
         // 2-3 are named.
         write(t.folder / "figures.2-of-2.csv", header + "\n" + row(2, 4) + "\n" + row(3, 4) + "\n" + row(4) + "\n");
       },
       {"figures.2-of-2.csv: figures 2-3 with the seeds of another run (not --seed 3)"}},
      {"a shard of another count", manifest_with(1, "count", 6), {"shard 2 of 2 (manifest.2-of-2.json) is of another run than shard 1: count 5, not 6"}},
      {"a shard on another data folder", manifest_with(2, "data_folder", "/elsewhere"),
       {"data_folder \"/elsewhere\", not \"/shared/data\""}},
      {"a shard with other exports", manifest_with(2, "exports", nlohmann::ordered_json::array()),
       {"exports [], not [\"obj\"]"}},
      {"a shard varying other groups",
       manifest_with(2, "vary", {{"macro", true}, {"ethnic", true}, {"details", true}}), {"of another run", "vary"}},
      {"a table of other columns",
       [](MergeShards& t) {
         // The header names "age" where the manifests name "gender", while the rows keep their
         // four fields.
         write(t.folder / "figures.2-of-2.csv", "index,seed,age,high\n" + row(2) + "\n" + row(3) + "\n" + row(4) + "\n");
       },
       {"figures.2-of-2.csv has other columns than manifest.1-of-2.json names"}},
      {"a cut-off table",
       [](MergeShards& t) {
         const std::string text = read_file(t.folder / "figures.2-of-2.csv");
         // Dropping the last three characters leaves the final row without its end of line and its
         // last digits.
         write(t.folder / "figures.2-of-2.csv", text.substr(0, text.size() - 3));
       },
       {"figures.2-of-2.csv is cut off"}},
      {"a garbled row",
       [](MergeShards& t) { std::ofstream(t.folder / "figures.1-of-2.csv", std::ios::app) << "x,1,2,3\n"; },
       {"figures.1-of-2.csv line 4 is not a row of figures"}},
      {"a manifest under another shard's name", [](MergeShards& t) { t.write_manifest(2, shard_manifest(1, 2)); },
       {"manifest.2-of-2.json says it is shard 1 of 2"}},
      {"a manifest that is not JSON", [](MergeShards& t) { write(t.folder / "manifest.2-of-2.json", "{\"seed\": "); },
       {"manifest.2-of-2.json is not JSON"}},
      {"a manifest without a seed",
       [](MergeShards& t) {
         auto m = shard_manifest(2, 2);
         // The manifest stays JSON but lacks "seed", so it is refused as not being a shard's
         // manifest.
         m.erase("seed");
         t.write_manifest(2, m);
       },
       {"manifest.2-of-2.json is not a shard's manifest: no 'seed' count"}},
      {"shards of two splits", [](MergeShards& t) { write(t.folder / "figures.1-of-3.csv", header + "\n"); },
       {"shards of different splits", "2 shards (figures.1-of-2.csv, figures.2-of-2.csv, manifest.1-of-2.json",
        "3 shards (figures.1-of-3.csv)"}},
      {"a figure's file missing", [](MergeShards& t) { fs::remove(t.folder / "000004.obj"); },
       {"figure 4 lacks its files in"}},
      {"no shards at all",
       [](MergeShards& t) {
         // Only the shard files are removed; the figures' files stay, and the refusal still finds
         // no shards.
         for (const char* name : {"manifest.1-of-2.json", "manifest.2-of-2.json", "figures.1-of-2.csv", "figures.2-of-2.csv"})
           fs::remove(t.folder / name);
       },
       {"no shard files (manifest.I-of-K.json and figures.I-of-K.csv) in"}},
  };
  for (const bad_run& c : cases) {
    // Each case starts from its own folder holding a complete run, so no spoil carries over into
    // the next case.
    folder = fresh_test_folder("bad");
    write_run();
    c.spoil(*this);
    // An earlier figures.csv is written before the snapshot, so a refused merge is shown to leave
    // an existing table in place.
    write(folder / "figures.csv", "an earlier table\n");
    const auto before = files_of(folder);
    std::string printed;
    // Every refusal exits with status 2 and prints "nothing written".
    EXPECT_EQ(merge(printed), 2) << c.what;
    for (const char* message : c.messages) EXPECT_NE(printed.find(message), std::string::npos) << c.what << ":\n" << printed;
    EXPECT_NE(printed.find("nothing written"), std::string::npos) << c.what;
    // The folder after the refusal must match the snapshot, including the earlier table.
    EXPECT_EQ(files_of(folder), before) << c.what << ": the folder changed";
  }
}

// An option of a run, such as --count, alongside --merge is refused with status 2, and no table is
// written.
TEST_F(MergeShards, MergeTakesNoOptionsOfARun) {
  write_run();
  std::string printed;
  EXPECT_EQ(merge(printed, {"--count", "5"}), 2);
  EXPECT_NE(printed.find("--merge DIR takes no other option"), std::string::npos) << printed;
  EXPECT_FALSE(fs::exists(folder / "figures.csv"));
}

}  // namespace
