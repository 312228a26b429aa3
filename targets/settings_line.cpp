#include "targets/settings_line.h"

#include "neutral/number_text.h"
#include "plugin/common/report.h"

void write_setting(text_stream_interface& stream, const char* key, float value) {
  stream.write(format_text("%s %f", key, static_cast<double>(without_minus_zero(value))).c_str()).end_line();
}
