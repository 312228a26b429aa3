#include "figure/polygon_class.h"

void polygon_class::init(const std::string& name_) {
  name = name_;
  mesh = nullptr;
  if (name.find("base_body") != std::string::npos) faces.reserve(12000);
}

bool polygon_class::exist(const std::string& text) const {
  for (const std::string& w : names)
    if (text.find(w) != std::string::npos) return true;
  return false;
}
