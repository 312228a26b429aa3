// Exact decimal arithmetic for the number reader's tests: whether a float is the one nearest
// to a decimal text (ties to the even one), decided with integers, and the exact decimal
// texts of the points halfway between two floats, where rounding is hardest.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace targets_test {

// A non-negative integer of any size: base 2^32 digits, least significant first.
class big_number {
 public:
  explicit big_number(std::uint64_t v = 0) {
    for (; v != 0; v >>= 32) digits_.push_back(static_cast<std::uint32_t>(v));
  }
  // From decimal digits.
  static big_number of_digits(const std::string& text) {
    big_number b;
    for (char c : text) b.multiply(10).add(static_cast<std::uint32_t>(c - '0'));
    return b;
  }
  big_number& multiply(std::uint32_t m) {
    std::uint64_t carry = 0;
    for (std::uint32_t& d : digits_) {
      const std::uint64_t t = static_cast<std::uint64_t>(d) * m + carry;
      d = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    if (carry != 0) digits_.push_back(static_cast<std::uint32_t>(carry));
    trim();
    return *this;
  }
  big_number& add(std::uint32_t a) {
    std::uint64_t carry = a;
    for (size_t i = 0; carry != 0; ++i) {
      if (i == digits_.size()) digits_.push_back(0);
      const std::uint64_t t = static_cast<std::uint64_t>(digits_[i]) + carry;
      digits_[i] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    return *this;
  }
  // Times base^n.
  big_number& multiply_power(std::uint32_t base, int n) {
    if (base == 2) {
      for (; n >= 31; n -= 31) multiply(1u << 31);
      return n > 0 ? multiply(1u << n) : *this;
    }
    for (; n > 0; --n) multiply(base);
    return *this;
  }
  // -1, 0 or 1 as this is less than, equal to or greater than `o`.
  int compare(const big_number& o) const {
    if (digits_.size() != o.digits_.size()) return digits_.size() < o.digits_.size() ? -1 : 1;
    for (size_t i = digits_.size(); i-- > 0;)
      if (digits_[i] != o.digits_[i]) return digits_[i] < o.digits_[i] ? -1 : 1;
    return 0;
  }
  std::string decimal() const {
    std::vector<std::uint32_t> rest = digits_;
    std::string text;
    while (!rest.empty()) {
      std::uint64_t remainder = 0;
      for (size_t i = rest.size(); i-- > 0;) {
        const std::uint64_t t = (remainder << 32) | rest[i];
        rest[i] = static_cast<std::uint32_t>(t / 10);
        remainder = t % 10;
      }
      text.insert(text.begin(), static_cast<char>('0' + remainder));
      while (!rest.empty() && rest.back() == 0) rest.pop_back();
    }
    return text.empty() ? "0" : text;
  }

 private:
  void trim() {
    while (!digits_.empty() && digits_.back() == 0) digits_.pop_back();
  }
  std::vector<std::uint32_t> digits_;
};

// A decimal number exactly: digits × 10^exponent, and its sign.
struct exact_decimal {
  bool negative = false;
  std::string digits;  // without sign, point or exponent
  int exponent = 0;
};

// Reads a decimal text in the syntax the reader accepts: sign, digits with an optional
// point, optional exponent. False when it is not one.
inline bool read_decimal(const std::string& text, exact_decimal& out) {
  out = exact_decimal();
  size_t p = 0;
  if (p < text.size() && (text[p] == '-' || text[p] == '+')) out.negative = text[p++] == '-';
  bool point = false;
  for (; p < text.size(); ++p) {
    const char c = text[p];
    if (c >= '0' && c <= '9') {
      out.digits += c;
      out.exponent -= point ? 1 : 0;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (out.digits.empty()) return false;
  if (p < text.size() && (text[p] == 'e' || text[p] == 'E')) {
    const std::string e = text.substr(p + 1);
    size_t used = 0;
    try {
      out.exponent += std::stoi(e, &used);
    } catch (...) {
      return false;
    }
    p += 1 + used;
  }
  return p == text.size();
}

// A non-negative dyadic number: m × 2^q.
struct dyadic {
  std::uint64_t m = 0;
  int q = 0;
};

inline dyadic dyadic_of(float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  const int e = static_cast<int>((bits >> 23) & 0xff);
  const std::uint32_t fraction = bits & 0x7fffff;
  if (e == 0) return {fraction, -149};
  return {fraction | 0x800000u, e - 150};
}

// Halfway between two non-negative floats next to each other (`b` may be infinite: then the
// float that would follow the largest, 2^128).
inline dyadic halfway(float a, float b) {
  const dyadic x = dyadic_of(a);
  const dyadic y = std::isinf(b) ? dyadic{1, 128} : dyadic_of(b);
  const int q = std::min(x.q, y.q);
  return {(x.m << (x.q - q)) + (y.m << (y.q - q)), q - 1};
}

// Compares |d| with h exactly: -1, 0 or 1.
inline int compare(const exact_decimal& d, const dyadic& h) {
  big_number left = big_number::of_digits(d.digits), right(h.m);
  // d × 5^e × 2^e against m × 2^q, the fives on the side where they are a whole number.
  if (d.exponent >= 0)
    left.multiply_power(5, d.exponent);
  else
    right.multiply_power(5, -d.exponent);
  const int twos = std::min(d.exponent, h.q);
  left.multiply_power(2, d.exponent - twos);
  right.multiply_power(2, h.q - twos);
  return left.compare(right);
}

// Whether `f` is the float nearest to `d` (of two equally near, the one with an even last
// bit), sign included. Decimals whose nearest float would be infinite have none.
inline bool is_nearest_float(const exact_decimal& d, float f) {
  if (!std::isfinite(f) || std::signbit(f) != d.negative) return false;
  const float a = std::fabs(f);
  std::uint32_t bits;
  std::memcpy(&bits, &a, sizeof bits);
  const bool even = (bits & 1) == 0;
  const int above = compare(d, halfway(a, std::nextafter(a, std::numeric_limits<float>::infinity())));
  if (above > 0 || (above == 0 && !even)) return false;
  if (a == 0) return true;
  const int below = compare(d, halfway(std::nextafter(a, 0.0f), a));
  return below > 0 || (below == 0 && even);
}

// The exact decimal text of the point halfway between two non-negative floats next to each
// other, as digits and an exponent ("<digits>e<exponent>").
inline exact_decimal halfway_decimal(float a, float b) {
  const dyadic h = halfway(a, b);
  big_number n(h.m);
  exact_decimal d;
  if (h.q >= 0) {
    n.multiply_power(2, h.q);
  } else {  // m / 2^k = m × 5^k / 10^k
    n.multiply_power(5, -h.q);
    d.exponent = h.q;
  }
  d.digits = n.decimal();
  return d;
}

}  // namespace targets_test
