// Random values that depend only on (seed, figure, stream, draw number): a counter-based
// generator and its own sampling of uniform, normal, gamma and Dirichlet values, so a figure
// gets the same values on every machine, in any worker and in any shard of a run.
#pragma once

#include <cstdint>
#include <vector>

namespace batch {

// The 64-bit mix of splitmix64: a bijection that spreads every input bit over the output.
uint64_t mix64(uint64_t x);

// The seed of figure k of a run with seed S: every value of the figure is drawn from it.
uint64_t figure_seed(uint64_t run_seed, uint64_t figure);

// Independent streams per figure (one per group of sliders, so varying more sliders does not
// change the values of the others); draw n of a stream is mix64 of (key + n * step).
class counter_random {
 public:
  counter_random(uint64_t figure_seed, uint64_t stream);
  uint64_t next();
  double uniform();                       // in [0, 1), 53 random bits
  double uniform(double low, double high);
  double normal();                        // standard normal (Box-Muller, one value per pair of draws)
  double gamma(double shape);             // Marsaglia-Tsang; shape below 1 boosted by U^(1/shape)
  // Symmetric Dirichlet of n parts with concentration `alpha`: n values >= 0 summing to 1.
  std::vector<double> dirichlet(int n, double alpha);
  // Normal around `mean` with deviation `sigma`, clipped to [low, high].
  double clipped_normal(double mean, double sigma, double low, double high);

 private:
  uint64_t key_;
  uint64_t counter_ = 0;
};

}  // namespace batch
