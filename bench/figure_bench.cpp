// Speed of reading the sample data's base mesh (data/3dobjs/base.obj) into the figure with the
// base mesh loader: from the file as the plug-in opens it, from lines already in memory, and
// against a general OBJ reader (tinyobjloader) on the same file when the build has it.
#include <benchmark/benchmark.h>
#include <unistd.h>
#if TAVRIK_HAVE_TINYOBJ
#include <tiny_obj_loader.h>
#endif

#include <filesystem>
#include <string>

#include "figure/base_mesh_parser.h"
#include "figure/shapes_class.h"
#include "host/app/headless_host.h"
#include "host/streams/text_stream.h"
#include "common/line_reader.h"
#include "side_by_side.h"
#include "tests/support/process_session.h"

namespace fs = std::filesystem;

namespace {

// This binary's figure session.
figure_session& session = process_session();
shapes_class& base = session.base;

const fs::path& base_mesh_path() {
  static const fs::path path = fs::path(TAVRIK_SAMPLE_DIR) / "data" / "3dobjs" / "base.obj";
  return path;
}

// A preference folder of the benchmark's own, so the host touches nothing of the user's.
fs::path preference_folder() {
  const fs::path p = fs::temp_directory_path() / "tavrik-bench" / ("figure-prefs." + std::to_string(getpid()));
  fs::create_directories(p);
  return p;
}

// Reports what one load left in the figure, so the work cannot be dropped.
void keep(benchmark::State& state) {
  benchmark::DoNotOptimize(base.relation.size());
  benchmark::DoNotOptimize(base.polygons[BODY_GROUP].faces.data());
  benchmark::ClobberMemory();
  state.counters["vertices"] = static_cast<double>(base.relation.size());
  state.counters["body_faces"] = static_cast<double>(base.polygons[BODY_GROUP].faces.size());
}

// The base mesh of a stream, fed line by line to the parser as the plug-in does.
base_mesh_read parse_stream(text_stream_interface& stream) {
  base_mesh_parser parser(base.scale);
  for_each_line(stream, [&parser](std::string_view line) { parser.line(line); });
  return parser.finish();
}

// One load as the plug-in does it: the host opens the file as a text stream (the whole file
// is read then), the figure is prepared for loading, the stream's lines are parsed and the
// figure takes the result (the sample mesh claims no vertex twice: nothing is asked). False
// when the host cannot open the file.
bool load_from_file(kvh::headless_host& host, const std::string& file) {
  text_stream_interface* stream = host.open_text_stream(file.c_str(), true);
  if (stream == nullptr) return false;
  base.set();
  base.take(parse_stream(*stream).mesh);
  stream->Release();
  benchmark::DoNotOptimize(base.relation.size());
  benchmark::ClobberMemory();
  return true;
}

void BM_LoadBaseMeshFromFile(benchmark::State& state) {
  if (!fs::is_regular_file(base_mesh_path())) {
    state.SkipWithError("no sample base mesh (build the tavrik-sample target)");
    return;
  }
  const fs::path prefs = preference_folder();
  {
    kvh::headless_host host{kvh::host_options{prefs}};
    const std::string file = base_mesh_path().string();
    for (auto _ : state) {
      if (!load_from_file(host, file)) {
        state.SkipWithError("the host could not open the base mesh");
        break;
      }
    }
    keep(state);
  }
  base.relese();
  std::error_code ec;
  fs::remove_all(prefs, ec);
}
BENCHMARK(BM_LoadBaseMeshFromFile)->Unit(benchmark::kMillisecond);

#if TAVRIK_HAVE_TINYOBJ
// The loader as in BM_LoadBaseMeshFromFile against tinyobjloader reading the same file into
// its own lists (positions, texture coordinates, groups with their faces; no triangulation, as
// the figure keeps its quads). speed_ratio above 1: the plug-in's loader is faster.
void BM_LoadBaseMeshVsTinyobj(benchmark::State& state) {
  if (!fs::is_regular_file(base_mesh_path())) {
    state.SkipWithError("no sample base mesh (build the tavrik-sample target)");
    return;
  }
  const fs::path prefs = preference_folder();
  {
    kvh::headless_host host{kvh::host_options{prefs}};
    const std::string file = base_mesh_path().string();
    size_t their_vertices = 0;
    bool failed = false;
    time_side_by_side(
        state,
        [&] {
          if (!load_from_file(host, file)) failed = true;
        },
        [&] {
          tinyobj::attrib_t attrib;
          std::vector<tinyobj::shape_t> shapes;
          std::vector<tinyobj::material_t> materials;
          std::string warn, err;
          if (!tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, file.c_str(), nullptr, false, false))
            failed = true;
          their_vertices = attrib.vertices.size() / 3;
          benchmark::DoNotOptimize(attrib.vertices.data());
          benchmark::ClobberMemory();
        });
    if (failed) state.SkipWithError("a reader could not read the base mesh");
    else if (their_vertices != base.relation.size()) state.SkipWithError("the two readers found different vertex counts");
    keep(state);
  }
  base.relese();
  std::error_code ec;
  fs::remove_all(prefs, ec);
}
BENCHMARK(BM_LoadBaseMeshVsTinyobj)->UseManualTime()->Unit(benchmark::kMillisecond);
#endif

// The loader alone: the file's bytes are held by one stream, rewound before each load.
void BM_LoadBaseMeshFromMemory(benchmark::State& state) {
  kvh::file_text_stream* stream = kvh::file_text_stream::open_for_reading(base_mesh_path());
  if (stream == nullptr) {
    state.SkipWithError("no sample base mesh (build the tavrik-sample target)");
    return;
  }
  for (auto _ : state) {
    stream->rewind();
    base.set();
    base.take(parse_stream(*stream).mesh);
    benchmark::DoNotOptimize(base.relation.size());
    benchmark::ClobberMemory();
  }
  keep(state);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(base_mesh_path())));
  stream->Release();
  base.relese();
}
BENCHMARK(BM_LoadBaseMeshFromMemory)->Unit(benchmark::kMillisecond);

}  // namespace
