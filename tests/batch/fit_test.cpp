// "fit" on the sample data: measurements taken from generated figures (so reachable with the
// macro sliders) are reached from the default figure, and measurements no figure has are
// reported with their distance.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/batch/figure_host.h"
#include "app/batch/figure_values.h"
#include "app/batch/fit_problem.h"
#include "app/batch/slider_catalogue.h"
#include "tests/support/test_folder.h"

namespace fs = std::filesystem;

namespace {

class Fit : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fresh_test_folder("fit");
    host = std::make_unique<batch::figure_host>(batch::host_setup{TAVRIK_BUNDLE_DIR, TAVRIK_SAMPLE_DIR, folder});
    ASSERT_EQ(host->open(), "");
    default_file = folder / "default.tvk";
    ASSERT_EQ(host->save_settings(default_file), "");
  }
  // Fits `targets` starting from the default figure; the lengths reached.
  body_measuring::values fit(const batch::fit_targets& targets, std::string* report = nullptr) {
    body_measuring::values reached{};
    EXPECT_EQ(host->load_settings(default_file), "");
    batch::fit_problem problem(*host, targets, folder / "trial.tvk");
    EXPECT_EQ(problem.prepare(false), "");
    std::vector<double> x;
    EXPECT_EQ(problem.solve(x), "");
    EXPECT_EQ(problem.apply(x, reached), "");
    if (report != nullptr) *report = problem.report(x, reached);
    return reached;
  }
  fs::path folder, default_file;
  std::unique_ptr<batch::figure_host> host;
};

TEST_F(Fit, ReachesTheMeasurementsOfTwentyGeneratedFigures) {
  // Twenty figures drawn as "generate --vary macro --seed 4" draws them, measured as the
  // window shows them.
  batch::slider_catalogue catalogue;
  ASSERT_EQ(batch::discover_sliders(*host, batch::vary_set{true, false, false}, catalogue), "");
  std::vector<body_measuring::values> asked;
  for (uint64_t k = 0; k < 20; ++k) {
    const fs::path file = folder / "figure.tvk";
    std::ofstream(file) << batch::settings_text(catalogue, batch::figure_values(catalogue, 4, k), "figure");
    ASSERT_EQ(host->load_settings(file), "");
    body_measuring::values lengths;
    ASSERT_TRUE(host->measure(lengths));
    asked.push_back(body_measuring::as_shown(lengths));
  }
  for (size_t k = 0; k < asked.size(); ++k) {
    batch::fit_targets targets;
    for (int i = 0; i < body_measuring::count; ++i) targets.asked[i] = asked[k][i], targets.wanted[i] = true;
    std::string report;
    const body_measuring::values reached = body_measuring::as_shown(fit(targets, &report));
    for (int i = 0; i < body_measuring::count; ++i)
      EXPECT_NEAR(reached[i], asked[k][i], batch::fit_tolerance(i)) << "figure " << k << " " << body_measuring::ids[i]
                                                                     << "\n" << report;
  }
}

TEST_F(Fit, NamesWhatIsOutOfReachAndByHowMuch) {
  batch::fit_targets targets;
  targets.asked[0] = 400, targets.wanted[0] = true;  // a height no slider gives
  targets.asked[4] = 70, targets.wanted[4] = true;
  std::string report;
  const body_measuring::values reached = fit(targets, &report);
  EXPECT_LT(reached[0], 400 - 100);
  std::ostringstream expected;
  expected.precision(1);
  expected << std::fixed << "  height: " << 400 - reached[0] << " cm less than asked";
  EXPECT_NE(report.find("out of reach"), std::string::npos) << report;
  EXPECT_NE(report.find(expected.str()), std::string::npos) << report;
}

}  // namespace
