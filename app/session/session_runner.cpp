/*
 * Turns script lines into commands: run reads and trims each line and hands it to execute, which
 * splits it into words, finds the command in the shared table, checks the argument count, runs it
 * and prints the host messages logged meanwhile.
 */
#include "app/session/session_runner.h"

#include <istream>
#include <ostream>
#include <utility>

#include "app/session/session_words.h"

session_runner::session_runner(host_session& s, runner_options o, std::ostream& os)
    : session_context(s, std::move(o), os) {}

const command_table& session_runner::commands() {
  // Built once, on first use, and shared by every runner.
  static const command_table table = [] {
    command_table t = basic_commands();
    add_panel_commands(t);
    add_file_commands(t);
    add_render_command(t);
    add_export_commands(t);
    add_motion_commands(t);
    return t;
  }();
  return table;
}

std::string session_runner::execute(const std::string& line) {
  std::string error;
  const std::vector<std::string> words = split_words(line, error);
  if (!error.empty()) return "expected " + error;
  if (words.empty()) return "";
  const auto& table = commands();
  const auto it = table.find(words[0]);
  if (it == table.end()) {
    std::string names;
    // The message lists every known name, in the map's sorted order.
    for (const auto& c : table) names += (names.empty() ? "" : ", ") + c.first;
    return "unknown command '" + words[0] + "'; expected one of: " + names;
  }
  const std::vector<std::string> args(words.begin() + 1, words.end());
  if (args.size() < it->second.min_args || args.size() > it->second.max_args)
    return "expected: " + it->second.usage;
  std::string result = it->second.run(*this, args);
  // Host messages are printed after a failed command too, before its error is returned.
  print_new_messages();
  return result;
}

std::string session_runner::run(std::istream& in, bool interactive) {
  std::string line;
  size_t number = 0;
  if (interactive) out << "> " << std::flush;
  while (std::getline(in, line)) {
    ++number;
    std::string trimmed = line;
    while (!trimmed.empty() && (trimmed.back() == '\r' || trimmed.back() == ' ')) trimmed.pop_back();
    if (!interactive && !trimmed.empty() && trimmed[0] != '#') out << "[" << number << "] " << trimmed << "\n";
    const std::string problem = execute(trimmed);
    if (!problem.empty()) {
      const std::string where = "line " + std::to_string(number) + ": " + problem;
      // A script stops at its first problem; an interactive session prints it and reads on.
      if (!interactive) return where;
      out << where << "\n";
    }
    if (trimmed == "quit") break;
    if (interactive) out << "> " << std::flush;
  }
  return "";
}
