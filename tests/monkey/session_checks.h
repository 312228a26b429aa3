// The host's invariants after any user action on the plug-in's window: scene brackets
// paired, the window not left busy, every vertex, joint centre and measurement finite, every
// control in a possible state, and every question answered. Used by the random session and
// by the fuzz target of the session language.
#pragma once

#include <string>

class host_session;
class tavrik_window;

struct session_check_options {
  bool answers = true;  // every question had its scripted answer and none is left over
};

// Empty when all hold, else what broke (one line per problem).
std::string check_session(host_session& session, tavrik_window& window, session_check_options options = {});
