/*
 * Lists motion files in the data, files and motions folders and loads one. load_motion checks the
 * chosen name, runs the session's "motion" line and reads the frame count and rate from what it
 * printed. It then writes the motion out as a per-page .glb download and returns its address with
 * them.
 */
#include "app/serve/studio_motion.h"

#include <cstdio>

#include "app/serve/confined_path.h"
#include "app/serve/dialog_entries.h"
#include "app/serve/download_writer.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// The order here is the order of sources in the file list.
const char* const sources[] = {"data", "files", "motions"};

bool motion_extension(const fs::path& file) {
  std::string ext = file.extension().string();
  // Extensions are compared after ASCII lower-casing, so "Walk.BVH" counts.
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return ext == ".bvh" || ext == ".vrma";
}

}  // namespace

fs::path motion_root(const motion_folders& folders, const std::string& source) {
  if (source == "data") return folders.data;
  if (source == "files") return folders.files;
  if (source == "motions") return folders.motions;
  return {};
}

json motion_file_list(const motion_folders& folders) {
  json files = json::array();
  for (const char* source : sources) {
    const fs::path root = motion_root(folders, source);
    if (root.empty()) continue;
    // Entries marked as folders are left out, so only files are listed, each with its source word.
    for (const json& entry : dialog_entries(root, false, {"bvh", "vrma"}))
      if (!entry.value("folder", false)) files.push_back({{"source", source}, {"name", entry.value("name", "")}});
  }
  return {{"type", "motion-files"}, {"files", std::move(files)}};
}

bool read_motion_summary(const std::string& printed, int& frames, double& fps) {
  const std::size_t at = printed.find("motion: ");
  if (at == std::string::npos) return false;
  // Reads from the first "motion: ": "motion: 120 frames at 30 fps" gives 120 and 30, and both
  // must be positive.
  return std::sscanf(printed.c_str() + at, "motion: %d frames at %lf fps", &frames, &fps) == 2 && frames > 0 && fps > 0;
}

std::string load_motion(const motion_folders& folders, const motion_choice& choice, const std::string& only, int page,
                        const motion_line_runner& run, loaded_motion_glb& out) {
  const fs::path root = motion_root(folders, choice.source);
  if (root.empty()) return "there is no motions folder \"" + choice.source + "\"";
  if (!motion_extension(choice.name)) return "\"" + choice.name + "\" is no motion file (.bvh or .vrma)";
  // The session line takes the path as one quoted word.
  if (choice.name.find_first_of("\"\n\r") != std::string::npos) return "a motion file's name may not hold '\"' or line ends";
  std::string error;
  const fs::path file = confined_path(root, choice.name, error);
  if (!error.empty()) return error;
  if (!fs::is_regular_file(file)) return "there is no motion file \"" + choice.name + "\"";
  // For example: motion "/srv/data/walk.bvh" in-place fps 29.97. %.6g keeps at most six
  // significant digits of the rate.
  std::string line = "motion \"" + file.string() + "\"";
  if (choice.in_place) line += " in-place";
  if (choice.fps > 0) {
    char rate[32];
    std::snprintf(rate, sizeof rate, " fps %.6g", choice.fps);
    line += rate;
  }
  std::string printed;
  if (std::string problem = run(line, printed); !problem.empty()) return problem;
  loaded_motion_glb loaded;
  if (!read_motion_summary(printed, loaded.frames, loaded.fps)) return "the motion was read but its frames were not told";
  // The name holds the page number, e.g. "motion-3.glb", so each page writes its own file.
  const std::string name = "motion-" + std::to_string(page) + ".glb";
  const download_kind kind{"motion", name.c_str(), "export glb ", " motion no-textures", true};
  std::string ignored;
  if (std::string problem = write_download(
          folders.files, kind, loaded.url, [&run, &ignored](const std::string& l) { return run(l, ignored); }, only);
      !problem.empty())
    return problem;
  // out is set only when every step has succeeded; on any error it is left as it was.
  out = loaded;
  return "";
}
