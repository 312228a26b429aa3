// Deliberately broken files for tests of the readers: each kind replaces or adds files in the
// generated folder, and describe() says exactly what was broken.
#pragma once

#include <string>
#include <vector>

#include "figure.h"
#include "numbering.h"
#include "output.h"

namespace sample {

const std::vector<std::string>& malformed_kinds();  // obj target names skin edges uv surface texture control

struct malformed_input {
  const figure& f;
  const numbering& n;
  std::string obj, skin;  // the well-formed texts, to be broken
};

// Writes the broken files of one kind; returns README lines describing them.
std::vector<std::string> write_malformed(const std::string& kind, const malformed_input& in, output& out);

}  // namespace sample
