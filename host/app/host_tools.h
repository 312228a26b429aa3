// The host's own tool plug-ins the figure drives: the extended-joint window and the
// element-marking tool. Both record what they receive so the runner and tests can check it.
#pragma once

#include <cstdint>
#include <vector>

#include "host/streams/ref_counted.h"
#include "kelvo/mark_elements.h"

namespace kvh {

class extend_joint_window_tool final : public extend_joint_window_interface {
 public:
  void set_joint_data(const void* record, int size) override;  // keeps a copy of each record, in order
  const std::vector<std::vector<unsigned char>>& records() const { return records_; }
  void clear() { records_.clear(); }

 private:
  std::vector<std::vector<unsigned char>> records_;
};

// One mark call as the tool received it.
struct mark_call {
  shape_class* shape = nullptr;
  mark_elements record;          // copy; its `indices` points into `indices` below
  std::vector<int32_t> indices;  // copy of the record's element numbers
};

// Marks elements of polygon meshes: edges become the mesh's marked edges, faces its marked
// faces, vertices are selected. Throws std::invalid_argument for a shape that is not a
// mesh, a negative count, missing indices or an unknown target, and std::runtime_error
// when failing is switched on (test hook); every call is recorded first.
class element_marking_tool final : public element_marking_tool_interface {
 public:
  void mark(shape_class& shape, const mark_elements& record) override;
  const std::vector<mark_call>& calls() const { return calls_; }
  void set_failing(bool on) { failing_ = on; }

 private:
  std::vector<mark_call> calls_;
  bool failing_ = false;
};

// What find_plugin hands out for a host tool: a reference-counted handle on it.
class tool_handle final : public ref_counted<plugin_handle_interface> {
 public:
  tool_handle(const kv::uuid_class& id, extend_joint_window_interface* window, element_marking_tool_interface* marker)
      : id_(id), window_(window), marker_(marker) {}
  kv::uuid_class get_uuid() override { return id_; }
  extend_joint_window_interface* as_extend_joint_window() override { return window_; }
  element_marking_tool_interface* as_element_marking_tool() override { return marker_; }

 private:
  kv::uuid_class id_;
  extend_joint_window_interface* window_;
  element_marking_tool_interface* marker_;
};

}  // namespace kvh
