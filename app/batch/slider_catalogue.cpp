/*
 * Builds the slider catalogue. discover_sliders saves the figure once to get the default settings
 * file and reads the five macro rows' spans straight from their sliders. It then walks tabs and
 * popup items, where row_prober types small distinct values into the shown rows, saves again and
 * matches the new lines to rows to learn each row's key and targets. The shared `previous` lines
 * let each save be compared with the one before it. catalogue_text and read_catalogue carry the
 * result as tab-separated text, and settings_text writes one figure's values into a copy of the
 * default file.
 */
#include "app/batch/slider_catalogue.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "app/session/panel_rows.h"
#include "app/session/session_words.h"

namespace fs = std::filesystem;

namespace batch {

namespace {

// The settings-file keys of the five macro rows, in row order.
const char* const macro_keys[5] = {"gender", "age", "muscle", "weight", "height"};

// Trailing carriage returns and spaces are stripped, so saves compare line for line. A file that
// cannot be opened gives no lines.
std::vector<std::string> read_lines(const fs::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> fields_of(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> fields;
  for (std::string f; in >> f;) fields.push_back(f);
  return fields;
}

// A value in millionths, as the settings file writes it.
long long micro_units(double v) { return std::llround(v * 1e6); }

// One shown slider row being probed: its controls, the entry learnt so far, the last value typed
// into it, and whether a saved line has matched it.
struct probe_row {
  row_parts parts;
  slider_entry entry;
  double typed = 0;
  bool found = false;
};

// Learns what the plug-in writes for the shown rows of the current popup item: a small
// distinct value typed into each row (row j moves by (j + 1) / 1000 from its reset value)
// is found again in the lines the next save adds or changes; a second pass below the reset
// value finds the other target of dual sliders.
class row_prober {
 public:
  row_prober(figure_host& host, std::vector<std::string>& previous) : host_(host), previous_(previous) {}

  // Rows from index 5 on are taken, since the first five are the macro rows, and only those whose
  // slider window is shown. Each starts with its span and its current value as the reset value.
  std::string probe(slider_entry::group_type group, std::vector<slider_entry>& out) {
    window_driver& d = host_.session().driver();
    const std::vector<row_parts> all = all_rows(host_.session());
    std::vector<probe_row> rows;
    for (size_t i = 5; i < all.size(); ++i) {
      if (!d.state(*all[i].slider_window).shown) continue;
      probe_row r;
      r.parts = all[i];
      const kv::control_record& s = d.state(all[i].slider);
      r.entry.group = group;
      r.entry.low = s.minimum;
      r.entry.high = s.maximum;
      r.entry.neutral = s.value;
      rows.push_back(r);
    }
    for (int pass = 0; pass < 2; ++pass) {
      bool typed_any = false;
      for (size_t j = 0; j < rows.size(); ++j) {
        probe_row& r = rows[j];
        const double step = (j + 1) / 1000.0;
        if (pass == 0) {
          // For example, row 2 with a reset value of 0 and a top of 1 gets 0.003. A row too close
          // to its top goes down by the step instead.
          r.typed = r.entry.neutral + step <= r.entry.high ? r.entry.neutral + step : r.entry.neutral - step;
        } else {
          // Only target rows that reach below their reset value have a second target.
          if (!r.found || r.entry.key.empty() || r.entry.positive.empty() || r.entry.low > r.entry.neutral - step)
            continue;
          r.typed = r.entry.neutral - step;
        }
        if (std::string problem = type(r.parts, r.typed); !problem.empty()) return problem;
        typed_any = true;
      }
      // A pass in which no row was typed into saves nothing.
      if (!typed_any) continue;
      std::vector<std::string> changed;
      if (std::string problem = save(changed); !problem.empty()) return problem;
      // Each changed line is given to at most one row, the first that matches it.
      for (const std::string& line : changed) match(line, rows, pass);
    }
    for (probe_row& r : rows)
      if (r.found) out.push_back(r.entry);
    return "";
  }

  // Saves the figure with the plug-in's "save"; `changed` gets the lines that are new.
  std::string save(std::vector<std::string>& changed) {
    // The same probe file in the output folder is overwritten on every save.
    const fs::path file = host_.runner().options.out_folder + "/probe.tvk";
    if (std::string problem = host_.save_settings(file); !problem.empty()) return problem;
    std::vector<std::string> lines = read_lines(file);
    // A multiset, so repeated identical lines are paired one for one. A new line with no unused
    // twin in the previous save counts as changed.
    std::multiset<std::string> before(previous_.begin(), previous_.end());
    for (const std::string& line : lines) {
      auto it = before.find(line);
      if (it != before.end())
        before.erase(it);
      else
        changed.push_back(line);
    }
    // The next save is compared against this one.
    previous_ = std::move(lines);
    return "";
  }

 private:
  std::string type(const row_parts& row, double value) {
    if (row.number == nullptr) return "a slider row without a number field";
    const action_result res = host_.session().driver().type_number(row.number, value);
    return res.ok() ? "" : "typing into a slider row: " + res.error;
  }

  void match(const std::string& line, std::vector<probe_row>& rows, int pass) {
    const std::vector<std::string> f = fields_of(line);
    // Only "key value" and "key target value" lines can match a row.
    if (f.size() != 2 && f.size() != 3) return;
    double v = 0;
    if (!parse_number(f.back(), v)) return;
    for (size_t j = 0; j < rows.size(); ++j) {
      probe_row& r = rows[j];
      const double step = (j + 1) / 1000.0;
      // A two-field line matches by the typed value itself, to the millionth, and only on the
      // first pass; its key is also the column.
      if (f.size() == 2 && pass == 0 && micro_units(v) == micro_units(r.typed)) {
        r.entry.key = f[0];
        r.entry.column = f[0];
        r.found = true;
        return;
      }
      // A three-field line matches by the step, because the plug-in writes the distance from the
      // reset value. On the first pass it gives the key and the positive target. On the second
      // pass, a different target under the same key becomes the negative one.
      if (f.size() == 3 && micro_units(v) == micro_units(step)) {
        if (pass == 0) {
          r.entry.key = f[0];
          r.entry.positive = f[1];
          r.found = true;
        } else if (r.found && f[1] != r.entry.positive && f[0] == r.entry.key) {
          r.entry.negative = f[1];
        } else {
          continue;
        }
        // For example, key "k" with targets "a" and "b" gives column "k:a|b"; with only "a" it
        // gives "k:a".
        r.entry.column = r.entry.key + ":" + r.entry.positive + (r.entry.negative.empty() ? "" : "|" + r.entry.negative);
        return;
      }
    }
  }

  figure_host& host_;
  std::vector<std::string>& previous_;
};

// Every popup item of a tab, probed in order.
std::string probe_tab(figure_host& host, row_prober& prober, const std::string& tab, slider_entry::group_type group,
                      std::vector<slider_entry>& out) {
  if (std::string problem = host.act("tab " + tab); !problem.empty()) return problem;
  window_driver& d = host.session().driver();
  // The number of popup items is read once, after the tab is chosen.
  const size_t items = d.state("pop").items.size();
  for (size_t i = 0; i < items; ++i) {
    if (std::string problem = host.act("popup " + std::to_string(i)); !problem.empty()) return problem;
    // Symmetry would copy a probe to the other side; sliders vary side by side.
    if (group == slider_entry::details && d.state("sym_mode").shown && d.state("sym_mode").value != 0)
      if (std::string problem = host.act("toggle sym_mode"); !problem.empty()) return problem;
    if (std::string problem = prober.probe(group, out); !problem.empty()) return problem;
  }
  return "";
}

}  // namespace

// Each comma-separated word turns on its groups. One unknown word fails the whole text, and so
// does an empty word such as the one in ",macro".
bool parse_vary(const std::string& text, vary_set& out, std::string& error) {
  out = vary_set{};
  std::istringstream in(text);
  std::string word;
  bool any = false;
  while (std::getline(in, word, ',')) {
    if (word == "macro") out.macro = true;
    else if (word == "ethnic") out.ethnic = true;
    else if (word == "details") out.details = true;
    else if (word == "all") out.macro = out.ethnic = out.details = true;
    else {
      error = "--vary: unknown group '" + word + "' (expected macro, ethnic, details or all, joined by commas)";
      return false;
    }
    any = true;
  }
  // An empty text yields no word at all.
  if (!any) error = "--vary: expected macro, ethnic, details or all";
  return any;
}

int slider_catalogue::ethnic_count() const {
  int n = 0;
  // Only entries with a positive target are counted, which leaves out the neutral share that
  // discover_sliders adds without targets.
  for (const slider_entry& e : sliders) n += e.group == slider_entry::ethnic && !e.positive.empty();
  return n;
}

std::string discover_sliders(figure_host& host, const vary_set& vary, slider_catalogue& out) {
  out = slider_catalogue{};
  std::vector<std::string> previous;
  row_prober prober(host, previous);
  std::vector<std::string> ignored;
  // Nothing has been typed yet, so this save only records the default file, and its changed lines
  // are thrown away.
  if (std::string problem = prober.save(ignored); !problem.empty()) return problem;
  out.default_file = previous;
  // Macro rows are not probed: their keys come from macro_keys and their spans from the first five
  // rows' sliders.
  if (vary.macro) {
    const std::vector<row_parts> rows = all_rows(host.session());
    if (rows.size() < 5) return "the window has no macro rows";
    for (int i = 0; i < 5; ++i) {
      const kv::control_record& s = host.session().driver().state(rows[i].slider);
      slider_entry e;
      e.group = slider_entry::macro;
      e.key = e.column = macro_keys[i];
      e.low = s.minimum, e.high = s.maximum, e.neutral = s.value;
      out.sliders.push_back(e);
    }
  }
  if (vary.ethnic) {
    if (std::string problem = probe_tab(host, prober, "Ethnic", slider_entry::ethnic, out.sliders); !problem.empty())
      return problem;
    // The neutral share has no targets, so settings_text writes it as a plain "key value" line;
    // its span is 0 to 1 and its reset value is 1.
    slider_entry neutral;
    neutral.group = slider_entry::ethnic;
    neutral.key = "ethnic neutral";
    neutral.column = "ethnic:neutral";
    neutral.neutral = neutral.high = 1;
    out.sliders.push_back(neutral);
  }
  if (vary.details)
    for (const char* tab : {"Base", "Head", "Body", "Limbs"})
      if (std::string problem = probe_tab(host, prober, tab, slider_entry::details, out.sliders); !problem.empty())
        return problem;
  // Leaves the window on the Ethnic tab whatever groups were probed.
  if (std::string problem = host.act("tab Ethnic"); !problem.empty()) return problem;
  return "";
}

// One line per entry: "file\t<line>" for the default file, "slider\t<group>\t<column>\t<low>\t
// <neutral>\t<high>\t<key>\t<positive>\t<negative>" for a slider.
std::string catalogue_text(const slider_catalogue& catalogue) {
  std::string text;
  for (const std::string& line : catalogue.default_file) text += "file\t" + line + "\n";
  char numbers[96];
  for (const slider_entry& e : catalogue.sliders) {
    // "%.17g" keeps each double exact through the round trip in read_catalogue.
    std::snprintf(numbers, sizeof numbers, "%.17g\t%.17g\t%.17g", e.low, e.neutral, e.high);
    text += "slider\t" + std::to_string(static_cast<int>(e.group)) + "\t" + e.column + "\t" + numbers + "\t" + e.key +
            "\t" + e.positive + "\t" + e.negative + "\n";
  }
  return text;
}

// Fields are split at every tab, with empty fields kept. A line that is neither a two-field "file"
// line nor a nine-field "slider" line fails the read, as do bad numbers or a catalogue with no
// default-file lines.
bool read_catalogue(const std::string& text, slider_catalogue& out) {
  out = slider_catalogue{};
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> f;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) f.push_back(line.substr(start, tab - start));
    f.push_back(line.substr(start));
    if (f[0] == "file" && f.size() == 2) {
      out.default_file.push_back(f[1]);
    } else if (f[0] == "slider" && f.size() == 9) {
      slider_entry e;
      double group = 0;
      if (!parse_number(f[1], group) || group < 0 || group > 2 || !parse_number(f[3], e.low) ||
          !parse_number(f[4], e.neutral) || !parse_number(f[5], e.high))
        return false;
      e.group = static_cast<slider_entry::group_type>(static_cast<int>(group));
      e.column = f[2], e.key = f[6], e.positive = f[7], e.negative = f[8];
      out.sliders.push_back(e);
    } else {
      return false;
    }
  }
  return !out.default_file.empty();
}

