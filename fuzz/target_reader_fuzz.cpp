// Fuzz target of the `.target` reader: any bytes read as a target file, and each line given
// to the line parser on its own, must give records within the input's lines and finite
// offsets, never a crash.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "figure/shapes_class.h"
#include "support/fake_host.h"
#include "targets/target_class.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  base.scale = 100;
  const std::string text(reinterpret_cast<const char*>(data), size);
  targets_test::memory_stream* stream = targets_test::memory_stream::reading(text);
  target_class t;
  const bool error = t.load(stream);
  stream->Release();

  size_t lines = 1;
  for (char c : text) lines += c == '\n';
  if (t.records.size() > lines || t.need_load || t.value != 0) std::abort();
  for (const target_record& r : t.records)
    if (!std::isfinite(r.second.x) || !std::isfinite(r.second.y) || !std::isfinite(r.second.z)) std::abort();
  if (t.records.empty() && !error && text.find_first_not_of(" \t\r\n") != std::string::npos &&
      text.find('\n') == std::string::npos && text.find('\0') == std::string::npos)
    std::abort();  // a single line with a field either gives a record or reports an error

  // The whole input as one line, separators and all.
  target_record rec(3, vec3(1, 2, 3));
  bool line_error = false;
  const target_line kind = parse_target_line(text.data(), text.size(), rec, true, 100.0f, line_error);
  if (kind == target_line::no_record) std::abort();  // there is always a previous record here
  if (!std::isfinite(rec.second.x) || !std::isfinite(rec.second.y) || !std::isfinite(rec.second.z)) std::abort();
  return 0;
}
