// The session language's motions: `motion FILE ...` reads a motion, maps its bones to the
// humanoid and retargets it onto the figure being edited; `frame K` poses the figure in one
// of its frames through the host, as `pose` does, and moves it by the hips' travel.
#include <cmath>
#include <cstdio>
#include <ostream>

#include "app/session/figure_rig.h"
#include "app/session/session_context.h"
#include "host/streams/text_stream.h"
#include "motion/bone_names.h"
#include "motion/retarget.h"
#include "motion/bvh_reader.h"
#include "neutral/number_text.h"

struct loaded_motion {
  motion::clip clip;
  motion::bone_mapping mapping;
  motion::retarget_options options;
  std::size_t frames = 0;  // after the frame range and rate
};

namespace {

const char* const motion_usage =
    "motion <file> [unit <metres>] [up y|z] [map <file.json>] [in-place] [frames <first>:<last>] [fps <n>]";

// Reads a motion file into `out`; empty on success, else why not (then `out` is unchanged).
std::string read_motion_file(const std::string& path, double unit, char up, motion::clip& out) {
  std::string text;
  if (!kvh::read_file(path, text)) return "cannot read the motion file " + path;
  motion::bvh_options options;
  options.unit = unit;
  options.up = up;
  const motion::read_result r = motion::read_bvh(text, options, out);
  if (!r.ok()) return path + ": " + r.message;
  return "";
}

bool number(const std::string& word, double& out) {
  float f = 0;
  if (!parse_float_field(word.data(), word.data() + word.size(), f) || !std::isfinite(f)) return false;
  out = f;
  return true;
}

bool whole_number(const std::string& word, int& out) { return parse_int_field(word.data(), word.data() + word.size(), out); }

std::string cmd_motion(session_context& r, const std::vector<std::string>& a) {
  double unit = 0.01;
  char up = 'y';
  std::string map_file;
  motion::retarget_options options;
  for (std::size_t i = 1; i < a.size(); ++i) {
    const std::string& w = a[i];
    const bool has_value = i + 1 < a.size();
    if (w == "unit" && has_value) {
      if (!number(a[++i], unit) || !(unit > 0)) return "expected the metres per unit of the file, not '" + a[i] + "'";
    } else if (w == "up" && has_value) {
      if (a[++i] != "y" && a[i] != "z") return "expected up y or up z, not '" + a[i] + "'";
      up = a[i][0];
    } else if (w == "map" && has_value) {
      map_file = a[++i];
    } else if (w == "in-place") {
      options.in_place = true;
    } else if (w == "frames" && has_value) {
      const std::string& range = a[++i];
      const std::size_t colon = range.find(':');
      if (colon == std::string::npos || !whole_number(range.substr(0, colon), options.first) ||
          !whole_number(range.substr(colon + 1), options.last))
        return "expected frames <first>:<last>, not '" + range + "'";
    } else if (w == "fps" && has_value) {
      if (!number(a[++i], options.fps) || !(options.fps > 0)) return "expected a frame rate above 0, not '" + a[i] + "'";
    } else {
      return std::string("expected ") + motion_usage;
    }
  }

  auto loaded = std::make_shared<loaded_motion>();
  loaded->options = options;
  if (std::string problem = read_motion_file(r.resolve(a[0]), unit, up, loaded->clip); !problem.empty()) return problem;
  motion::bone_name_table table;
  if (!map_file.empty()) {
    std::string text;
    if (!kvh::read_file(r.resolve(map_file), text)) return "cannot read the bone map " + r.resolve(map_file);
    table = motion::read_bone_name_table(text);
    if (!table.problem.empty()) return r.resolve(map_file) + ": " + table.problem;
  }
  std::vector<std::string> names;
  for (const motion::bone& b : loaded->clip.bones) names.push_back(b.name);
  loaded->mapping = motion::map_bone_names(names, map_file.empty() ? nullptr : &table);
  if (!loaded->mapping.problem.empty()) return loaded->mapping.problem;

  const figure_rig rig = figure_rig_of(r.session);
  if (!rig.problem.empty()) return rig.problem;
  const motion::retarget_result result = motion::retarget(loaded->clip, loaded->mapping, rig.skeleton, options);
  if (!result.problem.empty()) return result.problem;
  loaded->frames = result.frames.size();
  r.motion = loaded;

  char line[160];
  std::snprintf(line, sizeof line, "  motion: %zu frames at %.4g fps, %zu bones mapped, the figure at %.3g times its size\n",
                result.frames.size(), 1 / result.frame_time, loaded->mapping.bones.size(), result.scale);
  r.out << line;
  if (!loaded->mapping.unmapped.empty()) {
    r.out << "  unmapped bones:";
    for (const std::string& b : loaded->mapping.unmapped) r.out << " " << b;
    r.out << "\n";
  }
  return "";
}

std::string cmd_frame(session_context& r, const std::vector<std::string>& a) {
  if (!r.motion) return "no motion is read: first `motion <file>`";
  int k = 0;
  if (!whole_number(a[0], k) || k < 0 || std::size_t(k) >= r.motion->frames)
    return "expected a frame from 0 to " + std::to_string(r.motion->frames - 1) + ", not '" + a[0] + "'";
  // Retargeted again on the figure as it is now, so that a slider moved since `motion`
  // counts.
  const figure_rig rig = figure_rig_of(r.session);
  if (!rig.problem.empty()) return rig.problem;
  const motion::retarget_result result =
      motion::retarget(r.motion->clip, r.motion->mapping, rig.skeleton, r.motion->options);
  if (!result.problem.empty()) return result.problem;
  const motion::figure_frame& frame = result.frames.at(std::size_t(k));
  if (std::string problem = pose_joints(r.session, poses_of(rig, frame)); !problem.empty()) return problem;
  move_figure(rig, frame);
  char line[160];
  std::snprintf(line, sizeof line, "  frame %d of %zu: the hips %.2f %.2f %.2f cm from their place at rest\n", k,
                result.frames.size(), frame.root_offset[0], frame.root_offset[1], frame.root_offset[2]);
  r.out << line;
  return "";
}

}  // namespace

void add_motion_commands(command_table& t) {
  t["motion"] = {motion_usage, 1, 12, cmd_motion};
  t["frame"] = {"frame <k>", 1, 1, cmd_frame};
}
