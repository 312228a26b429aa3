// The height targets of an ethnic set: dwarf below average height, giant above.
#pragma once

#include <string>
#include <vector>

#include "targets/target_class.h"

class stature_target_class {
 public:
  std::vector<target_class> targets;  // "dwarf", "giant"
  std::string name = "stature";

  stature_target_class();
  // "dwarf" or "giant" at `p` binds that target.
  bool regist(const std::string& file, size_t p);
  // Applies the height parameter: dwarf takes -h below 0, giant h above.
  void morph();
  void reset();
  void clear();

  template <class F>
  void for_each_target(F&& f) {
    for (target_class& t : targets) f(t);
  }
};
