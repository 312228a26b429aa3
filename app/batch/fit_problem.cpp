#include "app/batch/fit_problem.h"

#include <nlopt.hpp>

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <utility>

#include "app/batch/counter_random.h"
#include "app/session/session_words.h"

namespace fs = std::filesystem;

namespace batch {

namespace {

const char* const measurement_names[body_measuring::count] = {"height", "head", "inseam", "bust", "waist", "hip"};

// The weight of a measurement's difference: lengths count in centimetres, the height in
// heads in tenths, so that both tolerances weigh the same.
double unit(int i) { return i == 1 ? 0.1 : 1.0; }

// The window shows the inseam and the girths cut to whole centimetres: it shows the asked
// whole number n for every length in [n, n + 1). Such a measurement counts as met inside
// that interval (with a margin against the edges); height and head ratio are met at the value.
bool whole_centimetres(int i) { return i >= 2; }

double miss(int i, double length, double asked) {
  if (!whole_centimetres(i)) return (length - asked) / unit(i);
  const double low = std::round(asked) + 0.05, high = std::round(asked) + 0.95;
  return length < low ? length - low : length > high ? length - high : 0.0;
}

// Stop once every asked measurement is within a tenth of its tolerance.
constexpr double good_enough = 0.05 * 0.05;

std::vector<std::string> fields_of(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> f;
  for (std::string w; in >> w;) f.push_back(w);
  return f;
}

double trial_cost(unsigned n, const double* x, double*, void* data) {
  return static_cast<fit_problem*>(data)->cost(std::vector<double>(x, x + n));
}

}  // namespace

bool fit_targets::any() const {
  for (bool w : wanted)
    if (w) return true;
  return false;
}

double fit_tolerance(int measurement) { return measurement == 1 ? 0.05 : 0.5; }

fit_problem::fit_problem(figure_host& host, fit_targets targets, fs::path trial_file)
    : host_(host), targets_(targets), trial_file_(std::move(trial_file)) {}

std::string fit_problem::prepare(bool with_ethnic) {
  vary_set vary;
  vary.macro = true;
  vary.ethnic = with_ethnic;
  if (std::string problem = discover_sliders(host_, vary, catalogue_); !problem.empty()) return problem;
  // Start values: the start figure's settings as the plug-in saved them.
  std::vector<std::string> kept;
  start_.clear();
  lower_.clear();
  upper_.clear();
  ethnic_ = 0;
  for (const slider_entry& e : catalogue_.sliders) {
    if (e.group == slider_entry::ethnic && e.positive.empty()) continue;  // the neutral share follows the others
    double value = e.group == slider_entry::ethnic ? 0 : e.neutral;
    for (const std::string& line : catalogue_.default_file) {
      const std::vector<std::string> f = fields_of(line);
      if (e.positive.empty() && f.size() == 2 && f[0] == e.key) parse_number(f[1], value);
      if (!e.positive.empty() && f.size() == 3 && f[0] == e.key && f[1] == e.positive) parse_number(f[2], value);
    }
    start_.push_back(std::min(std::max(value, e.low), e.high));
    lower_.push_back(e.low);
    upper_.push_back(e.high);
    ethnic_ += e.group == slider_entry::ethnic;
  }
  // The free ethnic lines are written anew for every trial.
  if (with_ethnic)
    for (const std::string& line : catalogue_.default_file) {
      const std::vector<std::string> f = fields_of(line);
      if (f.size() == 3 && f[0] == "ethnic" && f[1] != "neutral") continue;
      kept.push_back(line);
    }
  if (with_ethnic) catalogue_.default_file = kept;
  // Back to the start figure before the first trial.
  body_measuring::values lengths;
  return apply(start_, lengths);
}

std::vector<double> fit_problem::slider_values(const std::vector<double>& x) const {
  std::vector<double> values(x.begin(), x.end());
  if (ethnic_ > 0) {
    // The ethnic weights and the neutral share add up to 1: weights above 1 in total are
    // scaled down and leave no neutral share.
    double sum = 0;
    for (size_t i = x.size() - ethnic_; i < x.size(); ++i) sum += x[i];
    if (sum > 1)
      for (size_t i = x.size() - ethnic_; i < x.size(); ++i) values[i] /= sum;
    values.push_back(std::max(0.0, 1 - sum));
  }
  return values;
}

std::string fit_problem::apply(const std::vector<double>& x, body_measuring::values& lengths) {
  {
    std::ofstream out(trial_file_, std::ios::binary);
    out << settings_text(catalogue_, slider_values(x), trial_file_.stem().string());
    if (!out.flush()) return "cannot write " + trial_file_.string();
  }
  if (std::string problem = host_.load_settings(trial_file_); !problem.empty()) return problem;
  host_.new_messages();
  if (!host_.measure(lengths)) return "the figure has nothing to measure";
  return "";
}

double fit_problem::cost(const std::vector<double>& x) {
  ++trials_;
  body_measuring::values lengths;
  trial_error_ = apply(x, lengths);
  if (!trial_error_.empty()) throw nlopt::forced_stop();
  double sum = 0;
  for (int i = 0; i < body_measuring::count; ++i)
    if (targets_.wanted[i]) sum += std::pow(miss(i, lengths[i], targets_.asked[i]), 2);
  if (best_.empty() || sum < best_cost_) best_ = x, best_cost_ = sum, best_lengths_ = lengths;
  return sum;
}

// The macro sliders blend the targets on either side of their reset value, so the figure's
// measurements bend there (and the default figure sits on every bend). Within one box of the
// spans cut at those values they are smooth, which BOBYQA's quadratic models need. After a
// first look at a fixed set of points, the boxes of the best points are searched in turn until
// a figure meets every asked measurement, or `box_budget` boxes were searched (measurements
// out of reach would otherwise cost a search of every box).
std::string fit_problem::solve(std::vector<double>& x) {
  best_.clear();
  trials_ = 0;
  trial_error_.clear();
  const size_t n = start_.size();
  std::vector<size_t> cut;  // the sliders whose span is cut at the reset value
  for (size_t i = 0; i < n && i < catalogue_.sliders.size(); ++i) {
    const slider_entry& e = catalogue_.sliders[i];
    if (e.group == slider_entry::macro && e.low < e.neutral && e.neutral < e.high) cut.push_back(i);
  }
  // The box of a point: bit c set when slider cut[c] stands at or above its reset value.
  auto box_of = [&](const std::vector<double>& p) {
    size_t mask = 0;
    for (size_t c = 0; c < cut.size(); ++c) mask |= size_t{p[cut[c]] >= catalogue_.sliders[cut[c]].neutral} << c;
    return mask;
  };
  auto box_bounds = [&](size_t mask, std::vector<double>& low, std::vector<double>& high) {
    low = lower_, high = upper_;
    for (size_t c = 0; c < cut.size(); ++c) (mask >> c & 1 ? low[cut[c]] : high[cut[c]]) = catalogue_.sliders[cut[c]].neutral;
  };
  auto run = [&](const std::vector<double>& low, const std::vector<double>& high, std::vector<double> point) {
    nlopt::opt optimiser(nlopt::LN_BOBYQA, static_cast<unsigned>(n));
    optimiser.set_lower_bounds(low);
    optimiser.set_upper_bounds(high);
    optimiser.set_min_objective(trial_cost, this);
    std::vector<double> step(n);
    for (size_t i = 0; i < n; ++i) step[i] = 0.25 * (high[i] - low[i]);
    optimiser.set_initial_step(step);
    optimiser.set_xtol_abs(1e-5);
    optimiser.set_stopval(good_enough);
    optimiser.set_maxeval(static_cast<int>(20 * n));
    double found = 0;
    try {
      optimiser.optimize(point, found);
    } catch (const std::exception&) {
      // A stop for round-off still leaves the best point found; a failed trial does not.
    }
  };
  // A first look over the spans: the start, every box's centre and a fixed scatter of points
  // (the same for every fit, so a fit gives the same result every time).
  std::vector<std::pair<double, std::vector<double>>> looks;
  try {
    looks.push_back({cost(start_), start_});
    std::vector<double> low, high;
    for (size_t mask = 0; mask < (size_t{1} << cut.size()); ++mask) {
      box_bounds(mask, low, high);
      std::vector<double> centre = start_;
      for (size_t c = 0; c < cut.size(); ++c) centre[cut[c]] = 0.5 * (low[cut[c]] + high[cut[c]]);
      looks.push_back({cost(centre), centre});
    }
    counter_random scatter(figure_seed(0, 0), 7);
    for (size_t k = 0; k < scatter_points; ++k) {
      std::vector<double> p = start_;
      for (size_t c = 0; c < cut.size(); ++c) p[cut[c]] = scatter.uniform(lower_[cut[c]], upper_[cut[c]]);
      looks.push_back({cost(p), p});
    }
  } catch (const std::exception&) {
    return trial_error_;
  }
  std::stable_sort(looks.begin(), looks.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // From the best looks in turn, a run within the look's box, then one over the whole spans
  // from the best point (for a figure on the edge between boxes); each box is searched once.
  std::set<size_t> searched;
  for (const auto& look : looks) {
    if (reached_all(best_lengths_) || searched.size() >= box_budget) break;
    const size_t mask = box_of(look.second);
    if (!searched.insert(mask).second) continue;
    std::vector<double> low, high;
    box_bounds(mask, low, high);
    run(low, high, look.second);
    if (!trial_error_.empty()) return trial_error_;
    if (!reached_all(best_lengths_)) run(lower_, upper_, best_);
    if (!trial_error_.empty()) return trial_error_;
  }
  if (best_.empty()) return "the optimiser made no trial";
  x = best_;
  return "";
}

bool fit_problem::reached_all(const body_measuring::values& reached) const {
  const body_measuring::values shown = body_measuring::as_shown(reached);
  for (int i = 0; i < body_measuring::count; ++i)
    if (targets_.wanted[i] && std::fabs(shown[i] - targets_.asked[i]) > fit_tolerance(i)) return false;
  return true;
}

std::string fit_problem::report(const std::vector<double>& x, const body_measuring::values& reached) const {
  std::string out = "measurement      asked    reached   difference\n";
  std::string missed;
  char line[160];
  const body_measuring::values shown = body_measuring::as_shown(reached);
  for (int i = 0; i < body_measuring::count; ++i) {
    if (!targets_.wanted[i]) continue;
    const double diff = shown[i] - targets_.asked[i];
    const int digits = i == 1 ? 3 : 1;
    std::snprintf(line, sizeof line, "%-12s %9.*f  %9.*f  %+10.*f\n", measurement_names[i], digits, targets_.asked[i],
                  digits, shown[i], digits, std::fabs(diff) < 0.5 * std::pow(10.0, -digits) ? 0.0 : diff);
    out += line;
    if (std::fabs(diff) > fit_tolerance(i)) {
      std::snprintf(line, sizeof line, "  %s: %.*f%s %s than asked\n", measurement_names[i], digits, std::fabs(diff),
                    i == 1 ? "" : " cm", diff < 0 ? "less" : "more");
      missed += line;
    }
  }
  out += "(in cm, as the window shows them: inseam and girths in whole centimetres)\nsliders:";
  const std::vector<double> values = slider_values(x);
  for (size_t i = 0; i < catalogue_.sliders.size() && i < values.size(); ++i)
    out += " " + catalogue_.sliders[i].column + "=" + value_text(values[i]);
  out += "\n";
  if (!missed.empty()) out += "out of reach within the slider spans (the nearest figure was taken):\n" + missed;
  return out;
}

}  // namespace batch
