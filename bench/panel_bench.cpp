// Speed of one full slider drag in the plug-in's panel, driven like the runner's "drag" (press on
// the knob, 100 pointer moves, release), on the macro "age" row and on a Base-tab region row.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/session/panel_rows.h"
#include "panel/slider_rows.h"
#include "panel_session.h"

namespace {

constexpr int moves_per_drag = 100;

std::unique_ptr<panel_session> shared;

panel_session& shared_session() {
  if (!shared) shared = std::make_unique<panel_session>();
  return *shared;
}

// A sum over the host vertices of the body mesh: it changes when a drag moved the figure.
double body_checksum() {
  const polygon_class& body = shared_session().window->session.base.polygons[BODY_GROUP];
  double sum = 0;
  for (size_t i = 0; i < body.vertices.size(); ++i) {
    const vec3 p = body.get_position(static_cast<int>(i));
    sum += p.x + 3.0 * p.y + 7.0 * p.z;
  }
  return sum;
}

// Drags the row back and forth between 20% and 80% of its range, one full drag per
// iteration. A first drag each way, untimed, reads the target files the row needs and checks
// that the figure follows the knob.
void drag_row(benchmark::State& state, panel_session& p, size_t row_index) {
  const std::vector<row_parts> rows = all_rows(*p.session);
  if (row_index >= rows.size()) {
    state.SkipWithError("the slider row is not there");
    return;
  }
  const row_parts row = rows[row_index];
  const kv::control_record& record = p.session->driver().state(row.slider);
  const double low = record.minimum + 0.2 * (record.maximum - record.minimum);
  const double high = record.minimum + 0.8 * (record.maximum - record.minimum);

  std::string problem = drag_slider(*p.session, row, low, moves_per_drag);
  const double at_low = body_checksum();
  if (problem.empty()) problem = drag_slider(*p.session, row, high, moves_per_drag);
  if (!problem.empty()) {
    state.SkipWithError(problem.c_str());
    return;
  }
  if (body_checksum() == at_low) {
    state.SkipWithError("the drag did not change the figure");
    return;
  }

  bool up = false;  // the knob is at the high end: the first timed drag goes down
  for (auto _ : state) {
    problem = drag_slider(*p.session, row, up ? high : low, moves_per_drag);
    if (!problem.empty()) {
      state.SkipWithError(problem.c_str());
      break;
    }
    benchmark::DoNotOptimize(record.value);
    benchmark::ClobberMemory();
    up = !up;
  }
  // The knob ends within a pixel of where the last drag went.
  const double last = up ? low : high;
  if (state.iterations() > 0 &&
      std::fabs(record.value - last) * (record.rect.width() - 8) > (record.maximum - record.minimum) * 1.5) {
    state.SkipWithError("the knob did not follow the drag");
    return;
  }
  const int64_t moves = state.iterations() * moves_per_drag;
  state.SetItemsProcessed(moves);
  // Seconds per pointer move: the drag's time (the release's frame included) over its moves.
  state.counters["per_move"] =
      benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DragAgeRow(benchmark::State& state) {
  panel_session& p = shared_session();
  if (!p.error.empty()) {
    state.SkipWithError(p.error.c_str());
    return;
  }
  drag_row(state, p, 1);  // gender, age, tone, weight, height
}
BENCHMARK(BM_DragAgeRow)->Unit(benchmark::kMillisecond);

// The first category row of the "nose" region on the Base tab, symmetry off.
void BM_DragDetailRow(benchmark::State& state) {
  panel_session& p = shared_session();
  if (!p.error.empty()) {
    state.SkipWithError(p.error.c_str());
    return;
  }
  if (!p.run("tab Base") || !p.run("popup nose")) {
    state.SkipWithError(p.error.c_str());
    return;
  }
  if (p.window->sliders.rows.empty() || !p.window->sliders.rows[0]->is_shown()) {
    state.SkipWithError("the region shows no row");
    return;
  }
  state.SetLabel(std::string("nose: ") + p.window->sliders.rows[0]->get_title());
  drag_row(state, p, 5);  // after the five macro rows
}
BENCHMARK(BM_DragDetailRow)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return run_benchmarks_with(argc, argv, shared); }
