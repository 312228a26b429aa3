// The record the host's element-marking tool receives: which elements of a shape to mark.
// Both sides read it, so its layout (natural alignment of the platform) is fixed here.
#pragma once

#include <cstdint>

#include "host_interfaces.h"

struct mark_elements {
  enum TARGET : int32_t { vertices = 0, faces = 1, edges = 2 };

  element_marking_tool_interface* tool = nullptr;
  int32_t command = 0;
  int32_t target = faces;
  bool flag = false;
  int32_t count = 0;
  const int32_t* indices = nullptr;

  // Marks `count` elements of `shape` through the tool: 0 on success, 1 without a tool or
  // when the tool fails.
  int mark(shape_class& shape, TARGET kind, int n, const int32_t* elements, bool flag_);
};
