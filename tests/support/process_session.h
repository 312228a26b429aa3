// One figure session for a whole benchmark or fuzz binary, made on first use and current on
// the thread that first asks for it (the binaries run their cases on one thread).
#pragma once

#include "targets/figure_session.h"

inline figure_session& process_session() {
  static figure_session session;
  static thread_local session_scope use(session);
  return session;
}
