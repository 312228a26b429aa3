// The batch modes' random values: a figure's draws depend only on (seed, figure, stream), and
// the samplers give the distributions they claim; a figure's frame of a motion covers its frames.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "app/batch/counter_random.h"
#include "app/batch/figure_values.h"

using batch::counter_random;

TEST(RandomStreams, DrawsDependOnlyOnSeedFigureAndStream) {
  const uint64_t a = batch::figure_seed(7, 41);
  // The same figure drawn after other figures, or in another process, draws the same values.
  counter_random first(a, 2), again(batch::figure_seed(7, 41), 2);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(first.next(), again.next());
  // Neighbouring figures, seeds and streams differ from the first draw on.
  const uint64_t firsts[] = {counter_random(a, 2).next(), counter_random(batch::figure_seed(7, 42), 2).next(),
                             counter_random(batch::figure_seed(8, 41), 2).next(), counter_random(a, 3).next()};
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j) EXPECT_NE(firsts[i], firsts[j]) << i << " " << j;
  // Pinned: a change of the generator would silently change every published run.
  EXPECT_EQ(batch::mix64(0), 0u);
  EXPECT_EQ(batch::mix64(1), 0x5692161d100b05e5ULL);
}

TEST(RandomStreams, SamplersHaveTheirMeansAndSpreads) {
  counter_random r(batch::figure_seed(1, 0), 9);
  const int n = 40000;
  double su = 0, sn = 0, sn2 = 0, sg = 0, sg_small = 0;
  for (int i = 0; i < n; ++i) {
    const double u = r.uniform();
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
    su += u;
    const double z = r.normal();
    sn += z, sn2 += z * z;
    sg += r.gamma(2.5);
    sg_small += r.gamma(0.3);
  }
  EXPECT_NEAR(su / n, 0.5, 0.01);
  EXPECT_NEAR(sn / n, 0.0, 0.02);
  EXPECT_NEAR(sn2 / n, 1.0, 0.03);
  EXPECT_NEAR(sg / n, 2.5, 0.05);
  EXPECT_NEAR(sg_small / n, 0.3, 0.02);
}

TEST(RandomStreams, DirichletAndClippedNormalStayInTheirRanges) {
  counter_random r(batch::figure_seed(3, 5), 1);
  for (int i = 0; i < 200; ++i) {
    const std::vector<double> mix = r.dirichlet(21, 0.3);
    ASSERT_EQ(mix.size(), 21u);
    EXPECT_NEAR(std::accumulate(mix.begin(), mix.end(), 0.0), 1.0, 1e-12);
    for (double v : mix) ASSERT_GE(v, 0.0);
    const double c = r.clipped_normal(0, 0.8, -1, 1);
    ASSERT_GE(c, -1.0);
    ASSERT_LE(c, 1.0);
  }
  // The mean of each part of a symmetric Dirichlet is 1/n.
  double first = 0;
  for (int i = 0; i < 5000; ++i) first += r.dirichlet(4, 0.3)[0];
  EXPECT_NEAR(first / 5000, 0.25, 0.02);
}

TEST(RandomStreams, FigureFramesCoverTheMotionAndDependOnlyOnSeedAndFigure) {
  EXPECT_EQ(batch::figure_frame(5, 3, 1), 0u);
  std::vector<int> seen(5, 0);
  for (uint64_t k = 0; k < 500; ++k) {
    const uint64_t frame = batch::figure_frame(5, k, 5);
    ASSERT_LT(frame, 5u);
    ++seen[frame];
    ASSERT_EQ(frame, batch::figure_frame(5, k, 5)) << k;
  }
  for (int n : seen) EXPECT_NEAR(n, 100, 40);
}
