// Two ways of doing the same work timed in turn within each benchmark iteration, so that both
// see the same machine load; the benchmark's time is the project's, and counters give the
// reference's time and the ratio between them.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

// Runs `ours` and then `reference` once per iteration (the benchmark must use manual time).
// Counters: `reference_ms` (the reference's mean time per iteration) and `speed_ratio`, the
// project's speed over the reference's (above 1: the project is faster).
template <typename Ours, typename Reference>
void time_side_by_side(benchmark::State& state, Ours&& ours, Reference&& reference) {
  using clock = std::chrono::steady_clock;
  double ours_total = 0, reference_total = 0;
  for (auto _ : state) {
    const clock::time_point t0 = clock::now();
    ours();
    const clock::time_point t1 = clock::now();
    reference();
    const clock::time_point t2 = clock::now();
    const double a = std::chrono::duration<double>(t1 - t0).count();
    ours_total += a;
    reference_total += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(a);
  }
  if (state.iterations() == 0 || ours_total <= 0) return;
  state.counters["reference_ms"] = 1e3 * reference_total / static_cast<double>(state.iterations());
  state.counters["speed_ratio"] = reference_total / ours_total;
}
