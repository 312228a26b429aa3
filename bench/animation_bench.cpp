// Speed and size of the animated glb export: a thousand frames of the project's own walk (its
// cycle repeated) read, retargeted onto the sample figure and written with the figure.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "motion/bvh_writer.h"
#include "panel_session.h"
#include "tools/motions/motions.h"

namespace {

std::unique_ptr<panel_session> shared;

void BM_AnimatedGlb1000Frames(benchmark::State& state) {
  if (!shared) shared = std::make_unique<panel_session>();
  panel_session& p = *shared;
  if (!p.error.empty()) return state.SkipWithError(p.error.c_str());
  motion::clip walk = motions::make("walk");
  const std::size_t cycle = walk.frames.size();
  while (walk.frames.size() < 1000) walk.frames.push_back(walk.frames[walk.frames.size() % cycle]);
  const fs::path motion_file = p.prefs / "walk-1000.bvh";
  std::ofstream(motion_file) << motion::write_bvh(walk, {});
  const fs::path file = p.prefs / "walk-1000.glb";
  if (!p.run("motion \"" + motion_file.string() + "\"")) return state.SkipWithError(p.error.c_str());
  const std::string line = "export glb \"" + file.string() + "\" motion no-textures";
  for (auto _ : state) {
    if (!p.run(line)) return state.SkipWithError(p.error.c_str());
    p.out.str("");
  }
  state.counters["bytes"] = double(fs::file_size(file));
}
BENCHMARK(BM_AnimatedGlb1000Frames)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return run_benchmarks_with(argc, argv, shared); }
