// The objects of the host scene as the plug-in sees them: shapes, parts and joints,
// polygon meshes with their vertices, faces and skins, surfaces, texture layers and motions.
// Abstract classes only; the host implements them. All are owned by the scene and come
// back borrowed unless marked (+1).
#pragma once

#include "host_interfaces.h"

class skin_class;
class surface_interface;
class motion_interface;

class ball_joint_interface {
 public:
  virtual vec3 get_centre() = 0;
  virtual void set_centre(const vec3& centre) = 0;

 protected:
  virtual ~ball_joint_interface() = default;
};

class axis_joint_interface {
 public:
  virtual vec3 get_start() = 0;
  virtual vec3 get_end() = 0;
  virtual void set_centre(const vec3& start, const vec3& end) = 0;

 protected:
  virtual ~axis_joint_interface() = default;
};

class scale_joint_interface {
 public:
  virtual vec3 get_centre() = 0;
  virtual void set_centre(const vec3& centre) = 0;
  virtual float get_factor() = 0;  // current scale factor

 protected:
  virtual ~scale_joint_interface() = default;
};

// A joint's transformation data: posed and initial state. Ball joints report rotations,
// other joints one value each.
class joint_state_interface : public host_object_interface {
 public:
  virtual quaternion get_rotation() = 0;
  virtual quaternion get_initial_rotation() = 0;
  virtual float get_value() = 0;
  virtual float get_initial_value() = 0;
};

class shape_class {
 public:
  enum shape_type { type_part = 2, type_light = 3, type_line = 4, type_sphere = 5, type_disk = 6,
                    type_polygon_mesh = 7 };
  virtual int type() = 0;
  virtual part_class* as_part() = 0;                  // null when not a part
  virtual polygon_mesh_class* as_polygon_mesh() = 0;  // null when not a mesh
  virtual const char* get_name() = 0;
  virtual void set_name(const char* name) = 0;
  virtual void make_active() = 0;  // objects created next go inside it

  // Children: for (s = first_child(); s != child_end(); s = s->next_sibling()).
  virtual shape_class* first_child() = 0;
  virtual shape_class* child_end() = 0;
  virtual shape_class* next_sibling() = 0;
  virtual shape_class* get_parent() = 0;

  virtual int scene_order() = 0;
  virtual int number() = 0;
  virtual int point_count() = 0;
  virtual intptr_t key() = 0;

  virtual bool get_inherit() = 0;
  virtual void set_inherit_position(bool on) = 0;
  virtual void set_inherit_rotation(bool on) = 0;

  virtual bool is_ball_joint() = 0;
  virtual bool is_axis_joint() = 0;
  virtual ball_joint_interface* get_ball_joint() = 0;    // null when not a ball joint
  virtual axis_joint_interface* get_axis_joint() = 0;    // null when not an axis joint
  virtual scale_joint_interface* get_scale_joint() = 0;  // null when not a scale joint
  virtual joint_state_interface* get_joint_state() = 0;  // (+1), null when not a joint

  virtual skin_class* get_skin() = 0;
  virtual void begin_skin_editing() = 0;
  virtual void end_skin_editing() = 0;

  virtual surface_interface* get_own_surface() = 0;     // null when it has none
  virtual surface_interface* create_own_surface() = 0;  // (+1)
  virtual void set_master_surface(master_surface_interface* master) = 0;
  virtual master_surface_interface* get_master_surface() = 0;
  virtual bool has_surface() = 0;

  virtual motion_interface* get_motion() = 0;  // (+1)

  virtual void group_shape() = 0;
  virtual bool is_selected() = 0;

 protected:
  virtual ~shape_class() = default;
};

class part_class : public virtual shape_class {
 public:
  enum kind { kind_part = 0, kind_surface = 1, kind_rotator = 2, kind_slider = 3, kind_scale = 4,
              kind_uniscale = 5, kind_light_joint = 6, kind_path = 7, kind_morph = 8, kind_custom = 9,
              kind_ball = 10, kind_camera = 11, kind_link = 101 };
  virtual int part_kind() = 0;
};

class skin_entry_interface {
 public:
  virtual void set_joint(shape_class* joint) = 0;
  virtual void set_weight(float weight) = 0;
  virtual shape_class* get_joint() = 0;
  virtual float get_weight() = 0;

 protected:
  virtual ~skin_entry_interface() = default;
};

class skin_class {
 public:
  virtual skin_entry_interface* append_entry() = 0;
  virtual skin_entry_interface* entry(int i) = 0;  // null past the end
  virtual int entry_count() = 0;

 protected:
  virtual ~skin_class() = default;
};

class mesh_vertex_interface {
 public:
  virtual vec3 get_position() = 0;
  virtual void set_position(const vec3& p) = 0;
  virtual skin_class* get_skin() = 0;
  virtual bool is_selected() = 0;
  virtual void select(bool on) = 0;

 protected:
  virtual ~mesh_vertex_interface() = default;
};

class mesh_face_interface {
 public:
  virtual int corner_count() = 0;
  virtual int corner(int i) = 0;  // vertex number of corner i
  virtual void set_uv(int n, const vec2* uv) = 0;   // first texture-coordinate set
  virtual void set_uv2(int n, const vec2* uv) = 0;  // second texture-coordinate set

 protected:
  virtual ~mesh_face_interface() = default;
};

class polygon_mesh_class : public virtual shape_class {
 public:
  virtual int vertex_count() = 0;
  virtual mesh_vertex_interface* vertex(int i) = 0;  // null past the end
  virtual int face_count() = 0;
  virtual mesh_face_interface* face(int i) = 0;  // null past the end
  virtual void finish() = 0;                     // called once after creation
  virtual void set_edge_display(bool on) = 0;    // show the marked edges
};

class image_interface : public host_object_interface {
 public:
  virtual int width() = 0;
  virtual int height() = 0;
  virtual const char* path() = 0;
};

class texture_layer_interface {
 public:
  virtual int get_pattern() = 0;
  virtual void set_pattern(int pattern) = 0;
  virtual int get_layer_type() = 0;
  virtual void set_layer_type(int type) = 0;
  virtual bool load_image(const char* path) = 0;
  virtual int get_switch(int which) = 0;  // which: 0 or 1; value 0 or 1
  virtual void set_switch(int which, int value) = 0;
  virtual image_interface* get_image() = 0;  // (+1), null when none
  virtual void set_image(image_interface* image) = 0;

 protected:
  virtual ~texture_layer_interface() = default;
};

class surface_interface : public host_object_interface {
 public:
  virtual bool load(const char* path) = 0;
  virtual bool save(const char* path) = 0;
  virtual float get_setting(int which) = 0;  // which: 0 or 1
  virtual void set_setting(int which, float value) = 0;
  virtual texture_layer_interface* append_layer() = 0;
  virtual texture_layer_interface* layer(int index) = 0;  // null past the end
  virtual int layer_count() = 0;
};

class master_surface_interface : public surface_interface {
 public:
  virtual const char* get_name() = 0;
};

class motion_interface : public host_object_interface {
 public:
  virtual void save(const char* path) = 0;  // may throw
  virtual void load(const char* path) = 0;  // may throw
};
