// The figure: the base mesh split into ten mesh groups and 102 skeleton joints, the owner
// of every vertex, the pending morph offsets, and the host objects built from it.
//
// Its methods are defined in several files, one per concern; each section below names its
// file. The side files (surfaces, texture coordinates, poses, targets) are in sidefiles/.
// figure/ includes only itself, the ground floor (common) and the SDK: never the
// targets, the panel, the window or the side files.
#pragma once

#include <boost/array.hpp>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "figure/joint_class.h"
#include "figure/polygon_class.h"
#include "figure/vertex_relation.h"
#include "kelvo/window_interface.h"
#include "neutral/body_measurements.h"
#include "common/session_state.h"

class save_set;

constexpr int JOINT_COUNT = 102;
constexpr int GROUP_COUNT = 10;

// Mesh group indices.
enum group_index {
  BODY_GROUP = 0, EYEBROW_GROUP, EYELASH_GROUP, L_EYE_BALL_GROUP, R_EYE_BALL_GROUP, UPPER_TEETH_GROUP,
  LOWER_TEETH_GROUP, TONGUE_GROUP, L_EYE_CORNEA_GROUP, R_EYE_CORNEA_GROUP
};

struct base_mesh;

class shapes_class {
 public:
  // The session this figure belongs to: its host and the flags it is built with.
  session_state& session;
  float scale = 0;
  vertices_relation relation;
  std::vector<std::pair<vec3, vec3>> offsets;  // per vertex: (applied, wanted)
  std::set<int> moved_joints;
  boost::array<joint_class, JOINT_COUNT> joints;
  boost::array<polygon_class, GROUP_COUNT> polygons;
  part_class* root_part = nullptr;   // "Tavrik_part"; borrowed
  part_class* scale_part = nullptr;  // "scale"; borrowed
  part_class* trans_part = nullptr;  // "trans"; borrowed
  window_interface::number_class* size_views[6] = {};  // "high", "head-f", "leg-h", "bust", "waist", "hip"
  std::vector<vec2> uvs;
  float size_scale = 1;

  explicit shapes_class(session_state& session_) : session(session_) {}
  shapes_class(const shapes_class&) = delete;
  shapes_class& operator=(const shapes_class&) = delete;

  // The joint tree (figure/shapes_class.cpp).
  // Names the joints and groups and resets the figure for loading; reads the use-ball-joint flag.
  void set();
  // Gives the elbows and knees the kind the use-ball-joint flag asks for now: the flag may be
  // read again (a folder chosen) after `set`, and the figure is built with the flags in force.
  void follow_joint_flags();
  // Host parent of joint i: null for the root; the neck's "head_scale" when head scaling is
  // on and the dad is the neck; else the dad's host joint.
  part_class* get_dad_by_index(int i) const;
  // Host object of joint i, with the same choice for the neck.
  part_class* get_joint_part(int i) const;

  // Fills the figure, as `set` prepared it, from a parsed base mesh (figure/base_mesh_loader.cpp;
  // the parser is in figure/base_mesh_parser.h): the groups' faces and vertices, the joints'
  // marker vertices, the vertices' places in their owners' lists, no pending offsets.
  void take(base_mesh&& mesh);

  // Scene construction: builds every host object of the figure; forgets them again
  // (figure/scene_construction.cpp; the joint windows' data in figure/extend_joints.cpp).
  void make_shapes(scene_interface* scene);
  void make_upper(scene_interface* scene, int b, bool left);
  void make_lower(scene_interface* scene, int b);
  bool has_shapes(shape_class& shape);  // `shape` is or contains one of the figure's objects
  void relese();
  void show_size_views(bool shown);  // shows or hides the six measurement fields
  void set_extend_joint_data(scene_interface* scene, extend_joint_window_interface* window);

  // Measurements of the body mesh: the lengths from the host scene (false when there is
  // nothing to measure), and the values written into `size_views` (figure/measurements.cpp).
  bool measure(body_measuring::values& lengths);
  void view_size_data();
  void view_size_data(scene_interface* scene, int n, part_class* const* parts);
  void view_size_data_vertices(int k);
  vec3 position(int i);  // body vertex i times the "scale" joint's factor
  float get_span(const int32_t* list, int n);
  static float get_len(vec2 a, vec2 b);
  static const int32_t* measuring_loop(int k, int& n);  // 0 bust, 1 waist, 2 hip

  // The figure's side files (surfaces, texture coordinates, poses, target records) are
  // functions of sidefiles/ that take the figure.

  // Morphing: `morph` only records a vertex's old and new target contribution; one
  // `morph_finish` per user action moves the host vertices and the joints (figure/morph.cpp).
  void morph(int v, const vec3& old_offset, const vec3& new_offset);
  void morph_finish(scene_interface* scene, bool mark);
  void joint_calculate_position();
  void set_eye_area_positions();
  void set_joint_position(scene_interface* scene);
  void reset(scene_interface* scene);
  void set_xpos();
  bool is_joint_moved();
};

// The part to build the figure into: the active plain part when it can be reused, else a new one.
part_class* mother_part(scene_interface* scene);
