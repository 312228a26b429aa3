/*
 * Places the details files that follow the extended parameters and re-applies them. A file name is
 * matched by its leading word, and the sub-target's reader gets the text past that word and its
 * separator. The constructor seeds the one neutral set with its marker, and the gender parameter g
 * splits the female and male trees into 1 - g and g.
 */
#include "targets/extend_details_targets_class.h"

#include "common/report.h"
#include "targets/figure_session.h"
#include "targets/name_match.h"
#include "targets/parameters.h"
#include "targets/settings_line.h"
#include "targets/translate.h"

extend_details_targets_class::extend_details_targets_class() {
  neutrals.emplace_back("neutral", ethnic_target_class::neutral_value);
}

bool extend_details_targets_class::regist(const std::string& file, size_t p) {
  if (stands_at(file, p, "genitals")) {
    size_t q = p + 8;
    // The separator after "genitals" is optional, so "genitals_x" and "genitalsx" reach the same
    // part; an unmatched part is reported and left unplaced.
    if (q < file.size() && file[q] == '_') ++q;
    if (genitals.bind(file, q)) return false;
    report(current_session().xkelvo, "can't found str[%s] in[%s] search[%s]", file.c_str(), "genitals",
           file.c_str() + q);
    return true;
  }
  if (stands_at(file, p, "facial")) return !facial.bind(file, p + 7);
  if (stands_at(file, p, "neutral")) return neutrals[0].regist(file, p + 8);
  if (stands_at(file, p, "female")) return female.regist(file, p + 7);
  if (stands_at(file, p, "male")) return male.regist(file, p + 5);
  return true;
}

const char* extend_details_targets_class::get_slider_title(kelvo_interface& host, int i) {
  // Out-of-range numbers give an empty caption; the buffer is reused, so the pointer holds only
  // until the next call.
  text = i >= 0 && i < EXTEND_PARAMETER_COUNT ? translate(host, extend_parameter_table[i].title) : std::string();
  return text.c_str();
}

vec3 extend_details_targets_class::get_slider_span(int i) const {
  return i >= 0 && i < EXTEND_PARAMETER_COUNT ? extend_parameter_table[i].span : vec3(0, 0, 1);
}

bool extend_details_targets_class::is_view_slider() {
  for_each_target([](target_class& t) { t.load(); });
  return true;
}

int extend_details_targets_class::get_parameter(const std::string& key) const {
  for (int i = 0; i < EXTEND_PARAMETER_COUNT; ++i)
    if (key == extend_parameter_table[i].key) return i;
  return -1;
}

void extend_details_targets_class::morph(int i) {
  if (i == -1) {
    morph_by_parameter();
    return;
  }
  if (i == 0) genitals.morph();
  if (i == 5) facial.morph();
  const float g = current_session().parameters[0];
  neutrals[0].morph();
  female.morph(1 - g);
  male.morph(g);
}

void extend_details_targets_class::morph_by_parameter() {
  const float g = current_session().parameters[0];
  genitals.morph();
  facial.morph();
  neutrals[0].morph();
  female.morph(1 - g);
  male.morph(g);
}

void extend_details_targets_class::reset() {
  for (int i = 0; i < EXTEND_PARAMETER_COUNT; ++i)
    current_session().extend_parameters[i] = extend_parameter_table[i].span.y;
  genitals.reset();
  facial.reset();
  for (ethnic_target_class& e : neutrals) e.reset();
  female.reset();
  male.reset();
}

void extend_details_targets_class::clear() {
  genitals.clear();
  facial.clear();
  for (ethnic_target_class& e : neutrals) e.clear();
  female.clear();
  male.clear();
}

void extend_details_targets_class::write_(text_stream_interface& stream, const char* key, float value) {
  write_setting(stream, key, value);
}

void extend_details_targets_class::save_parameter(text_stream_interface& stream) {
  // Keys are written in the save order, not in table order.
  for (int i : extend_parameter_save_order)
    write_(stream, extend_parameter_table[i].key, current_session().extend_parameters[i]);
}
