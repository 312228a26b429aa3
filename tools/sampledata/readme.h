// The README of the sample data folder: what is in it, which slider drives which target files,
// an example file of every naming rule, the fixed vertex numbers, and any broken files.
#pragma once

#include <string>
#include <vector>

#include "figure.h"
#include "numbering.h"
#include "output.h"
#include "targets.h"

namespace sample {

struct readme_input {
  const figure& f;
  const numbering& n;
  const target_report& targets;
  const output& out;
  bool small, crlf;
  std::vector<std::string> markers, controls, broken;
};

std::string readme_text(const readme_input& in);

}  // namespace sample
