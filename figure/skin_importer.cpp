#include "figure/skin_importer.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "plugin/kelvo/scene_objects.h"
#include "plugin/common/report.h"
#include "plugin/common/number_text.h"

namespace {

const char* const type_words[18] = {"part",   "surface", "rotator", "slider", "scale",  "uniscale",
                                    "light_joint", "path", "morph",   "custom", "ball",   "camera",
                                    "link",   "light",   "line",    "sphere", "disk",   "polygon"};

// Blocks nest as deep as the figure's objects, a few dozen levels; a file nesting deeper
// than this is broken and ends the import instead of exhausting the stack.
constexpr int max_depth = 256;

// A decimal integer field closed by ':' (or by the end of the line); the text after the
// ':' or null when the field does not convert.
const char* read_int_field(const char* p, int& value) {
  const char* end = p;
  while (*end != 0 && *end != ':') ++end;
  if (!parse_int_field(p, end, value)) return nullptr;
  return *end == ':' ? end + 1 : end;
}

}  // namespace

int skin_importer::get_code(const char* word) {
  for (int i = 0; i < 18; ++i)
    if (std::strcmp(word, type_words[i]) == 0) return i;
  return -1;
}

int skin_importer::get_code(shape_class& shape) {
  switch (shape.type()) {
    case shape_class::type_part: {
      const int kind = shape.as_part() != nullptr ? shape.as_part()->part_kind() : -1;
      if (kind >= 0 && kind <= 11) return kind;
      if (kind == part_class::kind_link) return 12;
      return 1000;
    }
    case shape_class::type_light: return 13;
    case shape_class::type_line: return 14;
    case shape_class::type_sphere: return 15;
    case shape_class::type_disk: return 16;
    case shape_class::type_polygon_mesh: return 17;
    default: return 1000;
  }
}

const char* skin_importer::skip_prefix(const char* name) const {
  const char* prefix = scene != nullptr ? scene->get_name_prefix_chars() : nullptr;
  const char* p = name;
  if (prefix != nullptr)
    while (*p != 0 && std::strchr(prefix, *p) != nullptr) ++p;
  return p;
}

std::string skin_importer::strip_prefix(const char* name) const { return std::string(skip_prefix(name)); }

// Compared in place: the joint search compares a name with every shape it passes, for every
// joint reference of every vertex line.
bool skin_importer::names_match(shape_class& shape, const char* name) const {
  return std::strcmp(skip_prefix(shape.get_name()), skip_prefix(name)) == 0;
}

skin_importer::skin_importer(scene_interface* scene_, text_stream_interface* stream, shape_class* root_,
                             vertices_relation* relation_)
    : root(root_), scene(scene_), relation(relation_), root_index(root_ != nullptr ? root_->number() : 0),
      last_index(root_index - 1) {
  if (stream == nullptr || root == nullptr) return;
  stream->rewind();
  lines.emplace(*stream);
  scene->begin_change();
  try {
    std::string first;
    if (read(first) && first == "<skinfile>") {
      while (load_skin(*stream, *root, nullptr, true) == 1) {
      }
    } else {
      damaged_at(1);
    }
  } catch (...) {
    // A broken file ends the import; what was read stays.
    damaged_at(lines->number() + 1);
  }
  scene->end_change();
}

bool skin_importer::read(std::string& line) { return lines.has_value() && lines->next(line); }

void skin_importer::damaged_at(int line) {
  if (damaged_line == 0) damaged_line = line;
}

int skin_importer::load_skin(text_stream_interface& stream, shape_class& parent, const char* line, bool top) {
  return load_block(stream, &parent, line, top);
}

int skin_importer::load_block(text_stream_interface& stream, shape_class* parent, const char* line, bool top) {
  if (depth_ >= max_depth) {
    damaged_at(lines->number());
    return 0;
  }
  ++depth_;
  const int result = load_block_at_depth(stream, parent, line, top);
  --depth_;
  return result;
}

int skin_importer::load_block_at_depth(text_stream_interface& stream, shape_class* parent, const char* line, bool top) {
  std::string header;
  if (line == nullptr) {
    if (!read(header)) return 0;  // the end of the file, where a block could begin
  } else {
    header = line;
  }
  const int header_line = lines->number();
  size_t p = 0;
  if (!header.empty() && header[0] == '{') p = 1;
  const size_t c1 = header.find(':', p);
  const size_t c2 = c1 == std::string::npos ? std::string::npos : header.find(':', c1 + 1);
  // The vertex count is written as a number and read truncated; one that does not convert
  // or cannot be a count leaves the rest of the file out of step. The floats from -2^31 up to
  // below 2^31 are the ones that convert to an int; converting any other is undefined.
  float count = 0;
  if (c2 == std::string::npos ||
      !parse_float_field(header.data() + c2 + 1, header.data() + header.size(), count) ||
      !(count >= -2147483648.0f && count < 2147483648.0f)) {
    damaged_at(header_line);
    return 0;
  }
  const std::string type = header.substr(p, c1 - p);
  const std::string name = header.substr(c1 + 1, c2 - c1 - 1);
  const int number = static_cast<int>(count);
  const int code = get_code(type.c_str());

  shape_class* target = get_target_shape(parent, strip_prefix(name.c_str()).c_str(), code, number, top);
  // A block that binds nothing would otherwise leave its object without skin unnoticed.
  if (target == nullptr) report(scene, "Tavrik:skin block[%s:%s] matches no object in order; skipped.", type.c_str(), name.c_str());
  if (set_skin_to_shape(target, stream, number) != 0) {
    damaged_at(lines->number() + 1);  // the file ends inside the block's vertex lines
    return 0;
  }
  for (;;) {
    std::string next;
    if (!read(next)) {
      damaged_at(lines->number() + 1);  // the block is never closed
      return 0;
    }
    if (!next.empty() && next[0] == '{') {
      // The children of an object that was not found match nothing but keep the file in step.
      load_block(stream, target, next.c_str(), false);
      continue;
    }
    if (!next.empty() && next[0] == '}') return 1;
    damaged_at(lines->number());
    return 0;
  }
}

