// The session language's motions: `motion FILE ...` reads a motion, maps its bones to the
// humanoid and retargets it onto the figure being edited; `frame K` poses the figure in one
// of its frames through the host, as `pose` does, and moves it by the hips' travel.
#include <cstdio>
#include <ostream>

#include "app/session/figure_motion.h"
#include "app/session/figure_rig.h"
#include "app/session/session_context.h"
#include "motion/retarget.h"
#include "neutral/number_text.h"

namespace {

std::string cmd_motion(session_context& r, const std::vector<std::string>& a) {
  motion_request request;
  if (std::string problem = parse_motion_words(a, request); !problem.empty()) return problem;
  request.file = r.resolve(request.file);
  if (!request.map_file.empty()) request.map_file = r.resolve(request.map_file);
  auto loaded = std::make_shared<loaded_motion>();
  if (std::string problem = read_motion(request, *loaded); !problem.empty()) return problem;
  // Tried on the figure now, so that a motion it cannot play is refused and the one read
  // before stays.
  const figure_rig rig = figure_rig_of(r.session);
  if (!rig.problem.empty()) return rig.problem;
  const motion::retarget_result result = motion::retarget(loaded->clip, loaded->mapping, rig.skeleton, loaded->options);
  if (!result.problem.empty()) return result.problem;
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
  // Retargeted again on the figure as it is now, so that a slider moved since `motion`
  // counts.
  const figure_rig rig = figure_rig_of(r.session);
  if (!rig.problem.empty()) return rig.problem;
  const motion::retarget_result result =
      motion::retarget(r.motion->clip, r.motion->mapping, rig.skeleton, r.motion->options);
  if (!result.problem.empty()) return result.problem;
  int k = 0;
  if (!parse_int_field(a[0].data(), a[0].data() + a[0].size(), k) || k < 0 || std::size_t(k) >= result.frames.size())
    return "expected a frame from 0 to " + std::to_string(result.frames.size() - 1) + ", not '" + a[0] + "'";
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
  t["motion"] = {std::string("motion ") + motion_words_usage, 1, 12, cmd_motion};
  t["frame"] = {"frame <k>", 1, 1, cmd_frame};
}
