// Reads a skin file and writes its joint weights into the skin data of the figure's host
// objects, found by type, name and shape-number order under a root object.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "figure/skin_file.h"
#include "figure/vertex_relation.h"

class scene_interface;
class text_stream_interface;
class shape_class;
class skin_class;

class skin_importer {
 public:
  using bindings = std::vector<std::pair<shape_class*, float>>;

  // Does the whole import: reads the whole file (`read_skin_file`), then binds what it read.
  // `relation` given: vertex lines are base-mesh vertex numbers. `own` given: the one child of
  // `root` that is searched, so that a figure built into a reused part binds to its own
  // meshes and joints, never to those of a figure built there before.
  skin_importer(scene_interface* scene, text_stream_interface* stream, shape_class* root, vertices_relation* relation,
                shape_class* own = nullptr);

  // Reads one block (line null: its header from the stream) and binds it; 1 when it closed.
  int load_skin(text_stream_interface& stream, shape_class& parent, const char* line, bool top);
  shape_class* get_target_shape(shape_class* parent, const char* name, int code, int number, bool top);
  bool is_target_shape(shape_class& shape, const char* name, int code, int number);
  // Reads `number` vertex lines and binds them to `shape`; 1 when the file ends first.
  int set_skin_to_shape(shape_class* shape, text_stream_interface& stream, int number);
  shape_class* get_joint_shape(shape_class& from, const char* name, bool self);
  const char* get_joint_shape(const char* text, shape_class* root, shape_class*& out);
  // Reads a weight (NaN when its text does not convert); the text after it and its ":".
  static const char* get_float_from_text(const char* text, float& value);
  static void append_skin(shape_class& shape, int vertex, const bindings& list);
  static void append_skin(skin_class& skin, const bindings& list);
  static int get_code(const char* word);
  static int get_code(shape_class& shape);

  shape_class* root;
  scene_interface* scene;
  vertices_relation* relation;
  shape_class* own;
  int root_index;
  int last_index;
  // Where the file was first found damaged (1-based line; 0 when it was sound) and how many
  // objects got skin from it: the caller reports both, naming the file.
  int damaged_line = 0;
  int objects_kept = 0;

 private:
  std::optional<skin_text_reader> reader_;
  skin_text_reader& reader_on(text_stream_interface& stream);
  // Binds a block read before: finds its object under `parent`, then its vertex lines, then
  // its children inside that object.
  void apply_block(const skin_block& block, shape_class* parent, bool top);
  void apply_vertex_lines(shape_class* shape, const skin_block& block);
  shape_class* resolve_joint(const std::string& reference, shape_class* from);
  // The name after the scene's name-prefix characters at its start.
  const char* skip_prefix(const char* name) const;
  std::string strip_prefix(const char* name) const;
  bool names_match(shape_class& shape, const char* name) const;
  // Whether the search goes into `child` of `parent` (every child but the other figures' in
  // a reused root).
  bool searched(shape_class& parent, shape_class& child) const;
  std::unordered_map<std::string, shape_class*> references_;  // resolved from the root
};
