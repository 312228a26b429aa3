// Speed of the batch modes on the sample data, per core: one generated figure (its settings
// loaded through the window, measured from the host scene) without export, with a glb and
// with an obj; and one fit of the six measurements of a generated figure from the default
// figure. The host with the data folder loaded is built once, outside the timed loops, as a
// worker of "generate" has it. Then the "generate" command itself, end to end with one
// worker: its start (one figure) and its rate over a run of many figures.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/batch/figure_host.h"
#include "app/batch/figure_values.h"
#include "app/batch/fit_problem.h"
#include "app/batch/slider_catalogue.h"

namespace fs = std::filesystem;

namespace {

struct batch_session {
  fs::path scratch = fs::temp_directory_path() / "tavrik-bench" / ("batch." + std::to_string(getpid()));
  std::unique_ptr<batch::figure_host> host;
  batch::slider_catalogue catalogue;
  fs::path default_file = scratch / "default.tvk";
  std::string error;

  batch_session() {
    fs::create_directories(scratch);
    host = std::make_unique<batch::figure_host>(batch::host_setup{TAVRIK_BUNDLE_DIR, TAVRIK_SAMPLE_DIR, scratch});
    error = host->open();
    if (error.empty()) error = host->save_settings(default_file);
    if (error.empty()) error = batch::discover_sliders(*host, batch::vary_set{true, true, false}, catalogue);
  }
  ~batch_session() {
    host.reset();
    std::error_code ec;
    fs::remove_all(scratch, ec);
  }
};

batch_session& shared() {
  static batch_session s;
  return s;
}

// One figure of "generate --vary macro,ethnic", with the export of range(0): 0 none, 1 glb, 2 obj.
void BM_generate_figure(benchmark::State& state) {
  batch_session& s = shared();
  if (!s.error.empty()) return state.SkipWithError(s.error.c_str());
  const char* const kinds[3] = {"", "glb", "obj"};
  const std::string kind = kinds[state.range(0)];
  const fs::path settings = s.scratch / "figure.tvk";
  uint64_t k = 0;
  for (auto _ : state) {
    std::ofstream(settings) << batch::settings_text(s.catalogue, batch::figure_values(s.catalogue, 1, k), "figure");
    if (std::string e = s.host->load_settings(settings); !e.empty()) return state.SkipWithError(e.c_str());
    body_measuring::values lengths;
    benchmark::DoNotOptimize(s.host->measure(lengths));
    if (!kind.empty())
      if (std::string e = s.host->export_figure(kind, s.scratch / ("figure." + kind)); !e.empty())
        return state.SkipWithError(e.c_str());
    s.host->new_messages();
    ++k;
  }
  state.counters["figures_per_s"] = benchmark::Counter(static_cast<double>(k), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_generate_figure)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// One fit of all six measurements of a generated figure, from the default figure.
void BM_fit(benchmark::State& state) {
  batch_session& s = shared();
  if (!s.error.empty()) return state.SkipWithError(s.error.c_str());
  batch::slider_catalogue macro;
  if (std::string e = batch::discover_sliders(*s.host, batch::vary_set{true, false, false}, macro); !e.empty())
    return state.SkipWithError(e.c_str());
  uint64_t k = 0;
  int trials = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path file = s.scratch / "target.tvk";
    std::ofstream(file) << batch::settings_text(macro, batch::figure_values(macro, 9, k++), "target");
    body_measuring::values lengths;
    s.host->load_settings(file);
    s.host->measure(lengths);
    batch::fit_targets targets;
    for (int i = 0; i < body_measuring::count; ++i) targets.asked[i] = body_measuring::as_shown(lengths)[i], targets.wanted[i] = true;
    s.host->load_settings(s.default_file);
    state.ResumeTiming();
    batch::fit_problem problem(*s.host, targets, s.scratch / "trial.tvk");
    std::vector<double> x;
    std::string e = problem.prepare(false);
    if (e.empty()) e = problem.solve(x);
    if (!e.empty()) return state.SkipWithError(e.c_str());
    trials += problem.trials();
  }
  state.counters["trials_per_fit"] = benchmark::Counter(trials, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_fit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// "kelvo-host generate --jobs 1" run as a user runs it, the whole command timed: range(0)
// figures, with the export range(1) (0 none, 1 glb). One worker, so the rate is per core.
void BM_generate_command(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const char* const kinds[2] = {"", " --export glb"};
  const fs::path out = fs::temp_directory_path() / "tavrik-bench" / ("generate." + std::to_string(getpid()));
  const std::string command = "\"" + (fs::path(TAVRIK_BINARY_DIR) / "app" / "kelvo-host").string() +
                              "\" generate --jobs 1 --seed 5 --count " + std::to_string(count) + kinds[state.range(1)] +
                              " --data \"" + TAVRIK_SAMPLE_DIR + "\" --out \"" + out.string() + "\" 2> /dev/null";
  int64_t figures = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::error_code ec;
    fs::remove_all(out, ec);
    state.ResumeTiming();
    if (std::system(command.c_str()) != 0) return state.SkipWithError("generate failed");
    figures += count;
  }
  std::error_code ec;
  fs::remove_all(out, ec);
  state.counters["figures_per_s"] = benchmark::Counter(static_cast<double>(figures), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_generate_command)
    ->Args({1, 0})
    ->Args({100, 0})
    ->Args({1, 1})
    ->Args({100, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
