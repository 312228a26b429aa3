/*
 * Binds the joint weights of a skin file to the objects under a root. The constructor reads the
 * whole file into blocks. Each block is matched to an object by type code and prefix-stripped
 * name, and also by point count when there is no vertex relation. Its vertex lines then become
 * skin entries naming joints found from the root. Matching only moves forward in shape numbers
 * through last_index, and one reader, built on the first stream, serves every later call.
 */
#include "figure/skin_importer.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "kelvo/scene_objects.h"
#include "common/report.h"

namespace {

// Each word's position is its type code, and the first twelve line up with the part kinds that
// get_code(shape) passes through unchanged.
const char* const type_words[18] = {"part",   "surface", "rotator", "slider", "scale",  "uniscale",
                                    "light_joint", "path", "morph",   "custom", "ball",   "camera",
                                    "link",   "light",   "line",    "sphere", "disk",   "polygon"};

}  // namespace

// An unknown word gives -1. No shape's code is -1, because shapes give 0 to 17 or 1000, so such a
// block matches nothing.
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
      // Other part kinds get 1000, which no block code equals; so does a null as_part, which is
      // read as kind -1.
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

bool skin_importer::searched(shape_class& parent, shape_class& child) const {
  // True for every child when no own object is set, and for every child below the root; at the
  // root only own is searched.
  return own == nullptr || &parent != root || &child == own;
}

// last_index starts one below the root's number, so the root itself and everything numbered after
// it can match first.
skin_importer::skin_importer(scene_interface* scene_, text_stream_interface* stream, shape_class* root_,
                             vertices_relation* relation_, shape_class* own_)
    : root(root_), scene(scene_), relation(relation_), own(own_), root_index(root_ != nullptr ? root_->number() : 0),
      last_index(root_index - 1) {
  if (stream == nullptr || root == nullptr) return;
  stream->rewind();
  scene->begin_change();
  skin_text_reader& reader = reader_on(*stream);
  try {
    const skin_file file = read_skin_file(reader);
    damaged_line = file.damaged_line;
    // Top-level blocks are bound from the root with top set, so the root itself can be their
    // match.
    for (const skin_block& block : file.blocks) apply_block(block, root, true);
  } catch (...) {
    // A failure while reading or binding ends the import where the reading got to; what was
    // bound stays.
    reader.damaged_after_last();
    if (damaged_line == 0) damaged_line = reader.damaged_line();
  }
  // Reached after success and after a caught failure alike, so begin_change is always paired.
  scene->end_change();
}

skin_text_reader& skin_importer::reader_on(text_stream_interface& stream) {
  // The reader is built on the first stream passed and kept; later calls reuse it whatever stream
  // they pass.
  if (!reader_.has_value()) reader_.emplace(stream);
  return *reader_;
}

int skin_importer::load_skin(text_stream_interface& stream, shape_class& parent, const char* line, bool top) {
  skin_text_reader& reader = reader_on(stream);
  skin_block block;
  bool kept = false;
  // The header is copied so the reader can take it by pointer; null means the reader takes the
  // header from the stream.
  const std::string first = line != nullptr ? line : "";
  const int closed = reader.block(line != nullptr ? &first : nullptr, block, kept);
  if (damaged_line == 0) damaged_line = reader.damaged_line();
  if (kept) apply_block(block, &parent, top);
  return closed;
}

void skin_importer::apply_block(const skin_block& block, shape_class* parent, bool top) {
  const int code = get_code(block.type.c_str());
  // The name is stripped here, so is_target_shape compares two stripped names.
  shape_class* target = get_target_shape(parent, strip_prefix(block.name.c_str()).c_str(), code, block.number, top);
  // A block that binds nothing would otherwise leave its object without skin unnoticed.
  if (target == nullptr)
    report(scene, "Tavrik:skin block[%s:%s] matches no object in order; skipped.", block.type.c_str(), block.name.c_str());
  apply_vertex_lines(target, block);
  // The children of an object that was not found match nothing.
  for (const skin_block& child : block.children) apply_block(child, target, false);
}

shape_class* skin_importer::get_target_shape(shape_class* parent, const char* name, int code, int number, bool top) {
  if (parent == nullptr) return nullptr;
  if (top && is_target_shape(*parent, name, code, number)) {
    last_index = parent->number();
    return parent;
  }
  // Direct children are tried before any grandchild, so a near match wins over a deeper one with
  // the same type and name.
  for (shape_class* c = parent->first_child(); c != parent->child_end(); c = c->next_sibling())
    if (searched(*parent, *c) && is_target_shape(*c, name, code, number)) {
      // Later blocks can then only match shapes numbered after this one.
      last_index = c->number();
      return c;
    }
  for (shape_class* c = parent->first_child(); c != parent->child_end(); c = c->next_sibling()) {
    if (!searched(*parent, *c)) continue;
    if (shape_class* r = get_target_shape(c, name, code, number, false)) return r;
  }
  return nullptr;
}

