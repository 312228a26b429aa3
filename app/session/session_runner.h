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
command_table basic_commands();               // window, buttons, answers
void add_panel_commands(command_table& t);    // tabs, popups, slider rows, macro rows
void add_file_commands(command_table& t);     // settings files, targets, poses
void add_render_command(command_table& t);    // pictures of the scene
void add_export_commands(command_table& t);   // OBJ and glTF files of the scene

// Clicks `button` ("save", "load", "make-target") with the file dialog answered by `file` and,
// when a file `final_path` exists, the "over write?" question answered by `overwrite` ("ok"
// or "cancel"). Empty on success, else why the click failed or which answers were not asked for.
std::string click_with_file(session_runner& r, const std::string& button, const std::string& file,
                            const std::string& final_path, const std::string& overwrite);
// Reopens a figure from a glTF file this runner exported: the settings kept in it are loaded
// through the window's "load". Empty on success, else why not.
std::string load_exported_figure(session_runner& r, const std::string& glb);

// Splits a line into words; double quotes group words, "#" starts a comment.
std::vector<std::string> split_words(const std::string& line, std::string& error);
// A finite decimal number making up the whole word, by the project's one number reader.
bool parse_number(const std::string& text, double& value);
// A key code: a decimal integer, or hexadecimal after "0x".
bool parse_key_code(const std::string& text, int& key);
// A number making up the whole word that fits an int; its fraction is dropped.
bool parse_int(const std::string& text, int& value);
