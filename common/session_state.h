// What one figure session knows below the figure itself: the host it talks to, the data
// folder and its flags, the window's smallest size and the symmetry switch.
// The session of the host call running on this thread is the current one (current_state).
#pragma once

#include <string>

#include "kelvo/host_interfaces.h"

class session_state {
 public:
  kelvo_interface* xkelvo = nullptr;  // the host of this session's window

  std::string file_path;     // the chosen install folder; empty when none
  std::string targets_path;  // file_path / "data" / "targets"
  bool path_valid = false;

  bool preload_flag = false;
  bool nopose_flag = false;
  bool usexml_flag = false;
  bool view_edges_flag = false;
  bool make_head_scale_flag = false;
  bool use_ball_joint_flag = false;
  bool no_attention_flag = false;
  int select_shape_flag = 0;

  kv::point_class Window_Size{402, 0};  // smallest client size of the main window
  bool side_sync = false;               // symmetry mode of the detail sliders

  session_state(const session_state&) = delete;
  session_state& operator=(const session_state&) = delete;

 protected:
  // Only a whole figure session is made; current_session() relies on it.
  session_state() = default;
  ~session_state() = default;
};

// The session the host's call on this thread works on. The host calls in through the
// window's events, each of which makes its window's session current for its duration
// (see session_scope), so code with no window at hand reaches it here, the way an
// immediate-mode interface keeps its current context. Stops the process with a message
// when no session is current: that is a missing scope, a programming error.
session_state& current_state();
// Makes `s` (may be null) current on this thread and returns the one it replaces.
session_state* exchange_current_state(session_state* s);
