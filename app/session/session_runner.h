// Runs session scripts: one user action per line (click a button, drag a slider, answer a
// dialog, export the figure ...) against a host session with the plug-in's window open.
#pragma once

#include <iosfwd>
#include <string>

#include "app/session/session_context.h"

class session_runner : public session_context {
 public:
  session_runner(host_session& session, runner_options options, std::ostream& out);

  // Runs every line of `in`; stops at the first bad line or failed action. The result is
  // empty on success, else "line N: what was expected" or "line N: what failed".
  std::string run(std::istream& in, bool interactive);
  // Runs one line (without its number): empty on success, else the problem.
  std::string execute(const std::string& line);

  // Every command of the language, by its first word.
  static const command_table& commands();
};
