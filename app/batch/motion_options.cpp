/*
 * Declares the motion options on a CLI11 app, bound to this struct's fields, and rebuilds the
 * given values as the words parse_motion_words reads, so the command-line motion goes through that
 * word parser. reading_options_given tells whether any option other than --motion was given.
 */
#include "app/batch/motion_options.h"

#include <CLI/CLI.hpp>

#include <filesystem>

namespace fs = std::filesystem;

namespace batch {

namespace {
// reading_options_given only sees the options named here: every option add_to declares besides
// --motion.
const char* const reading_options[] = {"--unit", "--up", "--map", "--in-place", "--frames", "--fps"};
}

void motion_options::add_to(CLI::App& app, bool required) {
  CLI::Option* motion = app.add_option("--motion", file, "the motion: a BVH or VRMA file");
  // Unless the caller requires it, --motion may be left out.
  if (required) motion->required();
  app.add_option("--unit", unit, "metres per unit of a BVH file (default 0.01)");
  app.add_option("--up", up, "a BVH file's up axis: y or z")->check(CLI::IsMember({"y", "z"}));
  app.add_option("--map", map, "a JSON file naming the humanoid bone of each of the motion's bones");
  app.add_flag("--in-place", in_place, "no travel across the floor");
  app.add_option("--frames", frames, "the motion's frames used, A:B (both included)");
  app.add_option("--fps", fps, "frames per second of the motion as played (default: the motion's own)");
}

bool motion_options::reading_options_given(const CLI::App& app) const {
  for (const char* name : reading_options)
    if (app.count(name) > 0) return true;
  return false;
}

std::string motion_options::request(motion_request& out) const {
  // Paths are made absolute, and unit and up are always passed. map, in-place, frames and fps are
  // added only when set, with an fps of 0 meaning the motion's own rate.
  std::vector<std::string> words{fs::absolute(file).string(), "unit", std::to_string(unit), "up", up};
  if (!map.empty()) words.insert(words.end(), {"map", fs::absolute(map).string()});
  if (in_place) words.push_back("in-place");
  if (!frames.empty()) words.insert(words.end(), {"frames", frames});
  if (fps != 0) words.insert(words.end(), {"fps", std::to_string(fps)});
  if (std::string problem = parse_motion_words(words, out); !problem.empty()) return problem;
  // Returns an empty string on success. The check uses the parsed out.file, but the message shows
  // the path as typed.
  if (!fs::is_regular_file(out.file)) return "cannot read the motion file " + file;
  return "";
}

}  // namespace batch
