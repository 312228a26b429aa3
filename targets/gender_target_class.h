// One gender of an ethnic set: either three plain age targets or three age trees (child,
// young, old); plain age targets take precedence when a gender has both.
#pragma once

#include <string>
#include <vector>

#include "targets/age_target_class.h"

class gender_target_class {
 public:
  std::vector<age_target_class> ages;  // three once a layered file arrives
  std::string name;
  std::vector<target_class> targets;  // three plain age targets once one arrives

  gender_target_class() = default;
  explicit gender_target_class(std::string name_) : name(std::move(name_)) {}

  bool regist(const std::string& file, size_t p);
  // Blends the ages at gender weight `w`.
  void morph(float w);
  void reset();
  void clear();

  template <class F>
  void for_each_target(F&& f) {
    for (age_target_class& a : ages) a.for_each_target(f);
    for (target_class& t : targets) f(t);
  }
};
