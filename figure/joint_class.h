// One skeleton joint of the figure: the base-mesh vertices that mark it, its place in the
// hierarchy, its centre, the host joint built from it and its extended-joint record.
#pragma once

#include <algorithm>
#include <boost/array.hpp>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "figure/vertex_relation.h"
#include "kelvo/kv_types.h"

class part_class;
class scene_interface;

// The per-joint record handed to the host's extended-joint window. Its byte layout is what
// the window reads: `handle` is pointer-sized, everything after it follows without gaps
// beyond the padding after `flags`.
struct ball_data_record {
  uintptr_t handle = 0;  // the scene's identifier of the joint's host object
  uint8_t flags[5] = {1, 0, 7, 0, 7};
  uint8_t padding[3] = {0, 0, 0};
  vec3 limit_min{-30, -30, -30};
  vec3 limit_max{30, 30, 30};
  vec3 range_min{0, 0, 0};
  vec3 range_max{0, 0, 0};
  vec3 direction{0, 0, 1};
  vec3 up{1, 0, 0};
  vec3 offset{0, 0, 0};
  float value_a = 0;
  float value_b = 0;
  float value_c = 100;
  uint32_t reserved[4] = {0, 0, 0, 0};
};

constexpr size_t ball_data_shift = sizeof(void*) == 8 ? 0 : 4;  // later fields move up on 32-bit
static_assert(offsetof(ball_data_record, flags) == 8 - ball_data_shift, "flags offset");
static_assert(offsetof(ball_data_record, limit_min) == 16 - ball_data_shift, "limit_min offset");
static_assert(offsetof(ball_data_record, limit_max) == 28 - ball_data_shift, "limit_max offset");
static_assert(offsetof(ball_data_record, range_min) == 40 - ball_data_shift, "range_min offset");
static_assert(offsetof(ball_data_record, range_max) == 52 - ball_data_shift, "range_max offset");
static_assert(offsetof(ball_data_record, direction) == 64 - ball_data_shift, "direction offset");
static_assert(offsetof(ball_data_record, up) == 76 - ball_data_shift, "up offset");
static_assert(offsetof(ball_data_record, offset) == 88 - ball_data_shift, "offset offset");
static_assert(offsetof(ball_data_record, value_a) == 100 - ball_data_shift, "value_a offset");
static_assert(offsetof(ball_data_record, value_b) == 104 - ball_data_shift, "value_b offset");
static_assert(offsetof(ball_data_record, value_c) == 108 - ball_data_shift, "value_c offset");
static_assert(offsetof(ball_data_record, reserved) == 112 - ball_data_shift, "reserved offset");
static_assert(sizeof(ball_data_record) == 128 - ball_data_shift, "record size");

class joint_class {
 public:
  std::set<int> vertices;  // marker vertices (base-mesh numbers), or the one anchor vertex
  std::string name;
  ball_data_record ball_data;
  part_class* part = nullptr;        // the host joint; borrowed
  part_class* scale_part = nullptr;  // "head_scale" inside the neck when head scaling is on
  int32_t dad = -1;
  bool ball = true;   // ball joint at `position`; else axis joint along +-`axis`
  vec3 position;
  vec3 axis;
  std::vector<vec3> base_positions;       // of `vertices`, as read
  std::vector<vec3> reference_positions;  // of `vertices`, at the last snapshot
  std::vector<vec3> positions;            // of `vertices`, as moved by morphs
  std::vector<int> dependents;            // joints to recompute when this one moves

  // Names the joint and resets everything but its vertices, positions, handle and the
  // record's reserved words.
  void init(const std::string& name_, int dad_, bool ball_);
  // Stores the first four flag bytes and six vectors; direction and up are normalised.
  void set_ball_data(uint8_t f0, uint8_t f1, uint8_t f2, uint8_t f3, const vec3& limit_min, const vec3& limit_max,
                     const vec3& range_min, const vec3& range_max, const vec3& direction, const vec3& up);

  // Loading: takes the positions of the joint's vertices; a 6-vertex marker numbers its
  // vertices 0 to 5.
  void adjust(vertices_relation& relation, const std::vector<vec3>& all);

  // Builds the host joint inside `parent` and records its handle.
  // With `head_scale`, the neck gets a "head_scale" scale joint inside it.
  void create_joint(scene_interface* scene, part_class* parent, bool head_scale);

  // Centre of the marker vertices.
  void calculate_position();
  // An axis joint without vertices sits between its dad and the joint after its dad.
  void calculate_position(const boost::array<joint_class, 102>& joints);
  // Moves the host joint to `position`; true on failure (no host joint).
  bool set_joint_position();
  vec3 get_index_position(int i) const;
  void set_index_position(int i, const vec3& p);
  vec3 get_difference(int i) const;
};
