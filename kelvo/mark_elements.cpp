// The marking record's one call: hands the record to the host's marking tool.
#include "mark_elements.h"

#include "scene_objects.h"

int mark_elements::mark(shape_class& shape, TARGET kind, int n, const int32_t* elements, bool flag_) {
  command = 3;
  target = kind;
  count = n;
  indices = elements;
  flag = flag_;
  if (tool == nullptr) return 1;
  try {
    tool->mark(shape, *this);
  } catch (...) {
    return 1;
  }
  return 0;
}
