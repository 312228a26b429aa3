// One ethnic group of the macro model (africa, asia, europe, america or the unnamed group)
// with the ethnics registered into it.
#pragma once

#include <string>
#include <vector>

#include "targets/ethnic_target_class.h"

class ethnics_target_class {
 public:
  std::vector<ethnic_target_class> ethnics;
  std::string name;

  ethnics_target_class() = default;
  explicit ethnics_target_class(std::string name_) : name(std::move(name_)) {}

  // The text up to the next '-' names the ethnic (appended when new).
  bool regist(const std::string& file, size_t p);
  // Applies every ethnic whose weight is above 0.
  void morph();
  void reset();
  void clear();
};
