// The targets tree of the sample data folder: which files exist (every naming rule of the four
// categories) and what each one does to the figure. Also lists, per rule, an example file.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "figure.h"
#include "numbering.h"
#include "output.h"

namespace sample {

struct target_report {
  std::vector<std::pair<std::string, std::string>> rules;  // naming rule, example file (relative to targets)
  size_t files = 0;
  size_t records = 0;
};

// Writes every target file under "targets/" of the data folder.
target_report write_targets(const figure& f, const numbering& n, output& out);

// Offsets of one target computed in memory (natural ids), for pictures and checks; the path is
// relative to the targets folder, as written.
bool target_offsets(const figure& f, const std::string& path, std::vector<v3>& offsets);

// Formats one target (records sorted by base-mesh vertex number) as the file text.
std::string format_target(const figure& f, const numbering& n, const std::vector<v3>& offsets,
                          const std::vector<int>& touched, size_t* records);

}  // namespace sample
