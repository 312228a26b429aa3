// A random session ("monkey"): from a seed, a run of valid user actions over the whole
// plug-in window (buttons with their cancel paths, drags, typed values and steps on the
// shown rows of every tab and popup item, symmetry, side copies, reset, pending and edit
// modes, deleting shapes, settings and target files answered ok or cancel, finish and new,
// data folder changes), each given to the runner as a session line, with the host's
// invariants checked after every step. The same seed gives the same run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

struct monkey_options {
  uint64_t seed = 1;
  int steps = 500;
  std::filesystem::path data_folder;  // the sample data
  std::filesystem::path bundle_folder;
  std::filesystem::path work_folder;  // files the session writes, and the preferences
};

struct monkey_result {
  int steps_done = 0;
  std::string failure;       // empty when every step kept the invariants
  std::string failing_line;  // the session line of the failing step
  int figures_built = 0;     // how often the figure was (re)built, to show the run went deep
  int files_written = 0;
};

// Runs the session; `log` receives every line with its step number and the runner's output
// of the last steps when one fails.
monkey_result run_monkey(const monkey_options& options, std::ostream& log);

// Runs the given session lines (a run the monkey found, cut down) with the same checks
// after every line; a line the host refuses is no failure (the state it needs may be gone
// once the fault is mended). The seed and step count of `options` are not used.
monkey_result replay_session(const monkey_options& options, const std::vector<std::string>& lines, std::ostream& log);
