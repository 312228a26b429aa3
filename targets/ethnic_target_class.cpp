/*
 * Routes a file by its gender or stature prefix and applies the set through the gender parameter
 * g: female takes 1 - g, male takes g. The universal set also applies its height targets, the
 * neutral set scales by the session's neutral share, and any other set by its own value.
 */
#include "targets/ethnic_target_class.h"

#include "targets/figure_session.h"
#include "targets/name_match.h"
#include "targets/parameters.h"

ethnic_target_class::ethnic_target_class(std::string name_, float value_) : name(std::move(name_)), value(value_) {}

bool ethnic_target_class::regist(const std::string& file, size_t p) {
  if (stands_at(file, p, "female-")) return female.regist(file, p + 7);
  if (stands_at(file, p, "male-")) return male.regist(file, p + 5);
  if (stands_at(file, p, "stature-")) return stature.regist(file, p + 8);
  return true;
}

void ethnic_target_class::set_value(float v) { value = name == "neutral" ? neutral_value : v; }

void ethnic_target_class::morph() {
  figure_session& session = current_session();
  const float g = session.parameters[0];
  if (value == universal_value) {
    female.morph(1 - g);
    male.morph(g);
    stature.morph();
  } else if (value == neutral_value) {
    female.morph((1 - g) * session.neutral_weight);
    male.morph(g * session.neutral_weight);
  } else {
    female.morph((1 - g) * value);
    // Example: g 0.25 and value 0.8 give female 0.6 and male 0.2.
    male.morph(g * value);
  }
}

void ethnic_target_class::reset() {
  stature.reset();
  female.reset();
  male.reset();
  if (name == "neutral") {
    value = neutral_value;
    // Resetting the neutral set also restores the session's neutral share to 1.
    current_session().neutral_weight = 1;
  } else if (name == "universal") {
    value = universal_value;
  } else {
    value = 0;
  }
}

void ethnic_target_class::clear() {
  stature.clear();
  female.clear();
  male.clear();
}

bool ethnic_target_class::load_any() {
  bool any = false;
  for_each_target([&any](target_class& t) {
    if (!t.file.empty() && t.load_has_records()) any = true;
  });
  return any;
}
