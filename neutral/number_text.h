// Strict conversion of one text field to a number, as the target and settings readers need:
// the whole field must be the number, and anything else is a failure, never an exception.
// Neutral ground (neutral/): the host's readers and the plug-in's both use it; it includes
// nothing of either side.
#pragma once

#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <fast_float/fast_float.h>

// A decimal integer with an optional sign making up the whole field; false on anything
// else, overflow included.
bool parse_int_field(const char* first, const char* last, int& out);
// A decimal floating-point number with an optional sign and exponent making up the whole
// field; false on anything else. Infinite and not-a-number results are refused, also when
// written out ("inf", "nan") or reached by overflow, since they would ruin every vertex
// they touch.
bool parse_float_field(const char* first, const char* last, float& out);

// `v`, with a zero always positive: a value that is shown or written is never "-0" (a zero
// turned round, or "-0" typed or read from a file).
inline float without_minus_zero(float v) { return v == 0 ? 0.0f : v; }

namespace number_text_detail {
// A leading '+' is accepted once, as the stream-based conversion does; "+-1" is not.
inline const char* skip_plus(const char* first, const char* last) {
  if (first != last && *first == '+' && last - first > 1 && first[1] != '-' && first[1] != '+') return first + 1;
  return first;
}

// A short plain decimal, the way the data files write numbers ("-0.005000"): an optional
// '-', digits, optionally a point and more digits, seven digits in all at most, with no
// exponent. Such a number is an integer below 2^24 over a power of ten below 10^8, both
// exact in a float, so one float division gives the correctly rounded value, the value the
// general conversion gives. Null for anything else (the general conversion decides), and
// where float arithmetic may be carried out in a wider format.
inline const char* short_decimal(const char* first, const char* last, float& out) {
#if defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD == 0
  static constexpr float powers[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f};
  const char* p = first;
  const bool negative = p != last && *p == '-';
  if (negative) ++p;
  const auto digit = [&] { return p != last && static_cast<unsigned char>(*p - '0') < 10; };
  std::uint32_t w = 0;
  int digits = 0, fraction = 0;
  for (; digit() && digits < 8; ++p, ++digits) w = w * 10 + static_cast<std::uint32_t>(*p - '0');
  if (digits == 0) return nullptr;
  if (p != last && *p == '.') {
    ++p;
    for (; digit() && digits < 8; ++p, ++digits, ++fraction) w = w * 10 + static_cast<std::uint32_t>(*p - '0');
    if (fraction == 0) return nullptr;
  }
  if (digits > 7 || (p != last && (*p == 'e' || *p == 'E'))) return nullptr;
  const float v = static_cast<float>(w) / powers[fraction];
  out = negative ? -v : v;
  return p;
#else
  (void)first;
  (void)last;
  (void)out;
  return nullptr;
#endif
}
}  // namespace number_text_detail

// The same conversions of the number at the start of [first, last), for readers that find a
// field's end from the number: one past the last character taken, or null when nothing
// converts. The field was whole when its end follows. Inline: the readers of large files
// call them for every field.
inline const char* parse_int_prefix(const char* first, const char* last, int& out) {
  first = number_text_detail::skip_plus(first, last);
  if (first == last) return nullptr;
  // Up to nine plain digits cannot overflow: the common case, converted here directly.
  const char* p = first;
  int v = 0;
  while (p != last && p - first < 9 && static_cast<unsigned char>(*p - '0') < 10) v = v * 10 + (*p++ - '0');
  if (p != first && (p == last || static_cast<unsigned char>(*p - '0') >= 10)) {
    out = v;
    return p;
  }
  const auto r = std::from_chars(first, last, v);
  if (r.ec != std::errc()) return nullptr;
  out = v;
  return r.ptr;
}

inline const char* parse_float_prefix(const char* first, const char* last, float& out) {
  first = number_text_detail::skip_plus(first, last);
  if (first == last) return nullptr;
  if (const char* q = number_text_detail::short_decimal(first, last, out)) return q;
  float v = 0;
  const auto r = fast_float::from_chars(first, last, v);
  if (r.ec != std::errc() || !std::isfinite(v)) return nullptr;
  out = v;
  return r.ptr;
}

inline const char* parse_prefix(const char* first, const char* last, int& out) {
  return parse_int_prefix(first, last, out);
}
inline const char* parse_prefix(const char* first, const char* last, float& out) {
  return parse_float_prefix(first, last, out);
}

// Membership in a set of characters below 64 given as a bit mask (the field separators of
// the readers): one shift and mask per character.
template <unsigned long long bits>
struct char_in_set {
  bool operator()(char c) const {
    const auto u = static_cast<unsigned char>(c);
    return u < 64 && ((bits >> u) & 1u) != 0;
  }
};
// Blank, tab, line feed and carriage return: what separates the fields of a data file's line.
constexpr unsigned long long blank_chars = (1ull << ' ') | (1ull << '\t') | (1ull << '\n') | (1ull << '\r');

// Converts the field that starts at `p` (it ends before the first character for which
// `is_separator` holds, or at `end`) from the field's start, without finding its end first:
// true with `out` set when the number makes up the whole field. `p` moves past the field
// either way.
template <typename T, typename Separator>
bool take_field(const char*& p, const char* end, Separator is_separator, T& out) {
  T v{};
  const char* q = parse_prefix(p, end, v);
  if (q != nullptr && (q == end || is_separator(*q))) {
    p = q;
    out = v;
    return true;
  }
  while (p != end && !is_separator(*p)) ++p;
  return false;
}
