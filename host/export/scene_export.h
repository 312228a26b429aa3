// Exporters of the headless host's scene: Wavefront OBJ (meshes, names, first UV set,
// optionally posed) and binary glTF 2.0 (meshes, joint hierarchy as nodes, skin, pose).
#pragma once

#include <filesystem>

#include "host/scene/scene.h"

namespace kvh {

// Both write every polygon mesh inside `root` (root included), in scene order, positions
// in scene units. The file is written atomically; a failure throws std::runtime_error
// with a message naming the file, and leaves any previous file in place.

// OBJ: one "o" per mesh, "v" for its vertices (rest positions, or posed through the skin
// when `posed`), "vt" for the first texture-coordinate set and "f" with the faces' corners.
void export_obj(scene_shape& root, const std::filesystem::path& path, bool posed);

// glTF 2.0 binary (.glb): every part and joint inside `root` is a node (rest translation
// to its pivot, the posed rotation and scale of its joint); meshes carry POSITION,
// NORMAL, TEXCOORD_0 (v flipped to glTF's top-left origin) and, when any vertex has skin
// entries, JOINTS_0/WEIGHTS_0 (at most four influences, normalised) with inverse bind
// matrices. Joints above `root` are not exported.
void export_gltf(scene_shape& root, const std::filesystem::path& path);

}  // namespace kvh
