// The one binary buffer of a glTF export: typed arrays, sparse accessors and raw bytes (PNG
// images), each in its own 4-byte aligned buffer view.
#pragma once

#include <cstdint>
#include <vector>

#include "gltf_config.h"

namespace kvh {

class gltf_buffers {
 public:
  explicit gltf_buffers(tinygltf::Model& model);
  // Adds to the model's first buffer, which it already has (made by another gltf_buffers).
  enum attach_tag { attach };
  gltf_buffers(tinygltf::Model& model, attach_tag) : model_(model) {}

  // A buffer view holding `bytes` bytes from `data`; `target` is the view's target or 0.
  int add_view(const void* data, std::size_t bytes, int target);

  // A dense accessor over `data` (components per element given by `type`).
  template <class T>
  int add_accessor(const std::vector<T>& data, int component_type, int type, int target) {
    int view = add_view(data.data(), data.size() * sizeof(T), target);
    return accessor_on(view, component_type, type, data.size() / components(type));
  }

  // A float VEC3 accessor of `count` elements, zero except at `indices` (strictly increasing),
  // which hold `values` (three floats each); min and max cover the zeros too. Sparse, unless
  // so many elements are set that the plain array is smaller.
  int add_sparse_vec3(std::size_t count, const std::vector<std::uint32_t>& indices, const std::vector<float>& values);

  tinygltf::Accessor& accessor(int i) { return model_.accessors[std::size_t(i)]; }

 private:
  static std::size_t components(int type);
  int accessor_on(int view, int component_type, int type, std::size_t count);
  tinygltf::Model& model_;
};

}  // namespace kvh
