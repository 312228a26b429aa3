#include "targets/settings_line.h"

#include <string>

#include "common/report.h"

void write_setting(text_stream_interface& stream, const char* key, float value) {
  std::string number = format_text("%f", static_cast<double>(value));
  // A value that rounds to zero at six decimals (-0, or a tiny negative one) is written as 0:
  // "-0.000000" would read back as a zero of the other sign.
  if (number[0] == '-' && number.find_first_not_of("0.", 1) == std::string::npos) number.erase(0, 1);
  stream.write(format_text("%s %s", key, number.c_str()).c_str()).end_line();
}
