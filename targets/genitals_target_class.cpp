/*
 * Holds the six genitals targets, female then male at child, young and old. It binds files by the
 * target name at a position and weights each target by the signed genitals parameter times the age
 * blend.
 */
#include "targets/genitals_target_class.h"

#include "targets/figure_session.h"
#include "targets/name_match.h"
#include "targets/name_tables.h"
#include "targets/parameters.h"

genitals_target_class::genitals_target_class() {
  for (const char* n : {FEMALE_CHILD, FEMALE_YOUNG, FEMALE_OLD, MALE_CHILD, MALE_YOUNG, MALE_OLD}) targets.emplace_back(n);
}

bool genitals_target_class::bind(const std::string& file, size_t p) {
  for (target_class& t : targets)
    if (stands_at(file, p, t.name)) {
      t.regist(file);
      // The first target whose name matches takes the file. Later targets are not tried.
      return true;
    }
  return false;
}

void genitals_target_class::morph() {
  figure_session& session = current_session();
  const float x = session.extend_parameters[0];
  const float female = x < 0 ? -x : 0.0f;
  const float male = x > 0 ? x : 0.0f;
  const three_factors a = blend_factors(session.parameters[1]);
  const float ages[3] = {a.low, a.middle, a.high};
  // Example: x = -0.6 and age 0.25 give female child 0.3, young 0.3, old 0, and every male target
  // 0.
  for (int i = 0; i < 3; ++i) targets[i].morph(female * ages[i]);
  for (int i = 0; i < 3; ++i) targets[3 + i].morph(male * ages[i]);
}

void genitals_target_class::reset() {
  for (target_class& t : targets) t.value = 0;
}

void genitals_target_class::clear() {
  for (target_class& t : targets) t.clear();
}
