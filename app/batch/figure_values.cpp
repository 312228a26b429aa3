#include "app/batch/figure_values.h"

#include <algorithm>

#include "app/batch/counter_random.h"

namespace batch {

namespace {
// The streams of a figure: one per slider group, and the frame of the motion it is posed in.
enum stream : uint64_t { macro_stream = 1, ethnic_stream = 2, details_stream = 3, pose_stream = 4 };
}  // namespace

std::vector<double> figure_values(const slider_catalogue& catalogue, uint64_t run_seed, uint64_t figure) {
  const uint64_t seed = figure_seed(run_seed, figure);
  // One stream per group: adding a group to --vary leaves the other groups' values as they were.
  counter_random macro(seed, macro_stream), ethnic(seed, ethnic_stream), details(seed, details_stream);
  int ethnic_parts = 0;
  for (const slider_entry& e : catalogue.sliders) ethnic_parts += e.group == slider_entry::ethnic;
  const std::vector<double> mix = ethnic.dirichlet(ethnic_parts, ethnic_concentration);
  std::vector<double> values;
  size_t next_part = 0;
  for (const slider_entry& e : catalogue.sliders) {
    switch (e.group) {
      case slider_entry::macro: values.push_back(macro.uniform(e.low, e.high)); break;
      case slider_entry::ethnic: values.push_back(mix[next_part++]); break;
      case slider_entry::details:
        values.push_back(details.clipped_normal(e.neutral, detail_deviation * (e.high - e.low), e.low, e.high));
        break;
    }
  }
  return values;
}

uint64_t figure_frame(uint64_t run_seed, uint64_t figure, uint64_t frames) {
  if (frames <= 1) return 0;
  counter_random pose(figure_seed(run_seed, figure), pose_stream);
  return std::min(frames - 1, static_cast<uint64_t>(pose.uniform() * static_cast<double>(frames)));
}

}  // namespace batch
