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
// The same for a report made once per record of a file (a vertex or a face index), whose
// numbers differ from one report to the next: while a fold is open, the reports of one
// format fold into one line whatever their numbers.
#if defined(__GNUC__)
__attribute__((format(printf, 2, 3)))
#endif
void report_counted(kelvo_interface* host, const char* format, ...);
// Appends `text` as it is (no format), in its place among the reports of an open fold.
void report_text(kelvo_interface* host, const char* text);

// While a fold is open (one user action: a command, a slider event, a tab or popup choice),
// reports are held back and shown when the outermost fold closes, one line each in the order
// they first came. A text reported more than once shows once; texts that differ (two files,
// two names) are each shown, so that the user learns every file that failed.
// The reports of one report_counted format show their first text followed by "… and N more",
// so that no reader floods the message output.
class report_fold {
 public:
  report_fold();
  ~report_fold();
  report_fold(const report_fold&) = delete;
  report_fold& operator=(const report_fold&) = delete;
};
