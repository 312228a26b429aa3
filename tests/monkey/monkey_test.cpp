// The random session on the sample data: a fixed seed in every test run (the steps and the
// seed can be changed through MONKEY_STEPS and MONKEY_SEED to run longer or reproduce a run).
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "tests/common/test_folder.h"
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
  std::ostringstream log;
  const monkey_result r = run_monkey(o, log);
  std::cout << "monkey: seed " << o.seed << ", " << r.steps_done << " of " << o.steps << " steps, "
            << r.figures_built << " figures built, " << r.files_written << " files written\n";
  if (!r.failure.empty()) {
    const std::string text = log.str();
    std::cout << text.substr(text.size() > 20000 ? text.size() - 20000 : 0);
  }
  EXPECT_EQ(r.failure, "") << "reproduce with MONKEY_SEED=" << o.seed << " MONKEY_STEPS=" << o.steps;
  EXPECT_EQ(r.steps_done, o.steps);
}
