/*
 * Formats one log entry as a printable line, with a prefix chosen by its kind.
 */
#include "host_log.h"

namespace kvh {

std::string format_entry(const log_entry& e) {
  switch (e.kind) {
    case log_entry::message: return "message: " + e.text;
    case log_entry::message_box:
      if (!e.asked) return "box: " + e.text;
      return "box? " + e.text + " -> " + (e.answer ? "OK" : "Cancel");
    case log_entry::dialog: return "dialog " + e.text + " -> " + (e.answer ? "confirmed" : "cancelled");
    case log_entry::note: return "host: " + e.text;
    // Errors, and any value outside the enum, fall through to the "error: " line after the switch.
    case log_entry::error: break;
  }
  return "error: " + e.text;
}

}  // namespace kvh
