// Exporters of the headless host's scene: Wavefront OBJ (meshes, names, first UV set,
// optionally posed) and binary glTF 2.0 for engines (metres, joints at their centres, skin,
// sparse morph targets, embedded textures, the figure's settings in the scene's extras).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/scene/scene.h"

namespace kvh {

// glTF's unit is the metre; the scene's unit is the centimetre (the figure's scale of 100).
constexpr float metres_per_scene_unit = 0.01f;

// Both write every polygon mesh inside `root` (root included), in scene order. The file is
// written atomically; a failure throws std::runtime_error with a message naming the file,
// and leaves any previous file in place.

// OBJ: one "o" per mesh, "v" for its vertices (rest positions, or posed through the skin
// when `posed`) multiplied by `unit` (1: scene units), "vt" for the first texture-coordinate
// set and "f" with the faces' corners.
void export_obj(scene_shape& root, const std::filesystem::path& path, bool posed, float unit = 1.0f);

// One morph target: for each mesh it moves, the moved vertices (mesh vertex numbers, in
// increasing order) with their position offsets and the offsets of the normals that change,
// in scene units.
struct mesh_morph {
  std::vector<std::uint32_t> vertices;
  std::vector<vec3> offsets;
  std::vector<std::uint32_t> normal_vertices;
  std::vector<vec3> normal_offsets;
};
struct morph_target {
  std::string name;
  std::unordered_map<const scene_shape*, mesh_morph> meshes;
};

// The difference between a mesh at `current` and at `moved` positions (both of every vertex,
// scene units): vertices that move by more than `epsilon` along an axis, and the vertex normals
// that change by more than 1e-4 (normals are recomputed from the faces; `current_normals`, when
// given, are those of `current`, kept by a caller that compares many shapes with one).
mesh_morph mesh_difference(scene_shape& mesh, const std::vector<vec3>& current, const std::vector<vec3>& moved,
                           float epsilon = 1e-6f, const std::vector<vec3>* current_normals = nullptr);

struct gltf_options {
  bool posed = false;     // joint nodes carry the scene's pose; otherwise the rest pose
  bool textures = true;   // embed the surfaces' base-colour images as PNG
  std::vector<morph_target> morphs;
  // Files that reopen the figure (for example "figure.tvk" and its pose file): name -> text,
  // kept in the scene's extras under "tavrik".
  std::vector<std::pair<std::string, std::string>> settings_files;
};

struct gltf_summary {
  int meshes = 0, joints = 0, morph_targets = 0, textures = 0;
  std::uintmax_t bytes = 0;
  std::vector<std::string> notes;  // images that could not be embedded, and why
};

// glTF 2.0 binary (.glb) in metres: every part and joint inside `root` is a node placed at
// its joint centre (an axis joint's node is turned so that its x axis is the hinge axis);
// meshes carry POSITION, NORMAL, TEXCOORD_0 (as the host holds them: v runs down the picture,
// as in glTF, since the base mesh loader turns the file's v over) and, when
// any vertex has skin entries, JOINTS_0/WEIGHTS_0 (at most four influences, normalised) with
// inverse bind matrices of the rest pose. Each mesh lists the morph targets that move it
// (sparse accessors) with their names in `extras.targetNames`. One material per surface,
// with its base-colour image when the build reads TIFF. Joints above `root` are not exported.
gltf_summary export_gltf(scene_shape& root, const std::filesystem::path& path, const gltf_options& options = {});

// Whether this build converts TIFF textures into the glTF file.
bool gltf_textures_supported();

// Reads back the settings files an export kept in its scene's extras. Empty on success,
// else why not (no such file, not a glTF file, no settings in it).
std::string read_gltf_settings(const std::filesystem::path& path,
                               std::vector<std::pair<std::string, std::string>>& files);

}  // namespace kvh
