/*
 * Turns the words of the `motion` command into a request, reads the named motion file as a VRMA or
 * BVH clip, maps its bones to humanoid names (through a map file when one is given) and retargets
 * the clip onto the figure being edited. parse_motion_words fills a motion_request, read_motion
 * turns that into a loaded_motion, and motion_on_figure combines it with the session's figure_rig
 * into per-frame joint values and hips travel. read_figure_motion runs the last two in order. Each
 * step returns an empty string on success and a message otherwise, and writes its output only on
 * success.
 */
#include "app/session/figure_motion.h"

#include <cmath>

#include "app/session/figure_rig.h"
#include "host/streams/text_stream.h"
#include "motion/bone_names.h"
#include "motion/bvh_reader.h"
#include "motion/vrma_reader.h"
#include "neutral/number_text.h"

// Shared by the empty-words error and the unknown-word error in parse_motion_words.
const char* const motion_words_usage =
    "<file> [unit <metres>] [up y|z] [map <file.json>] [in-place] [frames <first>:<last>] [fps <n>]";

namespace {

// Parses as a float and widens it to double, so values carry float precision; NaN and infinities
// are refused, so the callers' `> 0` checks see only finite numbers.
bool number(const std::string& word, double& out) {
  float f = 0;
  if (!parse_float_field(word.data(), word.data() + word.size(), f) || !std::isfinite(f)) return false;
  out = f;
  return true;
}

bool whole_number(const std::string& word, int& out) { return parse_int_field(word.data(), word.data() + word.size(), out); }

// A glb file starts with the bytes "glTF"; a VRMA is one.
bool is_glb(const std::string& bytes) { return bytes.compare(0, 4, "glTF") == 0; }

// The reader is chosen by the first four bytes alone. The VRMA reader gets default options, so
// `unit` and `up` only affect BVH files. A reader's message is prefixed with the file path.
std::string read_clip(const motion_request& request, motion::clip& out) {
  std::string bytes;
  if (!kvh::read_file(request.file, bytes)) return "cannot read the motion file " + request.file;
  motion::read_result r;
  if (is_glb(bytes)) {
    r = motion::read_vrma(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), {}, out);
  } else {
    motion::bvh_options options;
    options.unit = request.unit;
    options.up = request.up;
    r = motion::read_bvh(bytes, options, out);
  }
  return r.ok() ? "" : request.file + ": " + r.message;
}

}  // namespace

// a[0] is always the file; the rest are keywords, most followed by one value, in any order, with a
// later repeat overriding an earlier one. A keyword that needs a value but is the last word falls
// to the final branch and reports the usage. Example: {"walk.bvh", "unit", "0.01", "frames",
// "10:40"} gives unit 0.01, first 10 and last 40.
std::string parse_motion_words(const std::vector<std::string>& a, motion_request& out) {
  if (a.empty()) return std::string("expected ") + motion_words_usage;
  motion_request request;
  request.file = a[0];
  for (std::size_t i = 1; i < a.size(); ++i) {
    const std::string& w = a[i];
    const bool has_value = i + 1 < a.size();
    if (w == "unit" && has_value) {
      // number() has already refused NaN, so this test refuses zero and negative units.
      if (!number(a[++i], request.unit) || !(request.unit > 0))
        return "expected the metres per unit of the file, not '" + a[i] + "'";
    } else if (w == "up" && has_value) {
      if (a[++i] != "y" && a[i] != "z") return "expected up y or up z, not '" + a[i] + "'";
      // Only the first character, 'y' or 'z', is kept.
      request.up = a[i][0];
    } else if (w == "map" && has_value) {
      request.map_file = a[++i];
    } else if (w == "in-place") {
      request.options.in_place = true;
    } else if (w == "frames" && has_value) {
      const std::string& range = a[++i];
      // The range is split at the first colon, and both sides must parse as whole numbers.
      const std::size_t colon = range.find(':');
      if (colon == std::string::npos || !whole_number(range.substr(0, colon), request.options.first) ||
          !whole_number(range.substr(colon + 1), request.options.last))
        return "expected frames <first>:<last>, not '" + range + "'";
    } else if (w == "fps" && has_value) {
      if (!number(a[++i], request.options.fps) || !(request.options.fps > 0))
        return "expected a frame rate above 0, not '" + a[i] + "'";
    } else {
      return std::string("expected ") + motion_words_usage + " (not '" + w + "')";
    }
  }
  // `out` is assigned only after every word has passed, so a failed parse leaves it untouched.
  out = request;
  return "";
}

// Builds into a local loaded_motion and moves it to `out` only when the clip, the optional map
// file and the mapping have all succeeded. Bone names are passed in the clip's bone order.
std::string read_motion(const motion_request& request, loaded_motion& out) {
  loaded_motion read;
  read.options = request.options;
  if (std::string problem = read_clip(request, read.clip); !problem.empty()) return problem;
  motion::bone_name_table table;
  if (!request.map_file.empty()) {
    std::string text;
    if (!kvh::read_file(request.map_file, text)) return "cannot read the bone map " + request.map_file;
    table = motion::read_bone_name_table(text);
    if (!table.problem.empty()) return request.map_file + ": " + table.problem;
  }
  std::vector<std::string> names;
  for (const motion::bone& b : read.clip.bones) names.push_back(b.name);
  // Without a map file the mapper gets no table (nullptr) instead of an empty one.
  read.mapping = motion::map_bone_names(names, request.map_file.empty() ? nullptr : &table);
  if (!read.mapping.problem.empty()) return read.mapping.problem;
  out = std::move(read);
  return "";
}

// Reads the rig from the session at call time, so the figure's current joints and floor are used.
// If no joint is named hips, `travelling` keeps its default; if several are, the last one wins.
// Each frame's travel is the retargeted root offset narrowed to float.
std::string motion_on_figure(host_session& session, const loaded_motion& motion, figure_motion& out) {
  const figure_rig rig = figure_rig_of(session);
  if (!rig.problem.empty()) return rig.problem;
  const motion::retarget_result result = motion::retarget(motion.clip, motion.mapping, rig.skeleton, motion.options);
  if (!result.problem.empty()) return result.problem;

  figure_motion made;
  made.scene.frame_time = result.frame_time;
  for (std::size_t j = 0; j < rig.joints.size(); ++j)
    if (rig.skeleton.joints[j].humanoid == "hips") made.scene.travelling = rig.joints[j];
  for (const motion::figure_frame& frame : result.frames) {
    kvh::motion_frame f;
    for (const joint_pose& p : poses_of(rig, frame)) f.joints.emplace_back(p.joint, p.values);
    f.travel = vec3(float(frame.root_offset[0]), float(frame.root_offset[1]), float(frame.root_offset[2]));
    made.scene.frames.push_back(std::move(f));
  }
  made.unmapped = motion.mapping.unmapped;
  // Counts the source bones the mapping kept.
  made.mapped = motion.mapping.bones.size();
  made.scale = result.scale;
  out = std::move(made);
  return "";
}

std::string read_figure_motion(host_session& session, const motion_request& request, figure_motion& out) {
  loaded_motion motion;
  if (std::string problem = read_motion(request, motion); !problem.empty()) return problem;
  return motion_on_figure(session, motion, out);
}