shape_class* skin_importer::get_target_shape(shape_class* parent, const char* name, int code, int number, bool top) {
  if (parent == nullptr) return nullptr;
  if (top && is_target_shape(*parent, name, code, number)) {
    last_index = parent->number();
    return parent;
  }
  for (shape_class* c = parent->first_child(); c != parent->child_end(); c = c->next_sibling())
    if (is_target_shape(*c, name, code, number)) {
      last_index = c->number();
      return c;
    }
  for (shape_class* c = parent->first_child(); c != parent->child_end(); c = c->next_sibling())
    if (shape_class* r = get_target_shape(c, name, code, number, false)) return r;
  return nullptr;
}

bool skin_importer::is_target_shape(shape_class& shape, const char* name, int code, int number) {
  if (shape.number() <= last_index) return false;
  if (get_code(shape) != code) return false;
  if (std::strcmp(skip_prefix(shape.get_name()), name) != 0) return false;
  return relation != nullptr || shape.point_count() == number;
}

const char* skin_importer::get_float_from_text(const char* text, float& value) {
  const char* p = text;
  while (*p != 0 && std::strchr("0123456789eE-+.", *p) != nullptr) ++p;
  float v = 0;
  value = parse_float_field(text, p, v) ? v : std::nanf("");
  if (*p == ':') ++p;
  return p;
}

shape_class* skin_importer::get_joint_shape(shape_class& from, const char* name, bool self) {
  if (self && names_match(from, name)) return &from;
  for (shape_class* c = from.first_child(); c != from.child_end(); c = c->next_sibling())
    if (names_match(*c, name)) return c;
  for (shape_class* c = from.first_child(); c != from.child_end(); c = c->next_sibling())
    if (shape_class* r = get_joint_shape(*c, name, false)) return r;
  return nullptr;
}

shape_class* skin_importer::remembered_joint_shape(shape_class& from, const std::string& name, bool self) {
  auto key = std::make_tuple(&from, self, name);
  const auto it = joint_shapes_.find(key);
  if (it != joint_shapes_.end()) return it->second;
  shape_class* found = get_joint_shape(from, name.c_str(), self);
  joint_shapes_.emplace(std::move(key), found);
  return found;
}

const char* skin_importer::get_joint_shape(const char* text, shape_class* root_, shape_class*& out) {
  out = nullptr;
  if (*text == 0) return text;
  const char d = *text++;
  shape_class* found = root_;
  bool first = true;
  for (;;) {
    const char* end = std::strchr(text, d);
    if (end == nullptr) {  // an unclosed name ends the reference
      out = nullptr;
      return text + std::strlen(text);
    }
    const std::string name(text, end);
    if (found != nullptr) found = remembered_joint_shape(*found, name, first);
    first = false;
    text = end + 1;
    if (*text == ':') {
      out = found;
      return text + 1;
    }
    if (*text == 0) return text;
  }
}

// The lines come through the importer's own reader on the same stream, which counts them.
int skin_importer::set_skin_to_shape(shape_class* shape, text_stream_interface&, int number) {
  if (shape != nullptr) shape->begin_skin_editing();
  bool kept = false;
  for (int i = 0; i < number; ++i) {
    std::string line;
    if (!read(line)) {
      if (shape != nullptr) shape->end_skin_editing();
      return 1;
    }
    int vertex = 0, count = 0;
    const char* p = read_int_field(line.c_str(), vertex);
    if (p != nullptr) p = read_int_field(p, count);
    if (p == nullptr) damaged_at(lines->number());
    bindings list;
    for (int b = 0; p != nullptr && b < count && *p != 0; ++b) {
      float weight = 0;
      p = get_float_from_text(p, weight);
      shape_class* joint = nullptr;
      p = get_joint_shape(p, root, joint);
      // A weight that does not convert (or overflows its float) drops its binding, like a
      // joint that is not found: it would ruin every posed vertex.
      if (!std::isfinite(weight)) {
        damaged_at(lines->number());
        continue;
      }
      if (joint != nullptr) list.emplace_back(joint, weight);
    }
    if (list.empty() || shape == nullptr) continue;
    if (!kept) ++objects_kept;
    kept = true;
    int v = i;
    if (relation != nullptr) {
      if (relation->get_polygon_group(i) != 0) continue;
      v = relation->get_index(i);
    }
    append_skin(*shape, v, list);
  }
  if (shape != nullptr) shape->end_skin_editing();
  return 0;
}

void skin_importer::append_skin(shape_class& shape, int vertex, const bindings& list) {
  if (polygon_mesh_class* mesh = shape.as_polygon_mesh()) {
    mesh_vertex_interface* v = mesh->vertex(vertex);
    if (v == nullptr || v->get_skin() == nullptr) return;
    append_skin(*v->get_skin(), list);
  } else if (skin_class* skin = shape.get_skin()) {
    append_skin(*skin, list);
  }
}

void skin_importer::append_skin(skin_class& skin, const bindings& list) {
  for (const auto& b : list) {
    skin_entry_interface* e = skin.append_entry();
    if (e == nullptr) continue;
    e->set_joint(b.first);
    e->set_weight(b.second);
  }
}
