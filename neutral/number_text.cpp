/*
 * Both fields take the whole text only: the prefix parser must succeed and stop exactly at last,
 * and out changes only then.
 */
#include "neutral/number_text.h"

bool parse_int_field(const char* first, const char* last, int& out) {
  int v = 0;
  if (first == last || parse_int_prefix(first, last, v) != last) return false;
  out = v;
  return true;
}

bool parse_float_field(const char* first, const char* last, float& out) {
  float v = 0;
  if (first == last || parse_float_prefix(first, last, v) != last) return false;
  out = v;
  return true;
}
