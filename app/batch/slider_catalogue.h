// The sliders a batch run varies, found through the plug-in's window the way a user finds
// them (tabs, popup items, slider rows with their spans), and how each one is written in a
// morph settings file, learnt from the plug-in's own "save": a value typed into a row shows
// up as the line the plug-in writes for it.
#pragma once

#include <string>
#include <vector>

#include "app/batch/figure_host.h"

namespace batch {

// Which slider groups a run varies.
struct vary_set {
  bool macro = false, ethnic = false, details = false;
};
// "macro", "ethnic", "details" or "all", joined by commas. False with `error` on a bad word.
bool parse_vary(const std::string& text, vary_set& out, std::string& error);

struct slider_entry {
  enum group_type { macro, ethnic, details };
  group_type group = macro;
  std::string column;  // its column in figures.csv
  double low = 0, neutral = 0, high = 1;  // span and the value after a reset
  // Settings-file line: "key value" when `targets` are empty (body and extended
  // parameters); otherwise "key target value" with the second target for values below 0
  // (a dual slider) and the first for values above 0.
  std::string key;
  std::string positive, negative;
};

struct slider_catalogue {
  std::vector<slider_entry> sliders;     // in window order: macro, ethnic, Tool, regions, micro tabs
  std::vector<std::string> default_file;  // the plug-in's own settings file of the default figure
  int ethnic_count() const;              // ethnic sliders (the neutral share not counted)
};

// Builds the catalogue of the groups in `vary` on a host whose window shows the default
// figure. The host's figure is changed on the way (load a settings file afterwards).
// Empty on success, else what failed.
std::string discover_sliders(figure_host& host, const vary_set& vary, slider_catalogue& out);

// The catalogue as text and back, to hand it from the process that learnt it to others.
std::string catalogue_text(const slider_catalogue& catalogue);
bool read_catalogue(const std::string& text, slider_catalogue& out);

// One figure's values, one per slider of the catalogue, as a settings file of the plug-in
// with the tag `tag`: the default file with the varied values put in.
std::string settings_text(const slider_catalogue& catalogue, const std::vector<double>& values, const std::string& tag);
// The decimal text the settings file holds for a value ("%f"), also used in figures.csv.
std::string value_text(double v);

}  // namespace batch
