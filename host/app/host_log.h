// The host's message output as an ordered log: plain messages, message boxes with their
// answers, dialogs, and errors (misuse of the host, questions nobody scripted an answer to).
#pragma once

#include <deque>
#include <string>
#include <vector>

namespace kvh {

struct log_entry {
  enum kind_type { message, message_box, dialog, error, note };  // note: the host's own notices
  kind_type kind = message;
  std::string text;     // the message, box text, dialog title and items, or error
  bool asked = false;   // message box: it asked OK/Cancel; dialog: always true
  bool answer = false;  // the answer given: OK / confirmed
};

// One line for printing: "message: ...", "box: ...", "box? ... -> OK", "dialog ... -> ...",
// "error: ...", "host: ...".
std::string format_entry(const log_entry& e);

// A scripted answer to the next question: a message box (OK or Cancel) or a dialog
// (confirmed with the strings of its items in order, or cancelled).
struct scripted_answer {
  enum kind_type { message_box, dialog };
  kind_type kind = message_box;
  bool ok = true;
  std::vector<std::string> strings;
};

}  // namespace kvh
