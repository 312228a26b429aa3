/*
 * Resolves script paths against the out folder and prints host log entries not yet printed.
 */
#include "app/session/session_context.h"

#include <filesystem>
#include <ostream>

session_context::session_context(host_session& s, runner_options o, std::ostream& os)
    : session(s), options(std::move(o)), out(os) {}

std::string session_context::resolve(const std::string& path) const {
  std::filesystem::path p(path);
  // Absolute paths, or any path when no out folder is set, stay as given; "a.obj" with out folder
  // "out" becomes "out/a.obj".
  if (p.is_absolute() || options.out_folder.empty()) return p.string();
  return (std::filesystem::path(options.out_folder) / p).string();
}

void session_context::print_new_messages() {
  const auto& log = session.host().log();
  for (; printed_log < log.size(); ++printed_log) out << "  " << kvh::format_entry(log[printed_log]) << "\n";
  out.flush();
}
