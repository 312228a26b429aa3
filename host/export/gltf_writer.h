// The glTF writer's pieces that the exports share: the binary glTF export writes the scene
// as it is, the VRM export the same model from a state of the figure taken as its rest,
// with its own extensions added before the file is written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "gltf_config.h"
#include "host/scene/transform.h"
#include "scene_export.h"

namespace kvh {

// Where a part or joint's node stands and how it is turned (scene units): at rest a ball or
// scale joint at its centre, an axis joint at the middle of its hinge with the node's x
// axis along the hinge, anything else at the origin without a turn.
struct rest_frame {
  vec3 centre;
  quaternion turn;
};
rest_frame frame_of(const scene_shape& s);

// A state of the figure: every part and joint's frame moved by its posed motion, and every
// mesh's vertices posed through the skin, as the scene's pose has them now.
struct gltf_state {
  std::unordered_map<const scene_shape*, rest_frame> frames;
  std::unordered_map<const scene_shape*, std::vector<vec3>> vertices;
};
// Without `vertices` the meshes are left out (the frames alone, as an animation samples them).
gltf_state capture_state(scene_shape& root, bool vertices = true);

// A node's place in its parent node (metres): `own` frame seen from the parent's frame `up`
// (the scene itself for a node at the top). The export places its nodes so, and an
// animation its nodes in every frame.
struct node_place {
  vec3 translation;
  quaternion rotation;
};
node_place place_in(const rest_frame& own, const rest_frame& up, float unit);

struct gltf_built {
  tinygltf::Model model;
  gltf_summary summary;  // without the bytes, which only the written file has
  std::unordered_map<const scene_shape*, int> node_of;  // parts and joints
  std::unordered_map<const scene_shape*, int> mesh_of;  // meshes with faces
};

// The model export_gltf writes. With `bind`, that state is the rest: the meshes' vertices and
// the inverse bind matrices are the state's, and the nodes stand in `shown` (the bind state
// when null); options.posed is then left to `shown`.
gltf_built build_gltf(scene_shape& root, const gltf_options& options, const gltf_state* bind = nullptr,
                      const gltf_state* shown = nullptr);

// Writes the model as binary glTF, atomically; its size in bytes. Throws
// std::runtime_error starting with `what` when it cannot.
std::uintmax_t write_glb(tinygltf::Model& model, const std::filesystem::path& path, const std::string& what);

}  // namespace kvh
