// Strict conversion of one text field to a number, as the target and settings readers need:
// the whole field must be the number, and anything else is a failure, never an exception.
#pragma once

#include <cstddef>

// A decimal integer with an optional sign making up the whole field; false on anything
// else, overflow included.
bool parse_int_field(const char* first, const char* last, int& out);
// A decimal floating-point number with an optional sign and exponent making up the whole
// field; false on anything else. Infinite and not-a-number results are refused, also when
// written out ("inf", "nan") or reached by overflow, since they would ruin every vertex
// they touch.
bool parse_float_field(const char* first, const char* last, float& out);

// The same conversions of the number at the start of [first, last), for readers that find a
// field's end from the number: one past the last character taken, or null when nothing
// converts. The field was whole when its end follows.
const char* parse_int_prefix(const char* first, const char* last, int& out);
const char* parse_float_prefix(const char* first, const char* last, float& out);
