// Fuzz target of the skin file parser: any bytes parsed as a skin file give a block tree with
// no more vertex lines than each header claims, finite weights and closed joint references,
// and a host stream of the same bytes reads the same tree;
// bound onto a small figure they leave every skin entry on a joint of the scene with a finite
// weight, and the scene's change bracket and every shape's skin editing closed.
#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_set>

#include "figure/skin_file.h"
#include "figure/skin_importer.h"
#include "tests/support/fake_host.h"
#include "support/fuzz_checks.h"
#include "support/small_figure.h"

using fuzz::require;

namespace {

void check_skin(const kvh::skin_data& skin, const std::unordered_set<const shape_class*>& shapes) {
  for (const kvh::skin_entry& e : skin.entries()) {
    require(e.joint() != nullptr && shapes.count(e.joint()) != 0, "skin entry bound to a shape of the scene");
    require(fuzz::finite(e.weight()), "finite skin weight");
  }
}

void check_block(const skin_block& block, int depth) {
  require(depth <= 256, "blocks nest no deeper than the reader allows");
  require(block.line_count() <= static_cast<size_t>(std::max(block.number, 0)), "no more vertex lines than claimed");
  for (std::size_t i = 0; i < block.line_count(); ++i)
    require(block.line_begin(i) <= block.line_ends[i] && block.line_ends[i] <= block.bindings.size(),
            "each line's bindings lie inside the block's");
  for (const skin_binding& b : block.bindings) {
    require(fuzz::finite(b.weight), "finite binding weight");
    require(!joint_names(b.reference).empty(), "a binding names a joint");
  }
  for (const skin_block& child : block.children) check_block(child, depth + 1);
}

bool same_block(const skin_block& a, const skin_block& b) {
  if (a.type != b.type || a.name != b.name || a.number != b.number || a.line_ends != b.line_ends ||
      a.bindings.size() != b.bindings.size() || a.children.size() != b.children.size())
    return false;
  for (std::size_t i = 0; i < a.bindings.size(); ++i)
    if (a.bindings[i].weight != b.bindings[i].weight || a.bindings[i].reference != b.bindings[i].reference) return false;
  for (std::size_t i = 0; i < a.children.size(); ++i)
    if (!same_block(a.children[i], b.children[i])) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::small_figure* figure = new fuzz::small_figure("skin");
  kvh::host_scene& scene = figure->scene();
  // Every input starts from a figure without skin.
  for (kvh::scene_shape* s : scene.shapes()) {
    s->own_skin().clear();
    for (kvh::mesh_vertex& v : s->vertices()) v.skin().clear();
  }

  const std::string text(reinterpret_cast<const char*>(data), size);
  {
    const skin_file file = parse_skin_file(text);
    require(file.has_header || (file.blocks.empty() && file.damaged_line == 1), "nothing read without the header");
    for (const skin_block& block : file.blocks) check_block(block, 1);
    targets_test::memory_stream* parsed = targets_test::memory_stream::reading(text);
    const skin_file streamed = read_skin_file(*parsed);
    parsed->Release();
    bool same = streamed.has_header == file.has_header && streamed.damaged_line == file.damaged_line &&
                streamed.blocks.size() == file.blocks.size();
    for (std::size_t i = 0; same && i < file.blocks.size(); ++i) same = same_block(streamed.blocks[i], file.blocks[i]);
    require(same, "the stream's reading is the text's");
  }

  targets_test::memory_stream* stream = targets_test::memory_stream::reading(text);
  skin_importer importer(&scene, stream, figure->root, nullptr);
  stream->Release();

  require(scene.changes().balanced(), "change bracket closed");
  const std::unordered_set<const shape_class*> shapes(scene.shapes().begin(), scene.shapes().end());
  for (kvh::scene_shape* s : scene.shapes()) {
    require(s->skin_editing_depth() == 0, "skin editing closed");
    check_skin(s->own_skin(), shapes);
    for (kvh::mesh_vertex& v : s->vertices()) check_skin(v.skin(), shapes);
  }
  return 0;
}
