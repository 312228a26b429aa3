// A muscle/weight layer of the gender trees: it holds the eleven shape-variant sets, created
// on the first file registered into it.
#pragma once

#include <string>
#include <vector>

#include "targets/extend_parts_target_class.h"

class tone_weight_targets_class {
 public:
  std::vector<extend_parts_target_class> parts;
  std::string name;

  tone_weight_targets_class() = default;
  explicit tone_weight_targets_class(std::string name_) : name(std::move(name_)) {}

  // The name of one of the sets at `p` ("head-age" before "head"), then an optional '-'.
  bool regist(const std::string& file, size_t p);
  // Every set at layer weight `w`.
  void morph(float w);
  void clear();

  template <class F>
  void for_each_target(F&& f) {
    for (extend_parts_target_class& part : parts) part.for_each_target(f);
  }
};
