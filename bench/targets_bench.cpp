// Speed of the morph targets: reading target files (also against a bare number-parsing loop
// over the same bytes), scanning the sample targets folder, and one slider step (categories
// re-weighted, the figure's morph_finish) over the sample data.
#include <benchmark/benchmark.h>
#include <fast_float/fast_float.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "host/streams/text_stream.h"
#include "side_by_side.h"
#include "targets/parameters.h"
#include "targets/root_targets_class.h"
#include "targets/top_macro_class.h"
#include "tests/support/fake_host.h"
#include "tests/support/process_session.h"
#include "tests/support/registry_drive.h"
#include "tests/support/target_tree.h"

namespace {

// This binary's figure session.
figure_session& session = process_session();
shapes_class& base = session.base;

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

// The floor for reading a target: the fields converted straight from the bytes with
// std::from_chars and fast_float, with no line handling and no checks beyond the conversions,
// the records kept in a vector whose storage is reused.
void floor_parse(const std::string& text, float scale, std::vector<target_record>& out) {
  out.clear();
  const char* p = text.data();
  const char* const end = p + text.size();
  const auto blanks = [&] {
    while (p != end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')) ++p;
  };
  for (;;) {
    blanks();
    if (p == end) break;
    target_record r;
    p = std::from_chars(p, end, r.first).ptr;
    for (float* c : {&r.second.x, &r.second.y, &r.second.z}) {
      blanks();
      p = fast_float::from_chars(p, end, *c).ptr;
      *c *= scale;
    }
    out.push_back(r);
    while (p != end && *p != '\n') ++p;  // a field the loop did not take
  }
}

// One target read as the plug-in reads it: the host's stream over the file's bytes (what the
// host holds once it has read the file) and the target's own reader.
size_t read_as_plugin(const std::string& text) {
  kvh::file_text_stream* s = kvh::file_text_stream::from_text(text);
  target_class t;
  t.load(s);
  s->Release();
  benchmark::DoNotOptimize(t.records.data());
  return t.records.size();
}

// The target reader against the floor on the same files; the ratio is the reader's share of
// the floor's throughput.
void reader_against_floor(benchmark::State& state, const std::vector<std::string>& files) {
  base.scale = 100;
  int64_t bytes = 0;
  for (const std::string& f : files) bytes += static_cast<int64_t>(f.size());
  std::vector<target_record> records;
  size_t ours = 0, floor = 0;
  time_side_by_side(
      state,
      [&] {
        ours = 0;
        for (const std::string& f : files) ours += read_as_plugin(f);
      },
      [&] {
        floor = 0;
        for (const std::string& f : files) {
          floor_parse(f, base.scale, records);
          floor += records.size();
          benchmark::DoNotOptimize(records.data());
        }
      });
  if (ours != floor) state.SkipWithError("the reader and the floor read different record counts");
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["files"] = static_cast<double>(files.size());
  state.counters["records"] = static_cast<double>(ours);
}

// The synthetic text of BM_ParseTargetFile, 8000 records.
void BM_TargetReaderVsFloorSynthetic(benchmark::State& state) {
  reader_against_floor(state, {synthetic_target(8000)});
}
BENCHMARK(BM_TargetReaderVsFloorSynthetic)->UseManualTime()->Unit(benchmark::kMillisecond);

// Every target file of the sample data folder, each read on its own as the plug-in reads it
// (the bytes are in memory before the timing starts).
const std::vector<std::string>& sample_target_files() {
  static const std::vector<std::string> files = [] {
    std::vector<std::string> paths, out;
    const std::filesystem::path folder = std::filesystem::path(TAVRIK_SAMPLE_DIR) / "data" / "targets";
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      if (it->is_regular_file() && it->path().extension() == ".target") paths.push_back(it->path().string());
    std::sort(paths.begin(), paths.end());
    for (const std::string& p : paths) {
      std::ifstream in(p, std::ios::binary);
      out.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return out;
  }();
  return files;
}

void BM_TargetReaderVsFloorSample(benchmark::State& state) {
  const std::vector<std::string>& files = sample_target_files();
  if (files.empty()) {
    state.SkipWithError("no sample target files (build the tavrik-sample target)");
    return;
  }
  reader_against_floor(state, files);
}
BENCHMARK(BM_TargetReaderVsFloorSample)->UseManualTime()->Unit(benchmark::kMillisecond);

// The registry over the sample data, scanned once, with the host reading real files.
struct sample {
  targets_test::fake_host host;
  root_targets_class root;
  bool ok = false;
  sample() {
    const std::filesystem::path folder = std::filesystem::path(TAVRIK_SAMPLE_DIR) / "data" / "targets";
    if (!std::filesystem::is_directory(folder)) return;
    session.targets_path = folder.string();
    session.xkelvo = &host;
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
  session.extend_parameters[8] = 0.3f;  // a Tool value off its default: the variant sets take part
  if (ethnics) {
    for (int item = 0; item < 5; ++item) targets_test::set_slider(s.root, 0, item, 0, 0.15f);
  }
  targets_test::set_parameter(s.root, 2, 0.7f);
  targets_test::set_parameter(s.root, 3, 0.3f);
  float value = 0.2f;
  targets_test::set_parameter(s.root, parameter, value);  // reads every file it needs
  for (auto _ : state) {
    value = value == 0.2f ? 0.8f : 0.2f;
    targets_test::set_parameter(s.root, parameter, value);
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
  session.side_sync = true;
  float value = -0.5f;
  targets_test::set_slider(s.root, 1, 2, 13, value);
  for (auto _ : state) {
    value = -value;
    targets_test::set_slider(s.root, 1, 2, 13, value);
  }
  targets_test::set_slider(s.root, 1, 2, 13, 0);
  session.side_sync = false;
}
BENCHMARK(BM_DetailSliderStep)->Unit(benchmark::kMicrosecond);

}  // namespace
