#include "targets/figure_session.h"

// Every session is a figure session: session_state cannot be made on its own.
figure_session& current_session() { return static_cast<figure_session&>(current_state()); }
