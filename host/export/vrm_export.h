// The figure as a humanoid avatar: VRM 1.0 (a binary glTF file with the VRMC_vrm extension).
// The humanoid bone map comes from motion/; the rest pose is the VRM T-pose, made by posing
// the figure's arms, hands and fingers through the host and taking the skinned result as
// the meshes' rest; expressions are morph targets baked from poses of the face joints.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/scene/scene.h"
#include "gltf_animation.h"
#include "joint_values.h"
#include "motion/humanoid_map.h"
#include "scene_export.h"

namespace kvh {

// The humanoid map of the joints inside `root` (by their places at rest).
motion::humanoid_map humanoid_map_of(scene_shape& root);

// The values that bring the figure from its rest into the VRM T-pose: upper arms along
// ±x, elbows straight, palms down (the index finger's side forward), hands and the four
// fingers' first two segments along ±x, thumbs' first two segments halfway between ±x and
// +z; legs, spine, head and clavicles stay as at rest. Computed by posing the scene (every
// joint at rest first) and left so; the answer lists every joint it set.
joint_values pose_vrm_tpose(scene_shape& root, const motion::humanoid_map& map);

// Turns a humanoid bone of the posed figure by `turn` (in scene coordinates, about the
// bone's joint), as an avatar application turns the bone of the VRM; the answer lists the
// joint set. Empty when the figure has no such bone or it is no ball joint.
joint_values turn_humanoid_bone(scene_shape& root, const motion::humanoid_map& map, const std::string& humanoid,
                                const quaternion& turn);

struct vrm_meta {
  std::string name = "figure";
  std::string version;
  std::vector<std::string> authors{"unknown"};
  std::string copyright;
  std::string licence_url = "https://vrm.dev/licenses/1.0/";
  std::string avatar_permission = "onlyAuthor";      // onlyAuthor | onlySeparatelyLicensedPerson | everyone
  std::string commercial_usage = "personalNonProfit";  // personalNonProfit | personalProfit | corporation
  std::string credit_notation = "required";           // required | unnecessary
  std::string modification = "prohibited";  // prohibited | allowModification | allowModificationRedistribution
  bool allow_redistribution = false;
  bool thumbnail = true;  // a front picture of the T-posed figure, 512 pixels square
};

// Checks the permission words against their allowed values; empty when all are allowed.
std::string check_vrm_meta(const vrm_meta& meta);

struct vrm_options {
  bool posed = false;    // the nodes carry the scene's pose, relative to the T-pose
  bool textures = true;  // as the glb: the surfaces' base-colour images
  vrm_meta meta;
  joint_poser pose;      // how joints are posed; null: the scene directly
  // Further morph targets of the figure at rest (the glb export's slider targets, say),
  // carried into the T-pose and bound as custom expressions of their names.
  std::vector<morph_target> targets;
  // A motion the avatar plays as its glTF animation (the nodes from their T-pose rest);
  // sampled on the scene directly, which keeps its pose.
  const scene_motion* motion = nullptr;
};

struct vrm_summary {
  gltf_summary gltf;
  int humanoid_bones = 0;
  std::vector<std::string> expressions;  // the presets made
  std::vector<std::string> custom;       // the custom expressions made of options.targets
};

// Writes `root` (the figure's top part) as a VRM 1.0 file. The scene's pose is the same
// afterwards as before. Throws std::runtime_error with the reason when the figure has no
// humanoid or the file cannot be written.
vrm_summary export_vrm(scene_shape& root, const std::filesystem::path& path, const vrm_options& options = {});

}  // namespace kvh
