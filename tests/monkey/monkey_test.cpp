// The random session on the sample data: a fixed seed in every test run (the steps and the
// seed can be changed through MONKEY_STEPS and MONKEY_SEED to run longer or reproduce a run).
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_folder.h"
#include "tests/monkey/monkey.h"

namespace {

long long setting(const char* name, long long fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::atoll(text) : fallback;
}

}  // namespace

TEST(Monkey, RandomSessionKeepsTheHostInvariants) {
  monkey_options o;
  o.seed = static_cast<uint64_t>(setting("MONKEY_SEED", 20261212));
  o.steps = static_cast<int>(setting("MONKEY_STEPS", 500));
  o.data_folder = TAVRIK_SAMPLE_DIR;
  o.bundle_folder = TAVRIK_BUNDLE_DIR;
  o.work_folder = fresh_test_folder("work");
  // Every step is printed as it starts, so that a crash shows its seed and step too.
  std::cout << "monkey: seed " << o.seed << ", " << o.steps << " steps" << std::endl;
  const monkey_result r = run_monkey(o, std::cout);
  std::cout << "monkey: seed " << o.seed << ", " << r.steps_done << " of " << o.steps << " steps done, "
            << r.figures_built << " figures built, " << r.files_written << " files written\n";
  EXPECT_EQ(r.failure, "") << "reproduce with MONKEY_SEED=" << o.seed << " MONKEY_STEPS=" << o.steps;
  EXPECT_EQ(r.steps_done, o.steps);
}

// Sessions the monkey found faults with, cut down to the steps that matter.
TEST(Monkey, FoundSessionsKeepTheHostInvariants) {
  const std::vector<std::vector<std::string>> sessions = {
      // A second figure is built inside the first one's body mesh (the mesh is the active
      // object); deleting that mesh deletes the second figure too, which must finish it
      // rather than leave the window measuring and morphing deleted objects.
      {"show", "folder", "click new", "click new", "delete base_body", "type age 0.6", "drag gender 0.2", "measure"},
  };
  for (const auto& lines : sessions) {
    monkey_options o;
    o.data_folder = TAVRIK_SAMPLE_DIR;
    o.bundle_folder = TAVRIK_BUNDLE_DIR;
    o.work_folder = fresh_test_folder("work");
    std::ostringstream log;
    const monkey_result r = replay_session(o, lines, log);
    EXPECT_EQ(r.failure, "") << log.str();
    EXPECT_EQ(r.steps_done, static_cast<int>(lines.size())) << log.str();
  }
}