std::string value_text(double v) {
  char text[48];
  std::snprintf(text, sizeof text, "%f", v);
  // A small negative value that prints as zero is written unsigned, so it compares equal to
  // "0.000000" later on.
  return std::string(text) == "-0.000000" ? "0.000000" : text;
}

std::string settings_text(const slider_catalogue& catalogue, const std::vector<double>& values, const std::string& tag) {
  std::vector<std::string> lines = catalogue.default_file;
  std::string appended;
  for (size_t i = 0; i < catalogue.sliders.size() && i < values.size(); ++i) {
    const slider_entry& e = catalogue.sliders[i];
    // An entry without targets only rewrites an existing line of the default file. That line must
    // start with the key and a space and hold no further space; if no such line exists, nothing is
    // added.
    if (e.positive.empty()) {
      for (std::string& line : lines)
        if (line.size() > e.key.size() && line.compare(0, e.key.size(), e.key) == 0 && line[e.key.size()] == ' ' &&
            line.find(' ', e.key.size() + 1) == std::string::npos)
          line = e.key + " " + value_text(values[i]);
      continue;
    }
    const double v = values[i];
    // A dual slider picks its target by sign and writes the magnitude, so -0.25 becomes "key
    // negative 0.250000". Nothing is written for a value that prints as zero, or for a negative
    // value on a slider with no second target.
    const std::string& target = v < 0 ? e.negative : e.positive;
    const std::string text = value_text(std::fabs(v));
    if (target.empty() || text == "0.000000") continue;
    appended += e.key + " " + target + " " + text + "\n";
  }
  std::string file;
  for (std::string& line : lines) {
    // The default file's tags line is replaced by the figure's own tag.
    if (line.compare(0, 5, "tags ") == 0) line = "tags " + tag;
    file += line + "\n";
  }
  // Target lines go after all the default-file lines.
  return file + appended;
}

}  // namespace batch
