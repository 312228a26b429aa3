// One set of numbered shape variants (nose 1 to 12, cup sizes and firmness, ...) that blends
// the two neighbours of its extended parameter's value.
#pragma once

#include <string>
#include <vector>

#include "targets/name_tables.h"
#include "targets/target_class.h"

class extend_parts_target_class {
 public:
  std::vector<target_class> targets;
  int parameter = 0;
  int count = 0;
  int kind = 0;
  std::string name;

  explicit extend_parts_target_class(const extend_part_parameters& record);

  // The text of `file` from `p` up to the next '.' names one of the targets, which is bound.
  bool regist(const std::string& file, size_t p);
  // Applies the blend of the parameter's current value at layer weight `w`.
  void morph(float w);
  // Reads every target's file; true when at least one reading did not fail.
  bool load();
  void clear();

  // The weight each target takes at layer weight `w` (same order as `targets`).
  std::vector<float> weights(float w) const;
  void fill_weights(float w, float* out) const;  // `out` holds targets.size() floats

  template <class F>
  void for_each_target(F&& f) {
    for (target_class& t : targets) f(t);
  }
};
