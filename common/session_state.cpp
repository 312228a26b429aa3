#include "common/session_state.h"

#include <cstdio>
#include <cstdlib>

namespace {
// One per thread: the studio and the batch runner may run figures on several threads.
thread_local session_state* current = nullptr;
}  // namespace

session_state& current_state() {
  if (current == nullptr) {
    std::fputs("tavrik: no figure session is current on this thread\n", stderr);
    std::abort();
  }
  return *current;
}

session_state* exchange_current_state(session_state* s) {
  session_state* previous = current;
  current = s;
  return previous;
}
