// Speed of the motion readers: a walk of a thousand frames (the project's own walk, its cycle
// repeated) read from BVH text and from VRMA bytes.
#include <benchmark/benchmark.h>

#include <string>

#include "motion/bvh_reader.h"
#include "motion/bvh_writer.h"
#include "motion/vrma_reader.h"
#include "motion/vrma_writer.h"
#include "tools/motions/motions.h"

namespace {

motion::clip thousand_frames() {
  motion::clip c = motions::make("walk");
  const std::size_t cycle = c.frames.size();
  while (c.frames.size() < 1000) c.frames.push_back(c.frames[c.frames.size() % cycle]);
  return c;
}

void BM_read_bvh(benchmark::State& state) {
  const std::string text = motion::write_bvh(thousand_frames(), {});
  for (auto _ : state) {
    motion::clip c;
    if (!motion::read_bvh(text, {}, c).ok()) return state.SkipWithError("the walk did not read back");
    benchmark::DoNotOptimize(c.frames.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_read_bvh)->Unit(benchmark::kMillisecond);

void BM_read_vrma(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = motion::write_vrma(thousand_frames());
  for (auto _ : state) {
    motion::clip c;
    if (!motion::read_vrma(bytes.data(), bytes.size(), {}, c).ok()) return state.SkipWithError("the walk did not read back");
    benchmark::DoNotOptimize(c.frames.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_read_vrma)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
