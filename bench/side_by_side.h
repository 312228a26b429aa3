// Two ways of doing the same work timed in turn within each benchmark iteration, so that both
// see the same machine; the benchmark's time is the project's, and counters give the
// reference's time and the ratio between them.
#pragma once

#include <benchmark/benchmark.h>
#include <time.h>

// The calling thread's processor time in seconds: on a machine shared with other work, time
// spent waiting for a core does not count against either side.
inline double thread_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Runs `ours` and then `reference` once per iteration (the benchmark must use manual time,
// which is the thread's processor time of `ours`). Counters: `reference_ms` (the reference's
// mean time per iteration) and `speed_ratio`, the project's speed over the reference's
// (above 1: the project is faster).
template <typename Ours, typename Reference>
void time_side_by_side(benchmark::State& state, Ours&& ours, Reference&& reference) {
  double ours_total = 0, reference_total = 0;
  for (auto _ : state) {
    const double t0 = thread_seconds();
    ours();
    const double t1 = thread_seconds();
    reference();
    const double t2 = thread_seconds();
    ours_total += t1 - t0;
    reference_total += t2 - t1;
    state.SetIterationTime(t1 - t0);
  }
  if (state.iterations() == 0 || ours_total <= 0) return;
  state.counters["reference_ms"] = 1e3 * reference_total / static_cast<double>(state.iterations());
  state.counters["speed_ratio"] = reference_total / ours_total;
}
