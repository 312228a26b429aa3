/*
 * Binds target files to a gender's three age slots (child, young, old) and blends them by the
 * session's age. A file named by an age word plus ".target" fills a plain slot, and a longer name
 * goes down into an age tree.
 */
#include "targets/gender_target_class.h"

#include "targets/figure_session.h"
#include "targets/name_match.h"
#include "targets/parameters.h"

bool gender_target_class::regist(const std::string& file, size_t p) {
  for (size_t i = 0; i < genders.size(); ++i) {
    const char* word = genders[i];
    const size_t after = p + std::strlen(word);
    if (!stands_at(file, p, word) || after >= file.size()) continue;
    // A '.' right after the age word marks a plain file such as "young.target". The first such
    // file creates all three slots, so their indices follow the genders table.
    if (file[after] == '.') {
      if (targets.empty())
        for (const char* n : genders) targets.emplace_back(n);
      return targets[i].regist(file);
    }
    if (ages.empty())
      for (const char* n : genders) ages.emplace_back(n);
    return ages[i].regist(file, after + 1);
  }
  // True when no age word stands at p, or the word ends the name.
  return true;
}

void gender_target_class::morph(float w) {
  const three_factors a = blend_factors(current_session().parameters[1]);
  const float ws[3] = {a.low * w, a.middle * w, a.high * w};
  // With blend_factors(0.25), low 0.5 and middle 0.5 go to child and young and old gets 0, each
  // scaled by w.
  if (targets.size() == 3) {
    for (int i = 0; i < 3; ++i) targets[i].morph(ws[i]);
  } else if (ages.size() == 3) {
    for (int i = 0; i < 3; ++i) ages[i].morph(ws[i]);
  }
}

void gender_target_class::reset() {
  for_each_target([](target_class& t) { t.value = 0; });
}

void gender_target_class::clear() {
  for (age_target_class& a : ages) a.clear();
  for (target_class& t : targets) t.clear();
  ages.clear();
  targets.clear();
}
