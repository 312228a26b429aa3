// Speed and size of the runner's glTF export of a shaped sample figure: plain (the current shape,
// skin, textures, settings), with the usual morph targets ("morphs": macro, Ethnic and Tool rows
// and the moved rows) and with a target for every slider ("morphs all").
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "panel_session.h"

namespace {

std::unique_ptr<panel_session> shared;

// The figure the exports write: macro rows, an ethnic and a region row moved.
panel_session& shaped_session() {
  if (!shared) {
    shared = std::make_unique<panel_session>();
    for (const char* line : {"drag gender 0.8", "drag age 0.3", "type weight 0.65", "tab Ethnic", "popup europe",
                             "drag row:0 0.5", "tab Base", "popup nose", "drag row:0 0.6"})
      if (shared->error.empty()) shared->run(line);
  }
  return *shared;
}

double plain_bytes = 0;

void export_glb(benchmark::State& state, const std::string& words) {
  panel_session& p = shaped_session();
  if (!p.error.empty()) {
    state.SkipWithError(p.error.c_str());
    return;
  }
  const fs::path file = p.prefs / "bench.glb";
  const std::string line = "export glb \"" + file.string() + "\"" + words;
  // One untimed export reads every target file the sliders need.
  if (!p.run(line)) {
    state.SkipWithError(p.error.c_str());
    return;
  }
  for (auto _ : state) {
    if (!p.run(line)) {
      state.SkipWithError(p.error.c_str());
      break;
    }
    p.out.str("");
  }
  const double bytes = double(fs::file_size(file));
  if (words.empty()) plain_bytes = bytes;
  state.counters["bytes"] = bytes;
  if (plain_bytes > 0) state.counters["x_plain"] = bytes / plain_bytes;
}

void BM_ExportPlain(benchmark::State& state) { export_glb(state, ""); }
BENCHMARK(BM_ExportPlain)->Unit(benchmark::kMillisecond);

void BM_ExportMorphs(benchmark::State& state) { export_glb(state, " morphs"); }
BENCHMARK(BM_ExportMorphs)->Unit(benchmark::kMillisecond);

void BM_ExportMorphsAll(benchmark::State& state) { export_glb(state, " morphs all"); }
BENCHMARK(BM_ExportMorphsAll)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) { return run_benchmarks_with(argc, argv, shared); }
