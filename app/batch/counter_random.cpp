/*
 * Derives every value from a key and a draw counter: draw n of a stream mixes the key plus n
 * steps, so a value depends only on the seed, the stream and how many draws came before it in that
 * stream. The uniform draw keeps the top bits of one draw. Normal, gamma and Dirichlet values are
 * built on uniform in turn, so the number of draws each one uses shapes every later value of the
 * same stream.
 */
#include "app/batch/counter_random.h"

#include <algorithm>
#include <cmath>

namespace batch {

namespace {
constexpr uint64_t golden = 0x9e3779b97f4a7c15ULL;
constexpr double two_pi = 6.283185307179586476925286766559;
}  // namespace

uint64_t mix64(uint64_t x) {
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

uint64_t figure_seed(uint64_t run_seed, uint64_t figure) { return mix64(mix64(run_seed + golden) + figure * golden); }

// mix64(0) is 0, so stream + 1 keeps stream 0 from giving a key of just seed ^ 0.
counter_random::counter_random(uint64_t seed, uint64_t stream) : key_(mix64(seed ^ mix64(stream + 1))) {}

// The counter is raised before use, so the first draw of a stream uses n = 1.
uint64_t counter_random::next() { return mix64(key_ + ++counter_ * golden); }

// The top 53 bits of a draw are scaled so the result stays below 1.
double counter_random::uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

double counter_random::uniform(double low, double high) { return low + (high - low) * uniform(); }

double counter_random::normal() {
  const double u1 = 1.0 - uniform();  // in (0, 1]: the logarithm stays finite
  const double u2 = uniform();
  return std::sqrt(-2.0 * std::log(u1)) * std::cos(two_pi * u2);
}

double counter_random::gamma(double shape) {
  if (shape <= 0) return 0;
  if (shape < 1) {
    // 1 - uniform() lies in (0, 1], so the power stays finite and never goes negative.
    const double boost = std::pow(1.0 - uniform(), 1.0 / shape);
    return gamma(shape + 1) * boost;
  }
  const double d = shape - 1.0 / 3.0;
  const double c = 1.0 / std::sqrt(9.0 * d);
  for (;;) {
    double x, v;
    do {
      x = normal();
      v = 1.0 + c * x;
    } while (v <= 0);
    v = v * v * v;
    const double u = 1.0 - uniform();
    // A cheap squeeze test accepts most draws without a logarithm; the log test below decides the
    // rest, and a rejected pair starts the loop again.
    if (u < 1.0 - 0.0331 * x * x * x * x) return d * v;
    if (std::log(u) < 0.5 * x * x + d * (1.0 - v + std::log(v))) return d * v;
  }
}

std::vector<double> counter_random::dirichlet(int n, double alpha) {
  std::vector<double> values(std::max(n, 0));
  double sum = 0;
  for (double& v : values) sum += (v = gamma(alpha));
  // Zero parts (n <= 0) give an empty vector and return here.
  if (sum <= 0) {
    // Every gamma draw underflowed (tiny alpha): all the weight goes to one part.
    if (!values.empty()) values[next() % values.size()] = 1;
    return values;
  }
  for (double& v : values) v /= sum;
  return values;
}

double counter_random::clipped_normal(double mean, double sigma, double low, double high) {
  return std::clamp(mean + sigma * normal(), low, high);
}

}  // namespace batch
