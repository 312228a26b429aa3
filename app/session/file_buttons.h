// The window's buttons that ask for a file (save, load, make target), clicked with the file
// dialog and the "over write?" question answered as a user would; and the figure's settings
// taken out through "Save" and put back through "Load" for a glTF file that carries them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/session/session_context.h"

// Clicks `button` ("save", "load", "make-target") with the file dialog answered by `file` and,
// when a file `final_path` exists, the "over write?" question answered by `overwrite` ("ok"
// or "cancel"). Empty on success, else why the click failed or which answers were not asked for.
std::string click_with_file(session_context& r, const std::string& button, const std::string& file,
                            const std::string& final_path, const std::string& overwrite);

// The figure's settings as the plug-in saves them ("Save" answered with a file in a scratch
// folder): the settings file and its pose file as (name, text), to travel inside an export.
std::string capture_settings(session_context& r, std::vector<std::pair<std::string, std::string>>& files);

// Reopens a figure from a glTF file this runner exported: the settings kept in it are loaded
// through the window's "load". Empty on success, else why not.
std::string load_exported_figure(session_context& r, const std::string& glb);
