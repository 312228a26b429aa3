// Dragging a slider row's knob the way a user does, through the host's window driver and
// mouse trackers: the pointer path is computed from the host slider's pixel arithmetic.
#pragma once

#include <string>

#include "host/session/host_session.h"

// Presses 3 pixels inside the knob of the host slider `slider` (in the draggable slider's
// child window `slider_window`), moves in `moves` equal steps to the pixel of `target`, then
// lets go. Empty on success, else what went wrong (the press did not grab the knob, the host
// refused a move).
std::string drag_slider(host_session& session, window_interface& slider_window, kv::control_handle slider,
                        double target, int moves);
