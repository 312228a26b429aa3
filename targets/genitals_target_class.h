// The genitals targets of the details folder: female and male, each at three ages, driven
// by the "genitals" extended parameter and the age.
#pragma once

#include <string>
#include <vector>

#include "targets/target_class.h"

class genitals_target_class {
 public:
  std::vector<target_class> targets;  // female child, young, old; male child, young, old
  std::string name = "genitals";

  genitals_target_class();

  // The target whose name stands at `p` is bound; false when one did.
  bool bind(const std::string& file, size_t p);
  // Below 0 the female targets take -x, above 0 the male targets take x, split by age.
  void morph();
  void reset();
  void clear();
};
