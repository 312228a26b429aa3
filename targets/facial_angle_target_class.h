// The face-angle targets of the details folder: "angle1" below 0 and "angle2" above, driven
// by the "faceAngle" extended parameter.
#pragma once

#include <string>
#include <vector>

#include "targets/target_class.h"

class facial_angle_target_class {
 public:
  std::vector<target_class> targets;  // "angle1", "angle2"
  std::string name = "facial";

  facial_angle_target_class();

  // The target whose name stands at `p` is bound; false when one did.
  bool bind(const std::string& file, size_t p);
  void morph();
  void reset();
  void clear();
};
