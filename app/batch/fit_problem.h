// The least-squares problem of "fit": free sliders (the macro sliders, optionally the ethnic
// mix) within their spans, and the distance of the figure's six measurements from the asked
// ones. Each trial is a settings file loaded through the plug-in's window and measured from
// the host scene; the solver is NLopt's bounded BOBYQA.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/batch/figure_host.h"
#include "app/batch/slider_catalogue.h"
#include "neutral/body_measurements.h"

namespace batch {

struct fit_targets {
  double asked[body_measuring::count] = {};
  bool wanted[body_measuring::count] = {};
  bool any() const;
};

// How close counts as reached: 0.5 cm for lengths, 0.05 for the height in heads.
double fit_tolerance(int measurement);

class fit_problem {
 public:
  static constexpr size_t scatter_points = 96;  // points of the first look besides the box centres
  static constexpr size_t box_budget = 6;        // boxes searched at most

  fit_problem(figure_host& host, fit_targets targets, std::filesystem::path trial_file);

  // Finds the free sliders on the window and takes the figure it shows now as the start (its
  // other settings stay as they are). Empty on success.
  std::string prepare(bool with_ethnic);
  // Runs the optimiser from the start; `x` gets the best point found. Empty on success.
  std::string solve(std::vector<double>& x);

  const std::vector<double>& start() const { return start_; }
  // Loads the figure for `x` and measures it (lengths, nothing truncated). Empty on success.
  std::string apply(const std::vector<double>& x, body_measuring::values& lengths);
  // The weighted squared distance for `x`; remembers the best point.
  double cost(const std::vector<double>& x);
  // Asked / reached (as the window shows it) / difference per asked measurement, the slider
  // values, and the measurements that stay out of reach.
  std::string report(const std::vector<double>& x, const body_measuring::values& reached) const;
  bool reached_all(const body_measuring::values& reached) const;  // every difference within its tolerance
  int trials() const { return trials_; }

 private:
  std::vector<double> slider_values(const std::vector<double>& x) const;

  figure_host& host_;
  fit_targets targets_;
  std::filesystem::path trial_file_;
  slider_catalogue catalogue_;  // the free sliders; its default file holds the start figure
  int ethnic_ = 0;              // free ethnic sliders (after the five macro sliders)
  std::vector<double> start_, lower_, upper_;
  std::vector<double> best_;
  double best_cost_ = 0;
  body_measuring::values best_lengths_{};
  int trials_ = 0;
  std::string trial_error_;
};

}  // namespace batch
