// Speed of the morph targets: reading target files, scanning the sample targets folder, and
// one slider step (categories re-weighted, the figure's morph_finish) over the sample data.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "support/fake_host.h"
#include "support/target_tree.h"
#include "targets/parameters.h"
#include "targets/root_targets_class.h"
#include "targets/top_macro_class.h"

namespace {

constexpr int sample_vertices = 17874;

std::string synthetic_target(int records) {
  std::string text;
  char line[96];
  for (int i = 0; i < records; ++i) {
    std::snprintf(line, sizeof line, "%i %f %f %f\n", (i * 7) % sample_vertices, 0.001 * (i % 13), -0.0005 * (i % 7),
                  0.00025 * (i % 5));
    text += line;
  }
  return text;
}

void BM_ParseTargetFile(benchmark::State& state) {
  base.scale = 100;
  const std::string text = synthetic_target(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    targets_test::memory_stream* s = targets_test::memory_stream::reading(text);
    target_class t;
    t.load(s);
    s->Release();
    benchmark::DoNotOptimize(t.records.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseTargetFile)->Arg(100)->Arg(2000)->Arg(8000);

// The registry over the sample data, scanned once, with the host reading real files.
struct sample {
  targets_test::fake_host host;
  root_targets_class root;
  bool ok = false;
  sample() {
    const std::filesystem::path folder = std::filesystem::path(TAVRIK_SAMPLE_DIR) / "data" / "targets";
    if (!std::filesystem::is_directory(folder)) return;
    targets_path = folder.string();
    xkelvo = &host;
    targets_test::prepare_figure(sample_vertices);
    ok = !root.regist();
  }
};

sample& shared_sample() {
  static sample s;
  return s;
}

void BM_ScanSampleTargets(benchmark::State& state) {
  sample& s = shared_sample();
  if (!s.ok) {
    state.SkipWithError("no sample data folder");
    return;
  }
  for (auto _ : state) {
    s.root.clear();
    benchmark::DoNotOptimize(s.root.regist());
  }
}
BENCHMARK(BM_ScanSampleTargets)->Unit(benchmark::kMillisecond);

// One step of a macro slider drag: every file already read, the parameter moves between two
// values and the figure is updated.
void macro_step(benchmark::State& state, int parameter, bool ethnics) {
  sample& s = shared_sample();
  if (!s.ok) {
    state.SkipWithError("no sample data folder");
    return;
  }
  s.root.reset();
  targets_test::prepare_figure(sample_vertices);
  extend_parameters[8] = 0.3f;  // a Tool value off its default: the variant sets take part
  if (ethnics) {
    for (int item = 0; item < 5; ++item) s.root.set_slider(nullptr, 0, item, 0, 0.15f);
  }
  s.root.set_parameter(nullptr, 2, 0.7f);
  s.root.set_parameter(nullptr, 3, 0.3f);
  float value = 0.2f;
  s.root.set_parameter(nullptr, parameter, value);  // reads every file it needs
  for (auto _ : state) {
    value = value == 0.2f ? 0.8f : 0.2f;
    s.root.set_parameter(nullptr, parameter, value);
  }
}

void BM_MacroGenderStep(benchmark::State& state) { macro_step(state, 0, state.range(0) != 0); }
BENCHMARK(BM_MacroGenderStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_MacroMuscleStep(benchmark::State& state) { macro_step(state, 2, true); }
BENCHMARK(BM_MacroMuscleStep)->Unit(benchmark::kMicrosecond);

// One step of a detail slider with symmetry on: two sides re-weighted, the figure updated.
void BM_DetailSliderStep(benchmark::State& state) {
  sample& s = shared_sample();
  if (!s.ok) {
    state.SkipWithError("no sample data folder");
    return;
  }
  side_sync = true;
  float value = -0.5f;
  s.root.set_slider(nullptr, 1, 2, 13, value);
  for (auto _ : state) {
    value = -value;
    s.root.set_slider(nullptr, 1, 2, 13, value);
  }
  s.root.set_slider(nullptr, 1, 2, 13, 0);
  side_sync = false;
}
BENCHMARK(BM_DetailSliderStep)->Unit(benchmark::kMicrosecond);

}  // namespace
