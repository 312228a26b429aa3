// Fuzz target of the skin file reader: any bytes read as a skin file onto a small figure
// must leave every skin entry bound to a joint of the scene with a finite weight, and the
// scene's change bracket and every shape's skin editing closed.
#include <cstdint>
#include <string>
#include <unordered_set>

#include "figure/skin_importer.h"
#include "support/fake_host.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::small_figure* figure = new fuzz::small_figure("skin");
  kvh::host_scene& scene = figure->scene();
  // Every input starts from a figure without skin.
  for (kvh::scene_shape* s : scene.shapes()) {
    s->own_skin().clear();
    for (kvh::mesh_vertex& v : s->vertices()) v.skin().clear();
  }

  targets_test::memory_stream* stream =
      targets_test::memory_stream::reading(std::string(reinterpret_cast<const char*>(data), size));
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
