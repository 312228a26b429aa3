/*
 * Turns a motion into a glTF animation. capture_motion poses the scene frame by frame through a
 * joint poser and records each part's and joint's frame, shifting those under the travelling joint
 * by the frame's travel; it then gives the pose back. add_animation turns the recorded states into
 * LINEAR samplers that share one time accessor, writing each node's place relative to its parent
 * node. export_animated_gltf builds the model first, because add_animation needs its node_of map
 * and the nodes' own translations, then adds the animation and writes the glb.
 */
#include "gltf_animation.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

#include "gltf_buffers.h"

namespace kvh {

namespace {

// Whether `s` is `top` or inside it.
bool inside(const scene_shape* s, const scene_shape* top) {
  // Walks up the parent chain from s; a null s gives false.
  for (; s != nullptr; s = s->parent())
    if (s == top) return true;
  return false;
}

bool same(const vec3& a, const vec3& b, float tolerance) {
  return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance && std::abs(a.z - b.z) <= tolerance;
}

bool same_turn(const quaternion& a, const quaternion& b, float tolerance) {
  // q and -q are the same turn, so the absolute dot product is compared: it is 1 for equal turns
  // and drops below 1 - tolerance as they part.
  const float d = std::abs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
  return d >= 1 - tolerance;
}

}  // namespace

std::vector<gltf_state> capture_motion(scene_shape& root, const scene_motion& motion, const joint_poser& pose) {
  const joint_poser poser = poser_or_scene(pose, root);
  const joint_values before = current_values(root);
  // Each frame carries its own travel, whatever frame the figure stands in now.
  const translations_set_aside travel_now(root);
  std::vector<gltf_state> out;
  out.reserve(motion.frames.size());
  std::string problem;
  // Stops at the first frame the poser refuses; the frames captured before it are thrown away by
  // the throw below.
  for (std::size_t k = 0; k < motion.frames.size() && problem.empty(); ++k) {
    const motion_frame& f = motion.frames[k];
    problem = poser(f.joints);
    if (!problem.empty()) {
      problem = "frame " + std::to_string(k) + ": " + problem;
      break;
    }
    gltf_state state = capture_state(root, false);
    // Only shapes inside the travelling joint, the joint included, are shifted, in scene units;
    // place_in converts to metres later.
    if (motion.travelling != nullptr && f.travel != vec3::black)
      for (auto& [shape, place] : state.frames)
        if (inside(shape, motion.travelling)) place.centre = place.centre + f.travel;
    out.push_back(std::move(state));
  }
  // The pose is given back before either throw, so a failed frame still leaves the scene posed as
  // before; a failed restore is reported only when every frame posed.
  const std::string restored = poser(before);
  if (!problem.empty()) throw std::runtime_error("animation: " + problem);
  if (!restored.empty()) throw std::runtime_error("animation: the pose cannot be given back: " + restored);
  return out;
}

void add_animation(gltf_built& built, const std::vector<gltf_state>& frames, double frame_time,
                   const std::string& name) {
  if (frames.empty()) return;
  tinygltf::Model& model = built.model;
  // Attach mode writes into buffers[0], so a model whose buffer list is empty gets a buffer first.
  if (model.buffers.empty()) model.buffers.emplace_back();
  gltf_buffers buffers(model, gltf_buffers::attach);

  std::vector<float> times;
  // Keyframe k sits at k * frame_time: with 1/30 s, frame 3 is at 0.1 s.
  for (std::size_t k = 0; k < frames.size(); ++k) times.push_back(float(double(k) * frame_time));
  const int input = buffers.add_accessor(times, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_SCALAR, 0);
  // The times rise, so the first and last are the input accessor's min and max.
  buffers.accessor(input).minValues = {times.front()};
  buffers.accessor(input).maxValues = {times.back()};

  tinygltf::Animation animation;
  animation.name = name;
  auto add_channel = [&](int node, const char* path, const std::vector<float>& values, int type) {
    tinygltf::AnimationSampler sampler;
    sampler.input = input;
    sampler.output = buffers.add_accessor(values, TINYGLTF_COMPONENT_TYPE_FLOAT, type, 0);
    sampler.interpolation = "LINEAR";
    animation.samplers.push_back(sampler);
    tinygltf::AnimationChannel channel;
    // The channel refers to the sampler just pushed.
    channel.sampler = int(animation.samplers.size()) - 1;
    channel.target_node = node;
    channel.target_path = path;
    animation.channels.push_back(channel);
  };

  // The nodes in the order the model holds them, each with the shape above it that is a node.
  std::vector<std::pair<int, const scene_shape*>> nodes;
  for (const auto& [shape, node] : built.node_of) nodes.emplace_back(node, shape);
  std::sort(nodes.begin(), nodes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // Maps each node index to its shape; parent_node then maps each child index to its parent's
  // index, taken from the model's children lists.
  std::unordered_map<int, const scene_shape*> shape_of_node(nodes.begin(), nodes.end());
  std::unordered_map<int, int> parent_node;
  for (std::size_t n = 0; n < model.nodes.size(); ++n)
    for (int child : model.nodes[n].children) parent_node[child] = int(n);

  for (const auto& [node, shape] : nodes) {
    const auto up = parent_node.find(node);
    // A node with no parent node is placed against a default rest_frame.
    const scene_shape* parent = up != parent_node.end() ? shape_of_node.at(up->second) : nullptr;
    std::vector<float> rotations, translations;
    // Joints always get a rotation channel; other nodes only when some frame turns away from the
    // first.
    bool turns = shape->is_joint(), moves = false;
    const node_place first = place_in(frames[0].frames.at(shape),
                                      parent != nullptr ? frames[0].frames.at(parent) : rest_frame{}, metres_per_scene_unit);
    quaternion previous = first.rotation;
    for (const gltf_state& state : frames) {
      node_place p = place_in(state.frames.at(shape), parent != nullptr ? state.frames.at(parent) : rest_frame{},
                              metres_per_scene_unit);
      // The same turn on the side of the previous frame's, so that blending takes the short way.
      if (p.rotation.x * previous.x + p.rotation.y * previous.y + p.rotation.z * previous.z +
              p.rotation.w * previous.w < 0)
        p.rotation = quaternion{-p.rotation.x, -p.rotation.y, -p.rotation.z, -p.rotation.w};
      previous = p.rotation;
      // Every frame is compared with the first rather than with its neighbour, so a slow drift is
      // caught once it leaves the first frame's place.
      turns = turns || !same_turn(p.rotation, first.rotation, 1e-7f);
      moves = moves || !same(p.translation, first.translation, 1e-7f);
      rotations.insert(rotations.end(), {p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w});
      translations.insert(translations.end(), {p.translation.x, p.translation.y, p.translation.z});
    }
    // A node that stands where the model puts it in every frame but moves in none keeps its
    // place without a channel; a translation that differs from the node's own does count.
    const std::vector<double>& own = model.nodes[std::size_t(node)].translation;
    const vec3 placed = own.size() == 3 ? vec3(float(own[0]), float(own[1]), float(own[2])) : vec3::black;
    // For example, a node built at (0, 0.1, 0) that stands at (0, 0.2, 0) in every frame still
    // gets a translation channel, which carries that place.
    moves = moves || !same(first.translation, placed, 1e-6f);
    if (turns) add_channel(node, "rotation", rotations, TINYGLTF_TYPE_VEC4);
    if (moves) add_channel(node, "translation", translations, TINYGLTF_TYPE_VEC3);
  }
  // An animation without channels is left out of the model.
  if (!animation.channels.empty()) model.animations.push_back(std::move(animation));
}

gltf_summary export_animated_gltf(scene_shape& root, const std::filesystem::path& path, const gltf_options& options,
                                  const scene_motion& motion) {
  gltf_built built = build_gltf(root, options);
  // build_gltf runs before the capture, so add_animation matches the frames against the nodes and
  // node_of of this model.
  add_animation(built, capture_motion(root, motion, nullptr), motion.frame_time, motion.name);
  built.summary.bytes = write_glb(built.model, path, "glTF export");
  return built.summary;
}

}  // namespace kvh
