// kelvo-host generate --merge DIR: joins the tables and manifests of a run's shards into the
// figures.csv and manifest.json of one run, after checking that they make up the whole run.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace batch {

struct merged_run {
  std::string table;     // figures.csv: byte for byte that of one process making every figure
  std::string manifest;  // manifest.json: shard 1 of 1, the shards' counts and seconds added up
  std::vector<std::string> shard_files;  // the files read, in shard order
};

// Reads the shard files (manifest.I-of-K.json, figures.I-of-K.csv) in `folder` and joins them.
// Every problem found (a shard or figure missing, twice or of another run) is returned, one
// message each; `run` is only filled when there are none. Writes nothing.
std::vector<std::string> merge_shards(const std::filesystem::path& folder, const std::vector<std::string>& command,
                                      merged_run& run);

// Whether the arguments ask for a merge ("--merge DIR" or "--merge=DIR").
bool wants_merge(int argc, char** argv);
// The merge mode of "generate": `argv[0]` is "generate". The process exit status: 0, 2 when
// the shards do not make up one whole run (nothing written), 1 when writing failed.
int merge_main(int argc, char** argv);

}  // namespace batch
