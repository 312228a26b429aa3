// Who owns each base-mesh vertex (a mesh group or a joint) and where it sits in its owner's
// vertex list, packed into one 32-bit word per vertex.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Anchor vertices: single base-mesh vertices that stand for a joint of the face.
constexpr int32_t L_EYE_BROW_INDEX = 14506;
constexpr int32_t R_EYE_BROW_INDEX = 6704;
constexpr int32_t L_EYE_INNER_BROW_INDEX = 14508;
constexpr int32_t R_EYE_INNER_BROW_INDEX = 6702;
constexpr int32_t L_LIPEND_INDEX = 8908;
constexpr int32_t R_LIPEND_INDEX = 2489;
constexpr int32_t L_UPPER_LIPEND_INDEX = 8972;
constexpr int32_t R_UPPER_LIPEND_INDEX = 2283;
constexpr int32_t L_LOWER_LIPEND_INDEX = 8971;
constexpr int32_t R_LOWER_LIPEND_INDEX = 2284;
constexpr int32_t UPPER_CENTER_LIP_INDEX = 8203;

// Owner codes of the low byte.
constexpr int owner_joint_base = 20;  // 20 + j: joint j
constexpr int owner_none = 255;

// One word: bits 0-7 the owner code, bits 8-31 the position in the owner's list.
struct vertex_relation {
  uint32_t word = 0xffffffffu;  // no owner, no position

  int group() const { return static_cast<int>(word & 0xffu); }
  // The position field, read with an arithmetic shift so that "unassigned" is -1.
  int index() const { return static_cast<int32_t>(word) >> 8; }
  void set_group(int g) { word = (word & 0xffffff00u) | (static_cast<uint32_t>(g) & 0xffu); }
  void set_index(int i) { word = (word & 0xffu) | (static_cast<uint32_t>(i) << 8); }
  bool has_index() const { return static_cast<int32_t>(word) >= 0; }
};
static_assert(sizeof(vertex_relation) == 4, "one 32-bit word per vertex");

// The relation words of all base-mesh vertices, in vertex-number order.
class vertices_relation : public std::vector<vertex_relation> {
 public:
  vertices_relation() { reserve(13000); }

  // Mesh group of vertex v: the brow anchors belong to the eyebrow mesh and the lip anchors
  // to the body mesh whatever their word holds; otherwise the owner byte when it names a
  // group, else -1 (a joint marker or nothing).
  int get_polygon_group(int v) const;
  // Position of vertex v in its owner's list (-1 unassigned); 0 past the end of the list.
  int get_index(int v) const;
};
