// The random session as a program of its own, for long runs in a sanitizer build:
//   monkey_session SEED STEPS SAMPLE_FOLDER BUNDLE_FOLDER WORK_FOLDER
// Prints every step as it starts; the exit status is 0 when every step kept the invariants.
#include <cstdlib>
#include <iostream>

#include "tests/monkey/monkey.h"

int main(int argc, char** argv) {
  if (argc != 6) {
    std::cerr << "usage: monkey_session SEED STEPS SAMPLE_FOLDER BUNDLE_FOLDER WORK_FOLDER\n";
    return 2;
  }
  monkey_options o;
  o.seed = std::strtoull(argv[1], nullptr, 10);
  o.steps = std::atoi(argv[2]);
  o.data_folder = argv[3];
  o.bundle_folder = argv[4];
  o.work_folder = argv[5];
  const monkey_result r = run_monkey(o, std::cout);
  std::cout << "monkey: seed " << o.seed << ", " << r.steps_done << " of " << o.steps << " steps done, "
            << r.figures_built << " figures built, " << r.files_written << " files written\n";
  if (!r.failure.empty()) std::cout << "monkey: FAILED at " << r.failure;
  return r.failure.empty() ? 0 : 1;
}
