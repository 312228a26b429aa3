// Strict number fields for the host's own text formats: a field must be a whole number
// in the C locale and nothing else, so that malformed files are caught, not half-read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kvh {

bool parse_int(std::string_view text, int& value);
bool parse_float(std::string_view text, float& value);  // finite values only
// Shortest text that reads back as the same float.
std::string format_float(float value);
// Splits `line` at single spaces into `count` fields; the last field takes the rest of the
// line (which may be empty or hold spaces). False when there are fewer fields.
bool split_fields(std::string_view line, std::size_t count, std::vector<std::string_view>& fields);

}  // namespace kvh
