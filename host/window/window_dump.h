// Text forms of the window service's records: a short description of a control for
// messages, and a listing of a window tree for debugging and the runner.
#pragma once

#include <string>

#include "host/window/window_records.h"

namespace kelvo_window {

// The kind in words: "push button", "popup menu", ...
std::string kind_label(control_kind kind);

// "push button 'new'", or for a created control its text or number: "push button \"<\"".
std::string describe(const kv::control_record& c);

// The value as the control shows it: a number field with its fraction digits (none for an
// integer field), a slider with up to three decimals.
std::string shown_value(const kv::control_record& c);

// One line per window and per control, children indented under their window:
//   window "Tavrik_a5" shown frame (10,10)-(412,188) layout (0,0)-(398,160)
//     push_button 'new' (2,2)-(27,16) "New" active shown
//     number 'high' (2,30)-(66,44) "Hight" value 170 cm read-only active hidden
std::string dump_window(const kv::window_record& w, int depth = 0);

}  // namespace kelvo_window
