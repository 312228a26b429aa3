// One age of a gender tree: either eight plain muscle/weight targets or nine muscle/weight
// layers (the ninth, unnamed, is the average muscle and weight).
#pragma once

#include <string>
#include <vector>

#include "targets/tone_weight_targets_class.h"

class age_target_class {
 public:
  std::vector<tone_weight_targets_class> lowers;  // nine layers once needed
  std::string name;
  std::vector<target_class> targets;  // eight plain targets once needed

  age_target_class() = default;
  explicit age_target_class(std::string name_) : name(std::move(name_)) {}

  bool regist(const std::string& file, size_t p);
  // Blends the muscle/weight corners at age weight `w`.
  void morph(float w);
  void reset();
  void clear();

  // Weight of each of the eight muscle/weight corners (tone_weight order) at weight `w`.
  static void tone_weights(float w, float out[8]);

  template <class F>
  void for_each_target(F&& f) {
    for (tone_weight_targets_class& layer : lowers) layer.for_each_target(f);
    for (target_class& t : targets) f(t);
  }
};
