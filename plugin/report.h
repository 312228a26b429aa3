// printf-style message texts for the host's message output and message box.
#pragma once

#include <string>

#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
std::string format_text(const char* format, ...);

class kelvo_interface;
// Formats and appends a line to the host's message output; does nothing without a host.
#if defined(__GNUC__)
__attribute__((format(printf, 2, 3)))
#endif
void report(kelvo_interface* host, const char* format, ...);
