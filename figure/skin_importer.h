// Reads a skin file and writes its joint weights into the skin data of the figure's host
// objects, found by type, name and shape-number order under a root object.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "figure/vertex_relation.h"
#include "plugin/common/line_reader.h"

class scene_interface;
class text_stream_interface;
class shape_class;
class skin_class;

class skin_importer {
 public:
  using bindings = std::vector<std::pair<shape_class*, float>>;

  // Does the whole import. `relation` given: vertex lines are base-mesh vertex numbers.
  skin_importer(scene_interface* scene, text_stream_interface* stream, shape_class* root, vertices_relation* relation);

  int load_skin(text_stream_interface& stream, shape_class& parent, const char* line, bool top);
  shape_class* get_target_shape(shape_class* parent, const char* name, int code, int number, bool top);
  bool is_target_shape(shape_class& shape, const char* name, int code, int number);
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
  int root_index;
  int last_index;
  // Where the file was first found damaged (1-based line; 0 when it was sound) and how many
  // objects got skin from it: the caller reports both, naming the file.
  int damaged_line = 0;
  int objects_kept = 0;

 private:
  std::optional<line_reader> lines;
  bool read(std::string& line);
  void damaged_at(int line);
  int load_block(text_stream_interface& stream, shape_class* parent, const char* line, bool top);
  int load_block_at_depth(text_stream_interface& stream, shape_class* parent, const char* line, bool top);
  // The name after the scene's name-prefix characters at its start.
  const char* skip_prefix(const char* name) const;
  std::string strip_prefix(const char* name) const;
  bool names_match(shape_class& shape, const char* name) const;
  // get_joint_shape(from, name, self), remembered: every vertex line names its joints again,
  // and the scene's tree does not change while the skin is read.
  shape_class* remembered_joint_shape(shape_class& from, const std::string& name, bool self);
  std::map<std::tuple<shape_class*, bool, std::string>, shape_class*> joint_shapes_;
  int depth_ = 0;  // blocks being read
};
