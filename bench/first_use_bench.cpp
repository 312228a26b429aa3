// What a user waits for on a fresh start, driven through the plug-in's window in the headless
// host on the sample data: "New" (targets folder scan, base mesh, scene, skin, surfaces, full
// reset), and the first drag of each macro slider on a fresh figure, whose frame reads the
// target files the slider needs for the first time. Every iteration starts from a new host
// session (window shown, data folder chosen), built outside the measured time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>

#include "app/session/panel_rows.h"
#include "panel_session.h"
#include "side_by_side.h"

namespace {

using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point t0) {
  return std::chrono::duration<double>(clock_type::now() - t0).count();
}

// A fresh session without a figure; null (and the benchmark told) when it cannot be built.
std::unique_ptr<panel_session> fresh_session(benchmark::State& state) {
  auto p = std::make_unique<panel_session>(false);
  if (!p->error.empty()) {
    state.SkipWithError(p->error.c_str());
    return nullptr;
  }
  return p;
}

// "New" as the user clicks it: from the click to the figure in the scene with its panel. The
// time is the wall time; `cpu_ms` the thread's processor time, which other work on the
// machine does not lengthen.
void BM_New(benchmark::State& state) {
  std::unique_ptr<panel_session> p;
  double cpu_total = 0;
  for (auto _ : state) {
    p.reset();  // the previous figure and window go before the next session starts
    p = fresh_session(state);
    if (!p) break;
    const clock_type::time_point t0 = clock_type::now();
    const double c0 = thread_seconds();
    const bool ok = p->run("click new");
    cpu_total += thread_seconds() - c0;
    state.SetIterationTime(seconds_since(t0));
    if (!ok || !p->window->figure_exists()) {
      state.SkipWithError(ok ? "no figure after \"click new\"" : p->error.c_str());
      break;
    }
  }
  p.reset();
  if (state.iterations() > 0) state.counters["cpu_ms"] = 1e3 * cpu_total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_New)->UseManualTime()->Iterations(4)->Unit(benchmark::kMillisecond);

// The first drag of a macro row on a fresh figure to 80% of its range: the time of the one
// pointer move's frame (the lazy target reads and the morph), in `cpu_ms` the frame's
// processor time, and in `drag_ms` the whole drag with the press and the release.
void BM_FirstMacroDrag(benchmark::State& state) {
  const std::string name = macro_row_names[state.range(0)];
  state.SetLabel(name);
  std::unique_ptr<panel_session> p;
  double drag_total = 0, cpu_total = 0;
  for (auto _ : state) {
    p.reset();
    p = fresh_session(state);
    if (!p) break;
    row_parts row;
    std::string problem;
    if (!p->run("click new")) problem = p->error;
    if (problem.empty()) problem = find_row(*p->session, name, row);
    kelvo_window::slider_knob_place knob;
    const kv::control_record* s = row.slider != nullptr ? &p->session->driver().state(row.slider) : nullptr;
    if (problem.empty() && !p->session->driver().knob(row.slider, knob)) problem = "the slider has no range";
    if (!problem.empty()) {
      state.SkipWithError(problem.c_str());
      break;
    }
    // The pixels as the runner's drag computes them (a press 3 pixels inside the knob).
    const double target = s->minimum + 0.8 * (s->maximum - s->minimum);
    const kv::point_class press(knob.left + 3, s->rect.height() / 2);
    const kv::point_class to(knob.pixel_of(target, s->minimum) + 3, press.y);
    window_driver& d = p->session->driver();
    const clock_type::time_point t0 = clock_type::now();
    action_result res = d.press(*row.slider_window, press);
    const bool grabbed = p->session->windows().has_trackers();
    const clock_type::time_point t1 = clock_type::now();
    const double c1 = thread_seconds();
    if (res.ok() && grabbed) res = d.move(to);
    const double frame = seconds_since(t1);
    cpu_total += thread_seconds() - c1;
    if (res.ok()) res = d.release();
    drag_total += seconds_since(t0);
    state.SetIterationTime(frame);
    if (!res.ok()) problem = res.error;
    else if (!grabbed) problem = "the press did not grab the knob";
    else if (std::fabs(s->value - target) * knob.per_unit > 1.5) problem = "the knob did not follow the drag";
    if (!problem.empty()) {
      state.SkipWithError(problem.c_str());
      break;
    }
  }
  p.reset();
  if (state.iterations() > 0) {
    state.counters["drag_ms"] = 1e3 * drag_total / static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = 1e3 * cpu_total / static_cast<double>(state.iterations());
  }
}
BENCHMARK(BM_FirstMacroDrag)->DenseRange(0, 4)->UseManualTime()->Iterations(4)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
