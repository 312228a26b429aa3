// One ethnic set of the macro model (or the universal or neutral set): its weight, its
// height targets and its female and male trees.
#pragma once

#include <string>

#include "targets/gender_target_class.h"
#include "targets/stature_target_class.h"

class ethnic_target_class {
 public:
  static constexpr float universal_value = -1;  // marks the universal set
  static constexpr float neutral_value = -2;    // marks the neutral set

  std::string name;
  float value = 0;  // weight 0 to 1; the markers above for the two special sets
  stature_target_class stature;
  gender_target_class female{"female"};
  gender_target_class male{"male"};

  ethnic_target_class() = default;
  ethnic_target_class(std::string name_, float value_);

  // "female-", "male-" or "stature-" at `p`.
  bool regist(const std::string& file, size_t p);
  // The set named "neutral" always keeps its marker.
  void set_value(float v);
  // Applies the set by its value: universal with gender and height, neutral weighted by the
  // neutral share, any other by its own weight.
  void morph();
  void reset();
  void clear();
  // Reads every file of the set; true when at least one gave records.
  bool load_any();

  template <class F>
  void for_each_target(F&& f) {
    stature.for_each_target(f);
    female.for_each_target(f);
    male.for_each_target(f);
  }
};
