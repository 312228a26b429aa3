// The motions the studio plays: the motion files a page may choose (inside the data folder,
// the files folder and the motions folder the studio was started with), and a motion loaded
// onto the figure being edited through the session language, written as an animated glb.
#pragma once

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

struct motion_folders {
  std::filesystem::path data;     // "data": the --data folder
  std::filesystem::path files;    // "files": the --out folder (uploaded motions go to its motions/)
  std::filesystem::path motions;  // "motions": the --motions folder; empty when none was given
};

// The folder a page's source name stands for; empty for an unknown source or a motions
// folder the studio was not given.
std::filesystem::path motion_root(const motion_folders& folders, const std::string& source);

// The message listing the motion files: {"type":"motion-files","files":[{"source","name"}]},
// names relative to their folder, .bvh and .vrma files only, hidden names and links left out.
nlohmann::json motion_file_list(const motion_folders& folders);

struct motion_choice {
  std::string source;  // "data", "files" or "motions"
  std::string name;    // relative to that folder
  bool in_place = false;
  double fps = 0;      // 0: the motion's own rate
};

struct loaded_motion_glb {
  std::string url;  // where the page fetches the animated glb
  int frames = 0;
  double fps = 0;
};

// A session line and what it printed; empty problem on success.
using motion_line_runner = std::function<std::string(const std::string& line, std::string& printed)>;

// Reads the chosen file with the session's `motion` (inside its folder only), then writes the
// figure with the motion as an animated glb (`export glb ... motion`) into downloads/ of the
// files folder, named after the page so two pages never share one. `only` names the figure
// being edited ("@<key>"). Empty on success; else one message, and the figure is left as it was.
std::string load_motion(const motion_folders& folders, const motion_choice& choice, const std::string& only, int page,
                        const motion_line_runner& run, loaded_motion_glb& out);

// The frame count and rate the `motion` line printed ("motion: N frames at F fps"); false
// when it printed none.
bool read_motion_summary(const std::string& printed, int& frames, double& fps);
