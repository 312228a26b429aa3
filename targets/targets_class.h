// A plain named list of targets, addressed by position or by name; the additional targets
// are built from it.
#pragma once

#include <string>
#include <vector>

#include "targets/target_class.h"

class targets_class {
 public:
  std::vector<target_class> targets;

  // The target named by `file` from `pos` on, less ".target", is taken (or appended) and bound.
  bool regist(const std::string& file, size_t pos);
  float get_value(int i) const;
  const char* get_name(int i) const;
  // Reads the target's file if needed; true when it has at least one record.
  bool is_view(int i);
  void morph(int i, float value);
  // Morphs the target named in `name` at `pos`: the one whose name is exactly the rest of
  // `name` (less ".target") when there is one, otherwise every target whose name stands there.
  void morph(const std::string& name, size_t pos, float value);
  void save_morph(text_stream_interface& stream) const;
  void clear();
  int size() const { return static_cast<int>(targets.size()); }
};
