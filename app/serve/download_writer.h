// The studio's downloads: what each one writes and the session line that writes it, and
// the writing itself, only ever inside the real downloads/ folder of the files folder.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "host/scene/scene.h"

struct download_kind {
  const char* what;    // the page's name for it: "glb", "obj", "tvk", "png"
  const char* file;    // the file's name in downloads/
  const char* before;  // the session line that writes it: `before` + path + `after`
  const char* after;
  bool needs_figure;   // without a figure there is nothing to write (the plug-in's own save says why)
};

// The download the page names, or nullptr.
const download_kind* find_download(const std::string& what);

// Whether the scene holds a figure's mesh.
bool has_figure(kvh::host_scene* scene);

// Writes `kind` into downloads/ under `files_folder`: `run` performs a session line (empty
// answer when it succeeded) that writes into a fresh folder of the download's own under
// downloads/, whose files then take the place of those of the same names there, so a link
// of such a name is replaced and never written through. downloads/ itself must be a real
// folder. Empty on success, with the page's URL of the file in `url`; else what went wrong.
// `only`, when not empty, names the shape an export or picture is limited to ("@<key>").
std::string write_download(const std::filesystem::path& files_folder, const download_kind& kind, std::string& url,
                           const std::function<std::string(const std::string& line)>& run,
                           const std::string& only = std::string());
