/*
 * Holds one ethnic group per ETHNIC entry plus the universal and neutral sets. Reset copies
 * parameter_defaults into the session. A slider move trades weight with the session's
 * neutral_weight, so an ethnic can only rise by what the neutral weight still holds. Saved lines
 * are "ethnic " followed by the group and ethnic names run together, and find_ethnic matches that
 * form.
 */
#include "targets/top_macro_class.h"

#include "targets/figure_session.h"
#include "targets/name_match.h"
#include "targets/parameters.h"
#include "targets/settings_line.h"
#include "targets/translate.h"

top_macro_class::top_macro_class() {
  for (const char* g : ETHNIC) groups.emplace_back(g);
  reset();
}

bool top_macro_class::regist(const std::string& file, size_t pos) {
  // The skipped counts are the lengths of "universal-" (10) and "neutral-" (8).
  if (stands_at(file, pos, "universal-")) return universal.regist(file, pos + 10);
  if (stands_at(file, pos, "neutral-")) return neutral.regist(file, pos + 8);
  for (ethnics_target_class& g : groups)
    if (stands_at(file, pos, g.name)) return g.regist(file, pos + g.name.size() + 1);
  return true;  // not reached: the unnamed group stands everywhere
}

const char* top_macro_class::get_menu(kelvo_interface& host) {
  menu.clear();
  bool any = false;
  for (const ethnics_target_class& g : groups)
    if (!g.ethnics.empty()) any = true;
  if (!any) return menu.c_str();
  for (size_t i = 0; i < groups.size(); ++i) {
    if (i > 0) menu += '|';
    // An empty group still takes a menu position, with empty text, so the menu items line up with
    // the indices of `groups`.
    if (!groups[i].ethnics.empty()) menu += translate(host, groups[i].name.c_str());
  }
  return menu.c_str();
}

void top_macro_class::reset() {
  current_session().parameters = parameter_defaults;
  universal.reset();
  neutral.reset();
  for (ethnics_target_class& g : groups) g.reset();
}

void top_macro_class::clear() {
  universal.clear();
  neutral.clear();
  for (ethnics_target_class& g : groups) g.clear();
  // Ends with reset, so the session parameters return to their defaults.
  reset();
}

ethnic_target_class* top_macro_class::ethnic_at(int slider) {
  if (current < 0 || current >= static_cast<int>(groups.size())) return nullptr;
  std::vector<ethnic_target_class>& list = groups[current].ethnics;
  if (slider < 0 || slider >= static_cast<int>(list.size())) return nullptr;
  return &list[slider];
}

int top_macro_class::get_slider_number() {
  if (current < 0 || current >= static_cast<int>(groups.size())) return 0;
  return static_cast<int>(groups[current].ethnics.size());
}

bool top_macro_class::is_view_slider(int slider) {
  ethnic_target_class* e = ethnic_at(slider);
  return e != nullptr && e->load_any();
}

const char* top_macro_class::get_slider_title(kelvo_interface& host, int slider) {
  ethnic_target_class* e = ethnic_at(slider);
  text = e != nullptr ? translate(host, e->name.c_str()) : std::string();
  return text.c_str();
}

float top_macro_class::get_slider_value(int slider) {
  ethnic_target_class* e = ethnic_at(slider);
  return e != nullptr ? e->value : 0.0f;
}

void top_macro_class::morph_by_parameters(int parameter) {
  // Parameters 0 and 1, saved as gender and age, re-morph the groups and the neutral set; any
  // parameter re-morphs the universal set.
  if (parameter <= 1) {
    for (ethnics_target_class& g : groups) g.morph();
    neutral.morph();
  }
  universal.morph();
}

void top_macro_class::morph(int slider, float v) {
  figure_session& session = current_session();
  ethnic_target_class* e = ethnic_at(slider);
  if (e == nullptr) return;
  // With neutral_weight 0.3 and a value of 0.2, a move to 0.8 gives d = 0.6, which is capped to
  // 0.5 and leaves neutral at 0. A move down to 0.1 returns 0.1 to neutral.
  const float d = v - e->value;
  if (d > session.neutral_weight) {
    v = e->value + session.neutral_weight;
    session.neutral_weight = 0;
  } else {
    session.neutral_weight -= d;
  }
  e->set_value(v);
  if (v >= 0) {
    e->set_value(v);
    e->morph();
  }
  // The neutral set is re-morphed because its weight changed.
  neutral.morph();
}

ethnic_target_class* top_macro_class::find_ethnic(const std::string& name) {
  // Groups whose name stands at the start of the line's name, in order; the unnamed group
  // stands everywhere and so comes last. Group and ethnic name are written without anything
  // between them, so an exact ethnic name is looked for in every such group first.
  auto after_group = [&name](const ethnics_target_class& g) {
    // Position after the group name and any blanks that follow it.
    size_t q = g.name.size();
    while (q < name.size() && name[q] == ' ') ++q;
    return q;
  };
  for (ethnics_target_class& g : groups) {
    if (!stands_at(name, 0, g.name)) continue;
    const size_t q = after_group(g);
    for (ethnic_target_class& e : g.ethnics)
      if (names_exactly(name, q, e.name)) return &e;
  }
  for (ethnics_target_class& g : groups) {
    if (!stands_at(name, 0, g.name)) continue;
    const size_t q = after_group(g);
    for (ethnic_target_class& e : g.ethnics)
      if (name.find(e.name, q) != std::string::npos) return &e;
    // The substring pass searches only the first group whose name stands at the start.
    return nullptr;
  }
  return nullptr;
}

void top_macro_class::morph(const std::string& name, float v) {
  // Any name that contains "neutral" sets the neutral weight directly: "ethnic neutral 0.3" read
  // back by parse_morph lands here with 0.3.
  if (name.find("neutral") != std::string::npos) {
    current_session().neutral_weight = v;
    neutral.morph();
    return;
  }
  ethnic_target_class* e = find_ethnic(name);
  // Negative weights and unknown names leave the figure as it is.
  if (e != nullptr && v >= 0) {
    e->set_value(v);
    e->morph();
  }
}

void top_macro_class::write_(text_stream_interface& stream, const char* key, float value) {
  write_setting(stream, key, value);
}

void top_macro_class::save_ethnic(text_stream_interface& stream) {
  // The neutral line is written even at 0; an ethnic line is written only when its weight is above
  // 0.
  write_(stream, "ethnic neutral", current_session().neutral_weight);
  for (const ethnics_target_class& g : groups)
    for (const ethnic_target_class& e : g.ethnics)
      if (e.value > 0) write_(stream, ("ethnic " + g.name + e.name).c_str(), e.value);
}

void top_macro_class::save_morph(text_stream_interface& stream) { save_ethnic(stream); }
