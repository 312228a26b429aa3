/*
 * Keeps two face-angle targets and binds a file whose text at p is a target name, returning true
 * when placed. Extend parameter 5 is split by sign: below 0 angle1 takes -x, above 0 angle2 takes
 * x, and the other takes 0. Example: x -0.3 gives angle1 0.3.
 */
#include "targets/facial_angle_target_class.h"

#include "targets/figure_session.h"
#include "targets/name_match.h"
#include "targets/parameters.h"

facial_angle_target_class::facial_angle_target_class() {
  targets.emplace_back("angle1");
  targets.emplace_back("angle2");
}

bool facial_angle_target_class::bind(const std::string& file, size_t p) {
  for (target_class& t : targets)
    if (stands_at(file, p, t.name)) {
      t.regist(file);
      return true;
    }
  return false;
}

void facial_angle_target_class::morph() {
  const float x = current_session().extend_parameters[5];
  targets[0].morph(x < 0 ? -x : 0.0f);
  targets[1].morph(x > 0 ? x : 0.0f);
}

void facial_angle_target_class::reset() {
  for (target_class& t : targets) t.value = 0;
}

void facial_angle_target_class::clear() {
  for (target_class& t : targets) t.clear();
}
