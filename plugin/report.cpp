/*
 * Formats printf-style text in two passes, first measuring it and then writing it into a buffer of
 * exactly that size, and returns it as a string or hands it to the host's message output.
 */
#include "plugin/report.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "plugin/kelvo/host_interfaces.h"

namespace {
std::string vformat(const char* format, va_list args) {
  va_list copy;
  // vsnprintf consumes the list it is given, so the measuring pass works on a copy and `args`
  // stays usable for the writing pass.
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  // A formatting error (negative) or an empty result gives an empty string, and no buffer is made.
  if (n <= 0) return std::string();
  std::vector<char> buffer(static_cast<size_t>(n) + 1);
  std::vsnprintf(buffer.data(), buffer.size(), format, args);
  return std::string(buffer.data(), static_cast<size_t>(n));
}
}  // namespace

std::string format_text(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string s = vformat(format, args);
  va_end(args);
  return s;
}

void report(kelvo_interface* host, const char* format, ...) {
  if (host == nullptr) return;
  va_list args;
  va_start(args, format);
  const std::string s = vformat(format, args);
  va_end(args);
  host->message(s.c_str());
}
