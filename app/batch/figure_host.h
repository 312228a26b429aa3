// One host session with the plug-in's window open on a data folder, driven through the
// session language like a user (clicks, typed values, dialog answers), for the batch modes:
// load a settings file, save one, measure the figure from the host scene, export it.
#pragma once

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/session/session_runner.h"
#include "neutral/body_measurements.h"
#include "host/session/host_session.h"

namespace batch {

struct host_setup {
  std::string bundle_folder;            // the module's bundle folder
  std::string data_folder;              // the data folder the window is pointed at
  std::filesystem::path scratch_folder;  // the host's preferences and scratch files
  // Read the macro and detail target files when the data folder is scanned (the window's
  // "set" button before "new"), not on first use: a process that makes many figures, each
  // in a copy of itself, then reads them once instead of in every copy.
  bool read_targets_first = false;
};

class figure_host {
 public:
  explicit figure_host(host_setup setup);
  // Loads the module, opens and shows the window, chooses the data folder and builds the
  // default figure ("new"; "set" first when the targets are read first). Empty on success, else what failed.
  std::string open();

  // Runs one line of the session language; empty on success, else the problem.
  std::string act(const std::string& line);
  // The plug-in's own "load" and "save" commands, the file dialog answered with `file`.
  std::string load_settings(const std::filesystem::path& file);
  std::string save_settings(const std::filesystem::path& file);
  // The six lengths of the figure as it stands in the host scene (nothing truncated).
  // False when the scene holds no measurable figure.
  bool measure(body_measuring::values& lengths);
  // Writes the scene as "glb", "vrm", "obj" or "png" (front and side view); every file is
  // written under a temporary name and renamed into place. `posed`: the glb, vrm and obj
  // files carry the figure's pose (a picture always shows it). Empty on success.
  std::string export_figure(const std::string& kind, const std::filesystem::path& file, bool posed = false);
  // Converts the colour pictures of the scene's surfaces to PNG once, into this process's
  // cache of converted pictures, so that every copy of the process made afterwards for one
  // figure finds them converted instead of converting the same pictures again. Changes
  // nothing in the scene.
  void convert_pictures();

  // Messages the host showed since the last call (plug-in reports, message boxes) and the
  // host's errors, which a batch run treats as failures.
  std::vector<std::string> new_messages();
  std::vector<std::string> errors() { return session_->host().errors(); }

  host_session& session() { return *session_; }
  session_runner& runner() { return *runner_; }

 private:
  host_setup setup_;
  std::unique_ptr<host_session> session_;
  std::ostringstream printed_;  // what the runner prints; not shown in batch work
  std::unique_ptr<session_runner> runner_;
  std::size_t seen_log_ = 0;
};

// A path as one word of the session language.
std::string session_word(const std::filesystem::path& p);

}  // namespace batch
