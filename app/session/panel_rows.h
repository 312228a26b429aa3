// The slider rows of the plug-in's main window as the host sees them, found by the names a
// session uses, and dragged the way a user does (press on the knob, moves, release).
#pragma once

#include <string>
#include <vector>

#include "host/session/host_session.h"

// The macro rows' names, in the order the window creates them.
extern const char* const macro_row_names[5];

// The parts of one slider row.
struct row_parts {
  window_interface* slider_window = nullptr;  // the draggable slider's child window
  kv::control_handle slider = nullptr;        // the host slider inside it
  kv::control_handle number = nullptr;
  kv::control_handle title = nullptr;
  kv::control_handle buttons[3] = {nullptr, nullptr, nullptr};  // "<", ">", "R"
};

// The controls the plug-in created on window `w` (not the layout's), in creation order.
std::vector<kv::control_handle> created(window_driver& d, window_interface& w, control_kind kind);

// Every slider row of the main window, in creation order: the five macro rows first, then
// the pool's category rows.
std::vector<row_parts> all_rows(host_session& session);

// Finds a row by "gender" ... "height", "row:<k>" (the k-th category row), or the title
// text of a shown category row. Empty on success, else why no row was found.
std::string find_row(host_session& session, const std::string& name, row_parts& out);

// Presses 3 pixels inside the knob of the row's host slider, moves in `moves` equal steps to
// the pixel of `target`, then lets go; the host says where the knob stands.
// Empty on success, else what went wrong (the press did not grab the knob, the host refused
// a move).
std::string drag_slider(host_session& session, const row_parts& row, double target, int moves);
