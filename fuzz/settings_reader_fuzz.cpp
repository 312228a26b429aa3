// Fuzz target of the morph settings reader: any bytes read as a settings file onto a registry
// holding targets of every category (files whose names only begin with a region's name among
// them) must never crash nor index past a list; every vertex of the figure and every stored
// parameter stays finite and within the values a file may set; the lines read and refused
// add up to no more than the file's lines; the bytes parse as a host stream of them reads; a
// file without a setting leaves the figure as it was; and the file the figure is then saved
// as loads back into the same settings.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "figure/shapes_class.h"
#include "support/fuzz_checks.h"
#include "support/reader_invariants.h"
#include "targets/parameters.h"
#include "targets/root_targets_class.h"
#include "tests/support/fake_host.h"
#include "tests/support/process_session.h"
#include "tests/support/target_tree.h"

namespace {

// This binary's figure session.
figure_session& session = process_session();

// Every target file exists and moves a vertex of its own, so what the settings apply reaches
// the figure.
targets_test::target_tree& tree() {
  static targets_test::target_tree t;
  return t;
}

targets_test::fake_host& host() {
  static targets_test::fake_host h;
  return h;
}

root_targets_class& registry() {
  static root_targets_class* root = [] {
    auto* r = new root_targets_class;
    const char* const files[][2] = {
        {"0", "macrodetails/universal-female-young-nose-3.target"},
        {"0", "macrodetails/universal-male-old-muscle-heavy-cup-8-firmness1.target"},
        {"0", "macrodetails/universal-stature-giant.target"},
        {"0", "macrodetails/neutral-female-child.target"},
        {"0", "macrodetails/europe-asian-female-young.target"},
        {"0", "macrodetails/europe-eurasian-male-young.target"},
        {"0", "macrodetails/xoceanian-male-old-light.target"},
        {"1", "details/nose-scale-vert-incr.target"},
        {"1", "details/l-ear-trans-in.target"},
        {"1", "details/r-ear-trans-out.target"},
        {"1", "details/nose-hump.target"},
        {"1", "details/neckline-scale-vert-incr.target"},
        {"1", "details/l-ear-bump.target"},
        {"1", "details/wing-scale-vert-incr.target"},
        {"1", "details/genitals_male_old.target"},
        {"1", "details/facial-angle1.target"},
        {"1", "details/female-young-light-eye-30.target"},
        {"1", "details/neutral-male-young-head-age-1.target"},
        {"2", "microdetails/head-upper-skull-scale-depth-decr.target"},
        {"2", "microdetails/nose-tip_upturned.target"},
        {"2", "microdetails/head-upper-skullx-scale-depth-decr.target"},
        {"3", "microdetails/belly-trans-forward.target"},
        {"4", "microdetails/r-hand-palm_muscle.target"},
        {"5", "additions/chin-cleft.target"},
        {"6", "additions/Hunch-back.target"},
        {"6", "additions/my_group-t.target"},
    };
    session.xkelvo = &host();
    for (const auto& f : files) {
      const std::string file = f[1];
      tree().add(file);
      r->categories[f[0][0] - '0']->regist(file, file.find('/') + 1);
    }
    r->reset();
    return r;
  }();
  return *root;
}

// The figure and every weight back to the start, as the window has them before a load.
void fresh_figure(root_targets_class& root) {
  session.xkelvo = &host();
  host().messages.clear();
  session.targets_path = tree().folder.string();
  targets_test::prepare_figure(64);
  session.parameters = {0.5f, 0.5f, 0.5f, 0.5f, 0};
  session.extend_parameters.fill(0);
  session.neutral_weight = 1;
  root.reset();
}

settings_content load(root_targets_class& root, const std::string& text) {
  targets_test::memory_stream* in = targets_test::memory_stream::reading(text);
  settings_content content = root.load_morph(*in);
  in->Release();
  return content;
}

std::string save(root_targets_class& root) {
  targets_test::memory_stream* out = targets_test::memory_stream::writing();
  std::string tag = "fuzz";
  root.save_morph(*out, tag);
  std::string text = out->text();
  out->Release();
  return text;
}

// The saved lines but those whose value shows as 0 (a weight too small for six decimals is
// written, but loads as 0 and is then not written again).
std::string shown_lines(const std::string& text) {
  std::istringstream in(text);
  std::string line, kept;
  while (std::getline(in, line))
    if (line.size() < 9 || line.compare(line.size() - 9, 9, " 0.000000") != 0) kept += line + "\n";
  return kept;
}

// The state a load leaves: every vertex's displacement and the stored parameters.
std::vector<float> figure_state() {
  std::vector<float> state(session.parameters.begin(), session.parameters.end());
  state.insert(state.end(), session.extend_parameters.begin(), session.extend_parameters.end());
  state.push_back(session.neutral_weight);
  for (int v = 0; v < 64; ++v) {
    const vec3 d = targets_test::displacement(v);
    state.insert(state.end(), {d.x, d.y, d.z});
  }
  return state;
}

bool within_limit(float v) { return std::isfinite(v) && v >= -10 && v <= 10; }

}  // namespace

std::string settings_reader_invariants(const uint8_t* data, size_t size) {
  root_targets_class& root = registry();
  const std::string text(reinterpret_cast<const char*>(data), size);
  fresh_figure(root);
  load(root, "");
  const std::vector<float> untouched = figure_state();

  fresh_figure(root);
  const settings_content parsed = root.parse_morph(text);
  const settings_content content = load(root, text);
  bool same = parsed.bad_lines == content.bad_lines && parsed.first_bad_line == content.first_bad_line &&
              parsed.entries.size() == content.entries.size();
  for (size_t i = 0; same && i < parsed.entries.size(); ++i) {
    const settings_content::entry &a = parsed.entries[i], &b = content.entries[i];
    same = a.kind == b.kind && a.index == b.index && a.name == b.name && a.value == b.value;
  }
  if (!same) return "a host stream of the bytes reads as the bytes parse";
  for (int v = 0; v < 64; ++v)
    if (!fuzz::finite(targets_test::displacement(v))) return "every vertex stays finite";
  for (float p : session.parameters)
    if (!within_limit(p)) return "body parameters within the values a file may set";
  for (float p : session.extend_parameters)
    if (!within_limit(p)) return "extended parameters within the values a file may set";
  if (!within_limit(session.neutral_weight)) return "the neutral share within the values a file may set";
  const size_t lines = std::count(text.begin(), text.end(), '\n') + (!text.empty() && text.back() != '\n');
  if (content.entries.size() + static_cast<size_t>(content.bad_lines) > lines) return "no more settings and bad lines than lines";
  if ((content.bad_lines > 0) != (content.first_bad_line >= 1 && static_cast<size_t>(content.first_bad_line) <= lines))
    return "the first bad line is one of the file's lines, when there is one";
  if (content.entries.empty() && figure_state() != untouched) return "a file without a setting changes nothing";

  const std::string saved = save(root);
  fresh_figure(root);
  load(root, saved);
  if (shown_lines(save(root)) != shown_lines(saved)) return "the saved file loads back into the same settings";
  return "";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string broken = settings_reader_invariants(data, size);
  if (!broken.empty()) fuzz::fail(broken.c_str());
  return 0;
}
