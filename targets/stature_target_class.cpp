/*
 * Drives the two height targets from session parameter 4: dwarf takes the depth below zero and
 * giant the amount above, so at most one of them has a nonzero weight. A file that names neither
 * target is not bound, and regist still reports it as a failure.
 */
#include "targets/stature_target_class.h"

#include "targets/figure_session.h"
#include "targets/name_match.h"
#include "targets/parameters.h"

stature_target_class::stature_target_class() {
  targets.emplace_back("dwarf");
  targets.emplace_back("giant");
}

bool stature_target_class::regist(const std::string& file, size_t p) {
  for (target_class& t : targets)
    if (stands_at(file, p, t.name)) return t.regist(file);
  return true;
}

void stature_target_class::morph() {
  const float h = current_session().parameters[4];
  targets[0].morph(h < 0 ? -h : 0.0f);
  targets[1].morph(h < 0 ? 0.0f : h);
}

void stature_target_class::reset() {
  // Zeroes the weights without moving the figure.
  for (target_class& t : targets) t.value = 0;
}

void stature_target_class::clear() {
  for (target_class& t : targets) t.clear();
}
