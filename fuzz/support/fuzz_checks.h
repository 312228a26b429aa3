// Checks shared by the fuzz targets: a failed invariant prints what broke and aborts, so the
// fuzzing engine keeps the input and the replay tests fail on it.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kelvo/kv_types.h"

namespace fuzz {

[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
  std::abort();
}

inline void require(bool ok, const char* what) {
  if (!ok) fail(what);
}

// How many lines a text has, split at '\n': a last line without one counts, an empty text has none.
inline int line_count(const std::string& text) {
  int lines = 0;
  for (std::size_t at = 0; at < text.size(); ++lines) {
    const std::size_t end = text.find('\n', at);
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

inline bool finite(float v) { return std::isfinite(v); }
inline bool finite(const vec2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }
inline bool finite(const vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace fuzz
