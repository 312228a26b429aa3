// The host session the panel and export benchmarks share: the plug-in's window built in the
// benchmark's process, the sample data folder chosen and a figure built.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "app/session/session_runner.h"
#include "figure/shapes_class.h"
#include "host/session/host_session.h"
#include "plugin/tavrik_window.h"

namespace fs = std::filesystem;

// The host session with the plug-in's window, the sample data folder chosen and a figure
// built ("show", "folder", "click new"), shared by the benchmarks. Built outside every timed
// loop; `error` says why it could not be. With `make_figure` false it stops before "click
// new", for benchmarks of the figure's creation itself.
struct panel_session {
  fs::path prefs;
  std::ostringstream out;
  std::unique_ptr<host_session> session;
  std::unique_ptr<session_runner> runner;
  tavrik_window* window = nullptr;
  std::string error;

  explicit panel_session(bool make_figure = true) {
    prefs = fs::temp_directory_path() / "tavrik-bench" / ("panel-prefs." + std::to_string(getpid()));
    fs::remove_all(prefs);
    fs::create_directories(prefs);
    session_options o;
    o.bundle_folder = TAVRIK_BUNDLE_DIR;
    o.host.preference_folder = prefs;
    session = std::make_unique<host_session>(o);
    if (!session->load(error)) return;
    window = new tavrik_window(session->host());
    session->adopt_window(window, window->AddRef());
    runner = std::make_unique<session_runner>(*session, runner_options{TAVRIK_SAMPLE_DIR, prefs.string()}, out);
    for (const char* line : {"show", "folder"})
      if (!run(line)) return;
    if (make_figure && run("click new") && !window->figure_exists()) error = "no figure after \"click new\"";
  }
  ~panel_session() {
    runner.reset();
    session.reset();
    std::error_code ec;
    fs::remove_all(prefs, ec);
  }
  // Runs one runner line; false with `error` set when it fails.
  bool run(const std::string& line) {
    const std::string problem = runner->execute(line);
    if (!problem.empty()) error = line + ": " + problem;
    return problem.empty();
  }
};

// Runs the benchmarks of a program that keeps its session in `shared`, then closes the
// session (the window, the module) before the program's globals go.
inline int run_benchmarks_with(int argc, char** argv, std::unique_ptr<panel_session>& shared) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  shared.reset();
  benchmark::Shutdown();
  return 0;
}
