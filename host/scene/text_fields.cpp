/*
 * Wraps the project's strict number readers for string_views, writes floats in the fewest digits
 * that read back to the same value, and splits record lines into fields at single spaces.
 */
#include "text_fields.h"

#include <cstdio>

#include "neutral/number_text.h"

namespace kvh {

// The project's one number policy (the target files' reader) for the host's formats too.
bool parse_int(std::string_view text, int& value) {
  return parse_int_field(text.data(), text.data() + text.size(), value);
}

bool parse_float(std::string_view text, float& value) {
  return parse_float_field(text.data(), text.data() + text.size(), value);
}

std::string format_float(float value) {
  char buffer[32];
  // For 0.1f, "%.6g" gives "0.1", which reads back equal, so the loop stops at 6 digits. Nine
  // significant digits are enough for any finite float.
  for (int digits = 6; digits <= 9; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
    float back = 0;
    if (parse_float(buffer, back) && back == value) break;
  }
  return buffer;
}

bool split_fields(std::string_view line, std::size_t count, std::vector<std::string_view>& fields) {
  fields.clear();
  // Each space ends one field, so two spaces in a row give an empty field.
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
