// A two-way move of a detail side (scale or shift along one axis): a negative and a positive
// target driven by one slider from -1 to 1.
#pragma once

#include <string>

#include "targets/target_class.h"

class dual_target_class {
 public:
  target_class first;   // negative direction: decr, down, in, backward
  target_class second;  // positive direction: incr, up, out, forward
  std::string name;     // the move name, for reading only

  dual_target_class() = default;
  explicit dual_target_class(std::string name_) : name(std::move(name_)) {}

  // A direction word at `p` ("incr" tested before "in") binds the matching target.
  bool regist(const std::string& file, size_t p);
  // Below 0 the negative target takes -v, otherwise the positive target takes v.
  void morph(float v);
  // A settings-file name: the target its direction word at `p` chooses, as `regist` bound
  // it, takes v (the other one 0); nothing without a direction word.
  void morph(const std::string& name, size_t p, float v);
  // The slider value the two weights stand for.
  float get_value() const { return first.value > 0 ? -first.value : second.value; }
  // Records of both targets together.
  size_t size() const { return first.records.size() + second.records.size(); }
  // Both targets' files; true when either failed.
  bool load();
  void save_morph(text_stream_interface& stream) const;
  void reset();
  void clear();
};
