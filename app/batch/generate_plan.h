// What one "generate" run does: its figures (the shard's slice of the count), their file
// names, the table and manifest names, and which figures an interrupted run already finished.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace batch {

struct shard_slice {
  uint64_t index = 1, of = 1;  // shard `index` of `of`, from 1
};
// A whole decimal number: digits only (no sign, spaces or exponent), at most 19 of them so
// that it fits. False when `text` is not one.
bool parse_whole(const std::string& text, uint64_t& value);

// "I/K" with 1 <= I <= K. False with `error`.
bool parse_shard(const std::string& text, shard_slice& out, std::string& error);

// The variables a Slurm array task is started with; empty when not set.
struct slurm_array_task {
  std::string task_id, task_count, task_min, task_max, task_step;
};
// The shard of a task of an array of consecutive ids (`--array=0-3` or `--array=1-4`): shard
// TASK_ID - TASK_MIN + 1 of TASK_COUNT. False with `error` when a variable is missing or not
// a number, or the ids are not consecutive (a step or gaps: MAX - MIN + 1 != COUNT).
bool slurm_shard(const slurm_array_task& task, shard_slice& out, std::string& error);
// The --shard option: "I/K", or "slurm" for the shard of the Slurm array task this process
// runs in (read from its environment).
bool shard_option(const std::string& text, shard_slice& out, std::string& error);

struct generate_plan {
  uint64_t count = 0;  // figures of the whole run
  uint64_t seed = 1;
  shard_slice shard;
  std::filesystem::path out;
  std::vector<std::string> exports;  // "glb", "obj", "png"

  uint64_t first() const;  // the shard's figures are [first, end)
  uint64_t end() const;
  std::string figure_name(uint64_t k) const;  // "000042": at least six digits, as many as the count needs
  std::filesystem::path settings_file(uint64_t k) const;
  std::filesystem::path export_file(uint64_t k, const std::string& kind) const;
  // "figures.csv" and "manifest.json"; with shards "figures.2-of-4.csv" and "manifest.2-of-4.json".
  std::filesystem::path table_file() const;
  std::filesystem::path manifest_file() const;
  // The journal a worker appends its rows to while the run goes on.
  std::filesystem::path journal_file(int worker) const;
  // The journals of this shard left in the folder (by any earlier run).
  std::vector<std::filesystem::path> journals() const;
  // A figure is complete when its settings file and every asked export are in place (each is
  // written under a temporary name and renamed, the settings file last).
  bool files_complete(uint64_t k) const;
  // Removes temporaries an interrupted run left beside this shard's figures.
  void remove_leftovers() const;
};

// Rows of figures.csv by figure index, read from an earlier table and the journals; rows of
// other figures, incomplete last lines and rows of a different header are left out. False
// with `error` when a file holds another header (a run with other sliders).
bool read_rows(const generate_plan& plan, const std::string& header, std::map<uint64_t, std::string>& rows,
               std::string& error);

}  // namespace batch
