#include "text_fields.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include <fast_float/fast_float.h>

namespace kvh {

bool parse_int(std::string_view text, int& value) {
  if (text.empty()) return false;
  int v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
  value = v;
  return true;
}

bool parse_float(std::string_view text, float& value) {
  if (text.empty()) return false;
  float v = 0;
  // Plain decimal or exponent notation only: no "inf", "nan" or hexadecimal floats.
  auto r = fast_float::from_chars(text.data(), text.data() + text.size(), v, fast_float::chars_format::general);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

std::string format_float(float value) {
  char buffer[32];
  for (int digits = 6; digits <= 9; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
    float back = 0;
    if (parse_float(buffer, back) && back == value) break;
  }
  return buffer;
}

bool split_fields(std::string_view line, std::size_t count, std::vector<std::string_view>& fields) {
  fields.clear();
  while (fields.size() + 1 < count) {
    std::size_t space = line.find(' ');
    if (space == std::string_view::npos) return false;
    fields.push_back(line.substr(0, space));
    line.remove_prefix(space + 1);
  }
  fields.push_back(line);
  return true;
}

}  // namespace kvh
