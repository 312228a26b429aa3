/*
 * Turns a scene motion into a VRM Animation clip of the figure's humanoid bones and writes it as
 * .vrma bytes. humanoid_clip maps the humanoid, poses the figure into the VRM T-pose and captures
 * that as the rest, samples every frame of the motion, then gives back the joint values it found
 * at the start. Rest offsets and per-frame rotations are both measured against that one captured
 * T-pose. export_vrma hands the clip to the vrma writer and writes the bytes atomically.
 */
#include "vrma_export.h"

#include <stdexcept>
#include <unordered_map>

#include "host/streams/atomic_file.h"
#include "motion/vrma_writer.h"
#include "vrm_export.h"

namespace kvh {

namespace {

// The motion library's quaternion is built with w first, so the fields are reordered rather than
// copied in place.
motion::quat as_quat(const quaternion& q) { return {q.w, q.x, q.y, q.z}; }
motion::vec3 as_vec3(const vec3& v) { return {v.x, v.y, v.z}; }

}  // namespace

motion::clip humanoid_clip(scene_shape& root, const scene_motion& motion) {
  const motion::humanoid_map map = humanoid_map_of(root);
  if (!map.problem.empty()) throw std::runtime_error("VRMA export: no humanoid: " + map.problem);
  const std::unordered_map<std::string, scene_shape*> joints = joints_by_name(root);
  // The bones in scene order (parents first), each with its nearest humanoid ancestor.
  std::unordered_map<const scene_shape*, std::string> humanoid;
  // The eyes are left out; a humanoid bone whose joint name is not found in the scene is skipped
  // without error.
  for (const motion::humanoid_bone& b : map.bones)
    if (b.humanoid != "leftEye" && b.humanoid != "rightEye")
      if (auto it = joints.find(b.joint); it != joints.end()) humanoid[it->second] = b.humanoid;
  // Walking the scene's shapes keeps parents before children, which the parent lookup below needs:
  // a parent not yet in `index` would be passed over.
  std::vector<const scene_shape*> bones;
  for (const scene_shape* s : root.scene().shapes())
    if (humanoid.count(s)) bones.push_back(s);

  // Taken before the T-pose changes anything, so that both the failure path and the normal path
  // can restore exactly this.
  const joint_values before = current_values(root);
  const joint_poser poser = poser_or_scene(nullptr, root);
  pose_vrm_tpose(root, map);
  gltf_state tpose;
  {
    // Scoped to this block, so only the rest capture sees the figure unmoved; the frames below
    // keep their travel.
    const translations_set_aside travel_now(root);  // the rest where the figure stands unmoved
    tpose = capture_state(root, false);
  }
  std::vector<gltf_state> frames;
  try {
    frames = capture_motion(root, motion, nullptr);
  } catch (...) {
    // A frame that cannot be posed still leaves the scene as it was before the exception goes on.
    poser(before);
    throw;
  }
  if (std::string problem = poser(before); !problem.empty())
    throw std::runtime_error("VRMA export: the pose cannot be given back: " + problem);

  motion::clip c;
  c.unit = metres_per_scene_unit;
  c.frame_time = motion.frame_time;
  std::unordered_map<const scene_shape*, int> index;
  for (const scene_shape* s : bones) {
    motion::bone b;
    b.name = humanoid.at(s);
    // The parent is the nearest ancestor already indexed, i.e. the nearest humanoid one: a lower
    // arm under an unmapped twist joint gets the upper arm; a bone with none gets -1.
    const scene_shape* up = s->parent();
    while (up != nullptr && !index.count(up)) up = up->parent();
    b.parent = up != nullptr ? index.at(up) : -1;
    const vec3 at = tpose.frames.at(s).centre;
    // Offsets are T-pose centre minus parent's centre; a root bone keeps its absolute centre.
    b.offset = as_vec3(up != nullptr ? at - tpose.frames.at(up).centre : at);
    index[s] = int(c.bones.size());
    c.bones.push_back(b);
  }
  for (const gltf_state& state : frames) {
    // Each bone's turn from the T-pose in the scene, then relative to its parent's.
    std::vector<motion::quat> turned;
    motion::pose_frame f;
    for (std::size_t i = 0; i < bones.size(); ++i) {
      const quaternion from = tpose.frames.at(bones[i]).turn;
      // The bone's turn away from its T-pose in scene axes: a frame turn of r·q0 against a T-pose
      // turn q0 gives r.
      turned.push_back(motion::normalized(as_quat(multiply(state.frames.at(bones[i]).turn, conjugate(from)))));
      const int p = c.bones[i].parent;
      // Local rotation is the parent's scene turn undone from the bone's own; turned[p] exists
      // already because parents precede children.
      f.rotations.push_back(p < 0 ? turned[i] : motion::normalized(motion::conjugate(turned[std::size_t(p)]) * turned[i]));
    }
    // The first bone in scene order gives the frame's root place, travel included.
    f.root = as_vec3(state.frames.at(bones.front()).centre);
    c.frames.push_back(std::move(f));
  }
  return c;
}

std::uintmax_t export_vrma(scene_shape& root, const scene_motion& motion, const std::filesystem::path& path) {
  const motion::clip c = humanoid_clip(root, motion);
  std::string problem;
  // An empty result means the writer failed and put its reason in `problem`.
  const std::vector<std::uint8_t> bytes = motion::write_vrma(c, &problem);
  if (bytes.empty()) throw std::runtime_error("VRMA export: " + problem);
  const std::string failure = write_file_atomically(path, std::string(bytes.begin(), bytes.end()));
  if (!failure.empty()) throw std::runtime_error("VRMA export: " + failure);
  // The size returned is that of the bytes handed to the file writer.
  return bytes.size();
}

}  // namespace kvh
