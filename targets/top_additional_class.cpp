/*
 * Files are grouped by the word between `pos` and the next '-'. Because the groups live in a map,
 * menu items and `current` follow the byte order of the group names, and each slider call goes to
 * the group at position `current`. Morphing by name finds the group in the same way registration
 * split it.
 */
#include "targets/top_additional_class.h"

#include <iterator>

#include "common/report.h"
#include "targets/figure_session.h"
#include "targets/translate.h"

bool top_additional_class::regist(const std::string& file, size_t pos) {
  // A position past the end counts as having no dash, so such a file is rejected like one without
  // a '-'.
  const size_t dash = pos <= file.size() ? file.find('-', pos) : std::string::npos;
  if (dash == std::string::npos) return true;
  // operator[] creates the group for its first file: "ears-long.target" at pos 0 joins group
  // "ears" and is registered from position 5.
  return groups[file.substr(pos, dash - pos)].regist(file, dash + 1);
}

const char* top_additional_class::get_menu(kelvo_interface& host) {
  menu.clear();
  for (const auto& g : groups) {
    if (!menu.empty()) menu += '|';
    menu += translate(host, g.first.c_str());
  }
  return menu.c_str();
}

void top_additional_class::reset() {
  // Zeroes the weights without moving the figure.
  for (auto& g : groups)
    for (target_class& t : g.second.targets) t.value = 0;
}

void top_additional_class::clear() {
  for (auto& g : groups) g.second.clear();
  groups.clear();
}

targets_class* top_additional_class::group() {
  if (current < 0 || current >= static_cast<int>(groups.size())) return nullptr;
  // Walks the map from its start, so the cost grows with `current`.
  return &std::next(groups.begin(), current)->second;
}

int top_additional_class::get_slider_number() {
  targets_class* g = group();
  return g != nullptr ? g->size() : 0;
}

bool top_additional_class::is_view_slider(int slider) {
  targets_class* g = group();
  return g != nullptr && g->is_view(slider);
}

const char* top_additional_class::get_slider_title(kelvo_interface&, int slider) {
  targets_class* g = group();
  return g != nullptr ? g->get_name(slider) : "";
}

float top_additional_class::get_slider_value(int slider) {
  targets_class* g = group();
  return g != nullptr ? g->get_value(slider) : 0.0f;
}

void top_additional_class::morph(int slider, float value) {
  if (targets_class* g = group()) g->morph(slider, value);
}

void top_additional_class::morph(const std::string& name, float value) {
  size_t start = 0;
  while (start < name.size() && name[start] == ' ') ++start;
  // The group as registration split it (at the first '-'), when there is such a group; else
  // the first blank, '-', '_' or '.' after the first character ends the group name.
  const size_t dash = name.find('-', start);
  if (dash != std::string::npos) {
    auto it = groups.find(name.substr(start, dash - start));
    if (it != groups.end()) {
      it->second.morph(name, dash + 1, value);
      return;
    }
  }
  // The search starts after the first character, so a leading '-' or '_' stays part of the group
  // name.
  const size_t sep = start < name.size() ? name.find_first_of(" -_.", start + 1) : std::string::npos;
  if (sep == std::string::npos) {
    report(current_session().xkelvo, "Couldn't find name[%s]", name.c_str());
    return;
  }
  auto it = groups.find(name.substr(start, sep - start));
  // A group that does not exist is ignored without any report.
  if (it == groups.end()) return;
  it->second.morph(name, sep + 1, value);
}

void top_additional_class::save_morph(text_stream_interface& stream) {
  for (const auto& g : groups) g.second.save_morph(stream);
}
