// What every command of the session language works on: the host session with the plug-in's
// window open, the runner's folders and output, and the table the commands are listed in.
#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/session/host_session.h"

struct runner_options {
  std::string data_folder;  // the data folder the session's "folder" command picks by default
  std::string out_folder;   // where exports and pictures go
};

struct loaded_motion;  // what the `motion` command read (figure_motion.h)

// The session a command acts on and where it prints.
struct session_context {
  session_context(host_session& session, runner_options options, std::ostream& out);

  host_session& session;
  runner_options options;
  std::ostream& out;
  size_t printed_log = 0;  // host log entries already printed
  std::shared_ptr<loaded_motion> motion;  // the motion `frame` poses the figure in

  // Prints the host's messages logged since the last call.
  void print_new_messages();
  std::string resolve(const std::string& path) const;  // relative paths go under the out folder
};

// One command of the language: empty on success, else what was expected or what failed.
using command_fn = std::function<std::string(session_context&, const std::vector<std::string>&)>;
struct session_command {
  std::string usage;  // "click <id>"
  size_t min_args, max_args;
  command_fn run;
};
using command_table = std::map<std::string, session_command>;

// The parts of the command table, each defined beside the commands it holds.
command_table basic_commands();               // window, buttons, answers
void add_panel_commands(command_table& t);    // tabs, popups, slider rows, macro rows
void add_file_commands(command_table& t);     // settings files, targets, poses
void add_render_command(command_table& t);    // pictures of the scene
void add_export_commands(command_table& t);   // OBJ and glTF files of the scene
void add_motion_commands(command_table& t);   // a motion read, retargeted and played on the figure
