// The slider values of one generated figure, drawn from streams that depend only on the
// run's seed and the figure's index: macro sliders uniform over their spans, the ethnic mix
// (with the neutral share) from a symmetric Dirichlet, detail and micro sliders a normal
// around their reset value clipped to their span.
#pragma once

#include <cstdint>
#include <vector>

#include "app/batch/slider_catalogue.h"

namespace batch {

constexpr double ethnic_concentration = 0.3;  // Dirichlet alpha of every ethnic and the neutral share
constexpr double detail_deviation = 0.1;      // normal's deviation, as a share of the slider's span

// One value per slider of the catalogue, in catalogue order.
std::vector<double> figure_values(const slider_catalogue& catalogue, uint64_t run_seed, uint64_t figure);

// The frame of a motion of `frames` frames (at least one) a figure is posed in, uniform over
// the frames, from a stream of its own: the slider values stay those of a run without a motion.
uint64_t figure_frame(uint64_t run_seed, uint64_t figure, uint64_t frames);

}  // namespace batch
