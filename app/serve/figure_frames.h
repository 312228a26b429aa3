// The live figure as binary frames for the page's 3D view: first every mesh of the scene
// (posed vertices, the corners the page draws with their texture coordinates, triangles over
// the corners, the colour picture) and the joints (posed centres, parent), then after each
// action only the vertices and joints that moved.
//
// All numbers are little-endian 32-bit words.
//   whole figure: 1, frame, mesh count, per mesh (name length, name padded to 4 bytes,
//                 vertex count V, x y z per vertex, corner count C, per corner (vertex, u, v),
//                 triangle count T, a b c (corners) per triangle, picture number or -1,
//                 flags: 1 the picture is see-through, 2 the mesh is hidden, 4 the mesh is
//                 not in the figure being edited while one is),
//                 joint count, per joint (x y z: a ball or scale joint's centre, the middle
//                 of a hinge; parent index or -1)
//   changes:      2, frame, run count, per run (first vertex as an index over all meshes in
//                 order, count n, x y z of n vertices; a run stays inside one mesh),
//                 moved joint count, per joint (index, x y z)
// A corner is a (vertex, texture coordinate) pair: where the picture has a seam, a vertex
// is drawn as two corners, and a moved vertex moves all of them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/scene/scene.h"

class figure_frames {
 public:
  static constexpr std::uint32_t mesh_see_through = 1, mesh_hidden = 2, mesh_not_edited = 4;

  // The picture number of an image file and whether it is see-through (number -1: none).
  using picture_lookup = std::function<int(const std::string& path, bool& see_through)>;
  explicit figure_frames(picture_lookup pictures = nullptr) : pictures_(std::move(pictures)) {}

  // The whole figure (an empty scene gives no meshes), remembered as the page's state.
  std::string whole(kvh::host_scene* scene);
  // What moved since the last frame; the whole figure when meshes, faces, texture
  // coordinates, pictures or joints came, went or changed; empty when nothing moved.
  std::string changes(kvh::host_scene* scene);
  int frame() const { return frame_; }
  // The top shape of the figure the window edits (null: none); the next frame marks the
  // meshes outside it.
  void set_edited(const kvh::scene_shape* root) { edited_ = root; }

 private:
  // What a knob move can change is read every time; what only a new figure, a loaded
  // surface or an edit of the faces changes is compared by a checksum.
  struct snapshot {
    std::vector<kvh::scene_shape*> meshes;  // in scene order; valid while the frame is made
    std::vector<std::string> names;
    std::vector<std::size_t> vertex_counts;
    std::vector<float> positions;        // x y z of every vertex, meshes in scene order
    std::vector<std::uint64_t> layouts;  // per mesh: checksum of its faces and their coordinates
    std::vector<std::string> images;     // per mesh: its colour picture's file, or empty
    std::vector<std::uint32_t> flags;    // per mesh: hidden, not edited
    std::vector<float> joints;           // x y z per joint
    std::vector<int> joint_parents;
  };
  static snapshot read(kvh::host_scene* scene, const kvh::scene_shape* edited);
  std::string encode_whole();

  picture_lookup pictures_;
  snapshot last_;
  const kvh::scene_shape* edited_ = nullptr;
  int frame_ = 0;
};
