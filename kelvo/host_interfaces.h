// The host's application services as the plug-in sees them: the host application, the
// scene being edited, text streams, dialogs, preference records and the other host plug-ins.
// Abstract classes only; the host implements them, the plug-in calls them. Nothing here
// may depend on the plug-in's own code.
//
// Reference rules: an object marked (+1) comes back carrying one reference that the caller
// releases on every path. Objects of the scene tree (shapes, parts, meshes, their vertices,
// faces, skins and the joint interfaces) are owned by the scene and come back borrowed.
// A null result means the thing asked for is not available.
#pragma once

#include "kv_types.h"

class shape_class;
class part_class;
class polygon_mesh_class;
class master_surface_interface;
class window_service_interface;

// Base of every reference-counted host object.
class host_object_interface {
 public:
  virtual int AddRef() = 0;
  virtual int Release() = 0;

 protected:
  virtual ~host_object_interface() = default;
};

// A line-oriented text stream on a file. Reading strips the line end ("\r\n" or "\n").
// A stream opened for writing writes to a temporary file that replaces the destination
// only when the stream is released, so a failed write never destroys the previous file.
class text_stream_interface : public host_object_interface {
 public:
  virtual bool is_end() = 0;                        // true when no line is left
  // The next line without its line end, then a NUL; false on failure or at the end. A line
  // that does not fit in `size` bytes fails and stays next (see common/line_reader.h).
  virtual bool read_line(char* buffer, int size) = 0;
  virtual void rewind() = 0;
  virtual text_stream_interface& write(const char* text) = 0;  // written as is
  virtual text_stream_interface& end_line() = 0;
  virtual bool failed() = 0;  // a write failed; the destination will not be replaced
};

// A modal dialog built item by item (used to ask for the data folder, and by the file
// dialog for a file to read or write).
class dialog_interface : public host_object_interface {
 public:
  // path_file: an existing file to read; path_new_file: the name of a file to write.
  enum item_kind { path_folder = 0, path_file = 1, path_new_file = 2 };
  virtual void set_title(const char* title) = 0;
  virtual int add_path_item(const char* label, int kind) = 0;  // returns the item id
  virtual void set_string(int item, const char* text) = 0;
  virtual const char* get_string(int item) = 0;  // valid until the dialog is released
  virtual bool ask() = 0;                        // true when the user confirmed
  // File items: the file name extensions offered as filters (without the dot, e.g. "tvk"),
  // and after `ask` the 1-based filter the user ended with.
  virtual void set_file_types(int item, int count, const char* const* types) = 0;
  virtual int get_file_type(int item) = 0;
};

// One stored record of the preference store: bytes appended, then read back from the start.
class record_stream_interface : public host_object_interface {
 public:
  virtual void reserve(int bytes) = 0;
  virtual void write_text(const char* text) = 0;
  virtual void write_char(char c) = 0;
  virtual void rewind() = 0;
  virtual int size() = 0;
  virtual bool read_char(char& c) = 0;  // false past the end
};

class preference_store_interface {
 public:
  virtual record_stream_interface* open_for_writing(const kv::uuid_class& id) = 0;  // (+1)
  virtual record_stream_interface* open_for_reading(const kv::uuid_class& id) = 0;  // (+1), null when missing
  virtual void delete_record(const kv::uuid_class& id) = 0;

 protected:
  virtual ~preference_store_interface() = default;
};

// The record handed to the element-marking tool (laid out by the figure code).
struct mark_elements;

// The host's extended-joint window: takes one extended-joint record per joint.
class extend_joint_window_interface {
 public:
  virtual void set_joint_data(const void* record, int size) = 0;

 protected:
  virtual ~extend_joint_window_interface() = default;
};

// The host's element-marking tool: marks the listed elements of a shape.
class element_marking_tool_interface {
 public:
  virtual void mark(shape_class& shape, const mark_elements& record) = 0;  // may throw

 protected:
  virtual ~element_marking_tool_interface() = default;
};

// Another installed plug-in of the host, found by its identifier.
class plugin_handle_interface : public host_object_interface {
 public:
  virtual kv::uuid_class get_uuid() = 0;
  virtual extend_joint_window_interface* as_extend_joint_window() = 0;     // null when it is not one
  virtual element_marking_tool_interface* as_element_marking_tool() = 0;  // null when it is not one
};

class scene_interface;

// The host application.
class kelvo_interface {
 public:
  virtual scene_interface* get_current_scene() = 0;  // (+1), null when no scene
  virtual void message(const char* text) = 0;        // appended to the message output
  virtual bool message_box(const char* text, bool ask) = 0;  // ask: OK/Cancel, true for OK
  virtual text_stream_interface* open_text_stream(const char* path, bool read) = 0;  // (+1)
  virtual plugin_handle_interface* find_plugin(const kv::uuid_class& id) = 0;        // (+1)
  virtual dialog_interface* create_dialog() = 0;                                     // (+1)
  virtual preference_store_interface* get_preference_store() = 0;  // borrowed
  virtual window_service_interface* get_window_service() = 0;      // borrowed
  virtual bool get_bool_switch() = 0;
  virtual void set_bool_switch(bool on) = 0;

  // Text of the current language for `id` in this plug-in's string table; the id itself
  // when the table lacks it. The pointer is the host's: use it at once, never keep it.
  const char* gettext(const char* id);
  // Whether the key with the host's key code is held down.
  bool is_key_down(int key);

 protected:
  virtual ~kelvo_interface() = default;
};

// The scene being edited. Every host operation can also be asked of the scene.
class scene_interface : public kelvo_interface, public host_object_interface {
 public:
  virtual void begin_change() = 0;
  virtual void end_change() = 0;
  virtual void begin_creation() = 0;
  virtual void end_creation() = 0;
  virtual void refresh(bool flag) = 0;
  virtual bool is_edit_mode() = 0;
  virtual void leave_edit_mode() = 0;
  virtual int get_edit_kind() = 0;  // 2: vertex selection
  virtual bool is_pending() = 0;
  virtual void clear_pending() = 0;
  virtual void post_selection() = 0;
  virtual shape_class* get_active_shape() = 0;
  virtual void set_active_shapes(int n, shape_class* const* shapes) = 0;  // n = 0 clears
  virtual shape_class* get_root() = 0;
  virtual shape_class* get_shape_by_number(int number) = 0;
  virtual void* get_shape_handle(intptr_t key) = 0;  // the scene's identifier for a shape key
  virtual const char* get_name_prefix_chars() = 0;

  // Creation, inside the active shape.
  virtual part_class* create_part() = 0;
  virtual part_class* create_ball_joint(const vec3& centre, float size, const char* name) = 0;
  virtual part_class* create_scale_joint(const vec3& centre, float size, const char* name) = 0;
  virtual part_class* create_axis_joint(const vec3& start, const vec3& end, const char* name) = 0;
  virtual polygon_mesh_class* create_polygon_mesh(const char* name) = 0;
  virtual void append_vertex(const vec3& position) = 0;
  virtual void append_triangle(int a, int b, int c) = 0;
  virtual void append_quadrilateral(int a, int b, int c, int d) = 0;
  virtual void end_mesh() = 0;
  virtual master_surface_interface* create_master_surface(const char* name) = 0;  // borrowed
};
