/*
 * Builds the seven categories and walks the targets folder in byte order, handing each file to a
 * category chosen by folder and body position, then resets all weights. Slider moves go to the
 * current tab, and parameter changes go to the macro and detail categories. Every method reads
 * current_session(), so the window's session must be current.
 */
#include "targets/root_targets_class.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "common/report.h"
#include "targets/figure_session.h"
#include "targets/name_match.h"
#include "targets/name_tables.h"
#include "targets/parameters.h"
#include "targets/top_additional_class.h"
#include "targets/top_detail_class.h"
#include "targets/top_macro_class.h"
#include "targets/top_micro_class.h"

namespace {
// Names of a folder's entries in byte order; false when the folder cannot be listed.
bool sorted_entries(const std::filesystem::path& folder, std::vector<std::filesystem::path>& out) {
  // The error_code overloads keep listing failures from throwing. Names collect in a local vector
  // first, so a failure at any step returns false with out unchanged.
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec), end;
  if (ec) return false;
  // Each name is taken once, not at every comparison of the sort (folders hold thousands).
  std::vector<std::pair<std::string, std::filesystem::path>> named;
  for (; it != end; it.increment(ec)) {
    if (ec) return false;
    named.emplace_back(it->path().filename().string(), it->path());
  }
  if (ec) return false;
  // std::string compares characters by value, so "Zeta" sorts before "alpha" and the scan order
  // does not depend on the file system.
  std::sort(named.begin(), named.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  out.reserve(out.size() + named.size());
  for (auto& n : named) out.push_back(std::move(n.second));
  return true;
}
}  // namespace

root_targets_class::root_targets_class() {
  categories[macro] = std::make_unique<top_macro_class>();
  categories[detail] = std::make_unique<top_detail_class>(DETAIL_REGIONS);
  categories[micro_head] = std::make_unique<top_micro_class>(MICRO_HEAD_REGIONS, 0);
  categories[micro_body] = std::make_unique<top_micro_class>(MICRO_BODY_REGIONS, 1);
  categories[micro_limbs] = std::make_unique<top_micro_class>(MICRO_LIMB_REGIONS, 2);
  categories[additional_head] = std::make_unique<top_additional_class>(0);
  categories[additional_body] = std::make_unique<top_additional_class>(1);
}

root_targets_class::~root_targets_class() = default;

top_macro_class& root_targets_class::macro_category() { return static_cast<top_macro_class&>(*categories[macro]); }
top_detail_class& root_targets_class::detail_category() { return static_cast<top_detail_class&>(*categories[detail]); }
top_micro_class& root_targets_class::micro_category(int tab) { return static_cast<top_micro_class&>(*categories[tab]); }
top_additional_class& root_targets_class::additional_category(int tab) {
  return static_cast<top_additional_class&>(*categories[tab]);
}

bool root_targets_class::regist() {
  figure_session& session = current_session();
  bool error = false;
  std::vector<std::filesystem::path> entries;
  // An unlistable root is reported, but the scan still finishes with no entries, so first_regist
  // clears and every category resets.
  if (!sorted_entries(std::filesystem::path(session.targets_path), entries)) {
    report(session.xkelvo, "Can't list target folder[%s].", session.targets_path.c_str());
    error = true;
  }
  for (const std::filesystem::path& entry : entries) {
    const std::string name = entry.filename().string();
    int kind;
    // Kinds 0 (macro) and 1 (detail) map straight to a category; kinds 2 (micro) and 5
    // (additional) are split by body position. Any other name is skipped.
    if (name == "macrodetails")
      kind = 0;
    else if (name == "details")
      kind = 1;
    else if (name == "microdetails")
      kind = 2;
    else if (name == "additions")
      kind = 5;
    else
      continue;
    std::error_code ec;
    if (!std::filesystem::is_directory(entry, ec)) continue;  // not a sub-folder: nothing to visit
    if (regist(entry, name, kind)) error = true;
  }
  first_regist = false;
  // Resetting here leaves every newly bound target at neutral weight before any setting is
  // applied.
  for (auto& c : categories) c->reset();
  return error;
}

bool root_targets_class::regist(const std::filesystem::path& folder, const std::string& folder_name, int kind) {
  figure_session& session = current_session();
  bool error = false;
  std::vector<std::filesystem::path> entries;
  if (!sorted_entries(folder, entries)) {
    report(session.xkelvo, "Can't list target folder[%s].", folder.string().c_str());
    return true;
  }
  for (const std::filesystem::path& entry : entries) {
    const std::string leaf = entry.filename().string();
    const std::string file = folder_name + "/" + leaf;
    // For "details" pos is 8, just past the slash, so category name tests start at the leaf.
    const size_t pos = folder_name.size() + 1;
    int category;
    if (kind == 0 || kind == 1) {
      category = kind;
    } else if (kind == 2) {
      // Head 0, body 1 and limbs 2 give tabs 2, 3 and 4.
      category = 2 + get_body_position(leaf, 0);
    } else {
      const int p = get_body_position(leaf, 0);
      // Additional has only head and body tabs: head 0 goes to 5, and body 1 and hands or feet 2
      // both go to 6.
      category = 5 + (p == 2 ? 1 : p);
    }
    // A refusing category marks the whole scan failed, but the loop goes on with the remaining
    // files.
    if (categories[category]->regist(file, pos)) {
      error = true;
      report(session.xkelvo, "Tavrik:registERR dir[%s] file[%s] tab[%i]", folder_name.c_str(), leaf.c_str(), category);
    }
  }
  return error;
}

void root_targets_class::morph(int slider, float value) {
  // current is a public field, so out-of-range values are ignored here.
  if (current < 0 || current >= category_count) return;
  categories[current]->morph(slider, value);
  // After any macro slider, the detail targets that follow the neutral share are re-applied
  // through parameter 0.
  if (current == macro) categories[detail]->morph_by_parameters(0);
}

void root_targets_class::morph_by_parameters(int parameter, float value) {
  if (parameter < 0 || parameter >= PARAMETER_COUNT) return;
  // The value is stored in the session first, and both categories then re-apply that parameter.
  current_session().parameters[parameter] = value;
  categories[macro]->morph_by_parameters(parameter);
  categories[detail]->morph_by_parameters(parameter);
}

int root_targets_class::get_parameter(const std::string& key) {
  static const char* const keys[PARAMETER_COUNT] = {"gender", "age", "muscle", "weight", "height"};
  for (int i = 0; i < PARAMETER_COUNT; ++i)
    if (key == keys[i]) return i;
  return -1;
}

void root_targets_class::reset() {
  for (auto& c : categories) c->reset();
}

void root_targets_class::clear() {
  for (auto& c : categories) c->clear();
  // Setting first_regist back means the next regist starts a fresh scan.
  first_regist = true;
}
