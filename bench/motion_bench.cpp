// Speed of the motion readers and of retargeting: a walk of a thousand frames (the project's
// own walk, its cycle repeated) read from BVH text and from VRMA bytes, and retargeted onto
// the sample figure built in the headless host (with its soles kept on the floor, and without
// soles for comparison).
#include <benchmark/benchmark.h>

#include <string>

#include "app/session/figure_rig.h"
#include "bench/panel_session.h"
#include "motion/bone_names.h"
#include "motion/bvh_reader.h"
#include "motion/bvh_writer.h"
#include "motion/vrma_reader.h"
#include "motion/retarget.h"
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

// Argument 1: the figure's soles kept on the floor; 0: the figure without contact points.
void BM_retarget_walk(benchmark::State& state) {
  static panel_session figure;
  if (!figure.error.empty()) return state.SkipWithError(figure.error.c_str());
  figure_rig rig = figure_rig_of(*figure.session);
  if (!rig.problem.empty()) return state.SkipWithError(rig.problem.c_str());
  std::size_t contacts = 0;
  for (motion::figure_joint& j : rig.skeleton.joints) {
    if (state.range(0) == 0) j.contacts.clear();
    contacts += j.contacts.size();
  }
  const motion::clip walk = thousand_frames();
  std::vector<std::string> names;
  for (const motion::bone& b : walk.bones) names.push_back(b.name);
  const motion::bone_mapping mapping = motion::map_bone_names(names);
  for (auto _ : state) {
    const motion::retarget_result r = motion::retarget(walk, mapping, rig.skeleton);
    if (!r.problem.empty() || r.frames.size() != walk.frames.size()) return state.SkipWithError("the walk did not retarget");
    benchmark::DoNotOptimize(r.frames.data());
  }
  state.counters["joints"] = double(rig.skeleton.joints.size());
  state.counters["soles"] = double(contacts);
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(walk.frames.size()));
}
BENCHMARK(BM_retarget_walk)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
