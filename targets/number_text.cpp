/*
 * Wraps std::from_chars and fast_float::from_chars, so numbers convert without locale or
 * exceptions. The prefix forms report where a number ends, and the field forms require that end to
 * be last. Out stays untouched on any failure.
 */
#include "targets/number_text.h"

#include <charconv>
#include <cmath>
#include <fast_float/fast_float.h>

namespace {
// A leading '+' is accepted once, as the stream-based conversion does; "+-1" is not.
const char* skip_plus(const char* first, const char* last) {
  // from_chars takes no '+', so one is skipped here. A lone "+", "++1" or "+-1" is left in place
  // and then fails.
  if (first != last && *first == '+' && last - first > 1 && first[1] != '-' && first[1] != '+') return first + 1;
  return first;
}
}  // namespace

const char* parse_int_prefix(const char* first, const char* last, int& out) {
  first = skip_plus(first, last);
  if (first == last) return nullptr;
  int v = 0;
  const auto r = std::from_chars(first, last, v);
  if (r.ec != std::errc()) return nullptr;
  out = v;
  return r.ptr;
}

const char* parse_float_prefix(const char* first, const char* last, float& out) {
  first = skip_plus(first, last);
  if (first == last) return nullptr;
  float v = 0;
  const auto r = fast_float::from_chars(first, last, v);
  // isfinite turns away "inf", "nan" and any value that came out infinite.
  if (r.ec != std::errc() || !std::isfinite(v)) return nullptr;
  out = v;
  return r.ptr;
}

bool parse_int_field(const char* first, const char* last, int& out) {
  int v = 0;
  if (first == last || parse_int_prefix(first, last, v) != last) return false;
  out = v;
  return true;
}

bool parse_float_field(const char* first, const char* last, float& out) {
  float v = 0;
  // "1.5x" fails here because the prefix stops at 'x' rather than at last.
  if (first == last || parse_float_prefix(first, last, v) != last) return false;
  out = v;
  return true;
}
