// One "%s %f" line of the morph settings file: a key or name, a blank and the value with
// six decimals.
#pragma once

#include "kelvo/host_interfaces.h"

void write_setting(text_stream_interface& stream, const char* key, float value);
