// Runs session scripts: one user action per line (click a button, drag a slider, answer a
// dialog, export the figure ...) against a host session with the plug-in's window open.
#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "host/session/host_session.h"

struct runner_options {
  std::string data_folder;  // the data folder the session's "folder" command picks by default
  std::string out_folder;   // where exports and pictures go
};

class session_runner {
 public:
  session_runner(host_session& session, runner_options options, std::ostream& out);

  // Runs every line of `in`; stops at the first bad line or failed action. The result is
  // empty on success, else "line N: what was expected" or "line N: what failed".
  std::string run(std::istream& in, bool interactive);
  // Runs one line (without its number): empty on success, else the problem.
  std::string execute(const std::string& line);

  using command_fn = std::function<std::string(session_runner&, const std::vector<std::string>&)>;
  struct command {
    std::string usage;  // "click <id>"
    size_t min_args, max_args;
    command_fn run;
  };
  static const std::map<std::string, command>& commands();

  host_session& session;
  runner_options options;
  std::ostream& out;
  size_t printed_log = 0;  // host log entries already printed

  void print_new_messages();
  std::string resolve(const std::string& path) const;  // relative paths go under the out folder
};

// The parts of the command table, each kept beside the commands it holds.
using command_table = std::map<std::string, session_runner::command>;
command_table basic_commands();               // window, buttons, answers, export
void add_panel_commands(command_table& t);    // tabs, popups, slider rows, macro rows
void add_file_commands(command_table& t);     // settings files, targets, poses
void add_render_command(command_table& t);    // pictures of the scene

// Splits a line into words; double quotes group words, "#" starts a comment.
std::vector<std::string> split_words(const std::string& line, std::string& error);
// A finite decimal number making up the whole word.
bool parse_number(const std::string& text, double& value);
// A number making up the whole word that fits an int; its fraction is dropped.
bool parse_int(const std::string& text, int& value);
