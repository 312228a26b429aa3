// Fuzz target of the UV file parser: any bytes parsed as a UV file give finite pairs, no more
// face lines than the header claims and a status that says why reading stopped, and a host
// stream of the same bytes reads the same; applied to
// a small host mesh (one quadrilateral, one triangle) they never crash or give a face more
// corner coordinates than it has corners.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "figure/shapes_class.h"
#include "host/app/headless_host.h"
#include "host/scene/scene.h"
#include "kelvo/scene_objects.h"
#include "sidefiles/uv_file.h"
#include "sidefiles/uv_import.h"
#include "support/fuzz_checks.h"
#include "tests/support/fake_host.h"
#include "tests/support/process_session.h"

namespace {

// This binary's figure session.
figure_session& session = process_session();
shapes_class& base = session.base;

struct uv_fixture {
  uv_fixture() : host(kvh::host_options{std::filesystem::temp_directory_path() / "tavrik-fuzz-uv-prefs"}) {
    kvh::host_scene* scene = host.scene();
    scene->begin_creation();
    mesh = scene->create_polygon_mesh("m");
    for (int i = 0; i < 5; ++i) scene->append_vertex(vec3(static_cast<float>(i), 0, 0));
    scene->append_quadrilateral(0, 1, 2, 3);
    scene->append_triangle(2, 3, 4);
    scene->end_mesh();
    scene->end_creation();
    mesh->finish();
  }
  kvh::headless_host host;
  polygon_mesh_class* mesh = nullptr;
};

uv_fixture& fixture_once() {
  static uv_fixture* fixture = new uv_fixture();
  return *fixture;
}

}  // namespace

// The harness's host, for the check that a run leaves no state behind.
kvh::headless_host& uv_fuzz_host() { return fixture_once().host; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uv_fixture* fixture = &fixture_once();
  const std::string text(reinterpret_cast<const char*>(data), size);
  {
    const uv_file file = parse_uv_file(text);
    targets_test::memory_stream* stream = targets_test::memory_stream::reading(text);
    const uv_file streamed = read_uv_file(*stream);
    stream->Release();
    bool same = streamed.status == file.status && streamed.face_claim == file.face_claim &&
                streamed.pairs.size() == file.pairs.size() && streamed.faces.size() == file.faces.size();
    for (size_t i = 0; same && i < file.pairs.size(); ++i)
      same = streamed.pairs[i].x == file.pairs[i].x && streamed.pairs[i].y == file.pairs[i].y;
    for (size_t i = 0; same && i < file.faces.size(); ++i)
      same = streamed.faces[i].blank == file.faces[i].blank && streamed.faces[i].corners == file.faces[i].corners &&
             streamed.faces[i].pairs == file.faces[i].pairs;
    fuzz::require(same, "the stream's reading is the text's");
    for (const vec2& p : file.pairs) fuzz::require(fuzz::finite(p), "finite pairs");
    if (file.status != uv_file::problem::none) {
      fuzz::require(file.faces.empty() && file.face_claim == -1, "no faces read after a failure");
      fuzz::require(file.status == uv_file::problem::bad_pairs || file.pairs.empty(), "no pairs without the mark");
    }
    fuzz::require(file.faces.size() <= static_cast<size_t>(std::max(file.face_claim, 0)), "no more faces than claimed");
    for (const uv_face_line& face : file.faces)
      fuzz::require(!face.blank || (face.corners == 0 && face.pairs.empty()), "a blank line has no fields");
  }
  // Each input starts from the same host state: no log, no answer left from an input that
  // asked nothing (millions of runs must not grow the host). Questions are answered both
  // ways, by the input's length.
  fixture->host.clear_log();
  fixture->host.drop_answers();
  fixture->host.answer_message_box(size % 2 == 0);
  targets_test::memory_stream* stream = targets_test::memory_stream::reading(text);
  sidefiles::load_uv(base, fixture->host.scene(), *fixture->mesh, stream);
  stream->Release();
  kvh::scene_shape* shape = fixture->host.scene()->find("m");
  for (auto& face : shape->faces())
    if (face.uv().size() > face.corners().size()) std::abort();
  return 0;
}