bool skin_importer::is_target_shape(shape_class& shape, const char* name, int code, int number) {
  // Example: after a match numbered 9, a shape numbered 7 or 9 is refused even if its type and
  // name agree.
  if (shape.number() <= last_index) return false;
  if (get_code(shape) != code) return false;
  if (std::strcmp(skip_prefix(shape.get_name()), name) != 0) return false;
  // With a vertex relation the lines are base-mesh vertex numbers, so the point count is not
  // compared.
  return relation != nullptr || shape.point_count() == number;
}

const char* skin_importer::get_float_from_text(const char* text, float& value) { return read_skin_weight(text, value); }

shape_class* skin_importer::get_joint_shape(shape_class& from, const char* name, bool self) {
  if (self && names_match(from, name)) return &from;
  for (shape_class* c = from.first_child(); c != from.child_end(); c = c->next_sibling())
    if (searched(from, *c) && names_match(*c, name)) return c;
  for (shape_class* c = from.first_child(); c != from.child_end(); c = c->next_sibling()) {
    if (!searched(from, *c)) continue;
    if (shape_class* r = get_joint_shape(*c, name, false)) return r;
  }
  return nullptr;
}

const char* skin_importer::get_joint_shape(const char* text, shape_class* root_, shape_class*& out) {
  std::string reference;
  bool closed = false;
  const char* after = read_joint_reference(text, reference, closed);
  // An unclosed reference gives null, but the text after it is still returned.
  out = closed ? resolve_joint(reference, root_) : nullptr;
  return after;
}

// The first name is looked up from `from` itself included, each further one inside the last.
// References from the root are remembered: every vertex line names its joints again, and the
// scene's tree does not change while the skin is bound.
shape_class* skin_importer::resolve_joint(const std::string& reference, shape_class* from) {
  if (from == root) {
    const auto known = references_.find(reference);
    if (known != references_.end()) return known->second;
  }
  shape_class* found = from;
  bool first = true;
  for (const std::string& name : joint_names(reference)) {
    if (found == nullptr) break;
    found = get_joint_shape(*found, name.c_str(), first);
    first = false;
  }
  // Misses are cached too, as null, so a failed reference is not searched again.
  if (from == root) references_.emplace(reference, found);
  return found;
}

int skin_importer::set_skin_to_shape(shape_class* shape, text_stream_interface& stream, int number) {
  skin_text_reader& reader = reader_on(stream);
  skin_block lines;
  const bool whole = reader.vertex_lines(number, lines);
  if (damaged_line == 0) damaged_line = reader.damaged_line();
  apply_vertex_lines(shape, lines);
  return whole ? 0 : 1;
}

void skin_importer::apply_vertex_lines(shape_class* shape, const skin_block& block) {
  if (shape == nullptr) return;
  shape->begin_skin_editing();
  bool kept = false;
  bindings list;
  for (std::size_t i = 0; i < block.line_count(); ++i) {
    list.clear();
    // The bindings of line i run from line_begin(i) up to line_ends[i]. Each joint is resolved
    // from the root, and a reference that finds nothing is dropped.
    for (std::size_t b = block.line_begin(i); b < block.line_ends[i]; ++b)
      if (shape_class* joint = resolve_joint(block.bindings[b].reference, root))
        list.emplace_back(joint, block.bindings[b].weight);
    if (list.empty()) continue;
    // objects_kept counts this shape once, at its first line with any joint.
    if (!kept) ++objects_kept;
    kept = true;
    int v = static_cast<int>(i);
    if (relation != nullptr) {
      // Only group-0 vertices are bound; the line number is then replaced by the vertex's position
      // in its owner's list.
      if (relation->get_polygon_group(v) != 0) continue;
      v = relation->get_index(v);
    }
    append_skin(*shape, v, list);
  }
  shape->end_skin_editing();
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
    // Entries are added after any the skin already holds; a null entry is skipped.
    skin_entry_interface* e = skin.append_entry();
    if (e == nullptr) continue;
    e->set_joint(b.first);
    e->set_weight(b.second);
  }
}
