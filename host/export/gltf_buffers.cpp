/*
 * Appends typed data to buffer 0 of a tinygltf model. add_view pads the buffer and appends bytes
 * as a new view, accessor_on wraps a view in an accessor, and add_sparse_vec3 writes morph-target
 * offsets either as a dense array or as a sparse accessor. The returned ints are positions in the
 * model's bufferViews and accessors lists.
 */
#include "gltf_buffers.h"

#include <algorithm>

namespace kvh {

gltf_buffers::gltf_buffers(tinygltf::Model& model) : model_(model) {
  // This constructor makes the buffer that every view written by this object, and by attached
  // ones, refers to as buffer 0.
  model_.buffers.emplace_back();
}

std::size_t gltf_buffers::components(int type) {
  return std::size_t(tinygltf::GetNumComponentsInType(std::uint32_t(type)));
}

int gltf_buffers::add_view(const void* data, std::size_t bytes, int target) {
  std::vector<unsigned char>& buffer = model_.buffers[0].data;
  while (buffer.size() % 4 != 0) buffer.push_back(0);
  tinygltf::BufferView view;
  view.buffer = 0;
  view.byteOffset = buffer.size();
  view.byteLength = bytes;
  view.target = target;
  const auto* raw = static_cast<const unsigned char*>(data);
  buffer.insert(buffer.end(), raw, raw + bytes);
  model_.bufferViews.push_back(view);
  return int(model_.bufferViews.size()) - 1;
}

int gltf_buffers::accessor_on(int view, int component_type, int type, std::size_t count) {
  tinygltf::Accessor accessor;
  accessor.bufferView = view;
  accessor.byteOffset = 0;
  accessor.componentType = component_type;
  accessor.type = type;
  accessor.count = count;
  model_.accessors.push_back(accessor);
  return int(model_.accessors.size()) - 1;
}

int gltf_buffers::add_sparse_vec3(std::size_t count, const std::vector<std::uint32_t>& indices,
                                  const std::vector<float>& values) {
  tinygltf::Accessor accessor;
  accessor.bufferView = -1;  // all zeros but the sparse elements
  accessor.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
  accessor.type = TINYGLTF_TYPE_VEC3;
  accessor.count = count;
  std::vector<double> lo(3, 0.0), hi(3, 0.0);
  // When every element is set, no implicit zero remains, so the bounds start from the first value
  // instead of from 0.
  if (indices.size() == count) lo = hi = {values[0], values[1], values[2]};  // no zero left
  for (std::size_t i = 0; i < values.size(); ++i) {
    lo[i % 3] = std::min(lo[i % 3], double(values[i]));
    hi[i % 3] = std::max(hi[i % 3], double(values[i]));
  }
  accessor.minValues = lo;
  accessor.maxValues = hi;
  // Sparse storage costs 16 bytes per set element (a 4-byte index and 12 bytes of values) and
  // dense storage 12 bytes per element, which is where n*4 > count*3 comes from: with count 100,
  // 80 set elements go dense and 75 stay sparse.
  if (indices.size() * 4 > count * 3) {
    // Most elements move: the plain array is smaller than indices and values.
    std::vector<float> dense(count * 3, 0.0f);
    for (std::size_t k = 0; k < indices.size(); ++k)
      for (std::size_t c = 0; c < 3; ++c) dense[indices[k] * 3 + c] = values[k * 3 + c];
    accessor.bufferView = add_view(dense.data(), dense.size() * 4, TINYGLTF_TARGET_ARRAY_BUFFER);
  } else if (!indices.empty()) {
    accessor.sparse.isSparse = true;
    accessor.sparse.count = int(indices.size());
    // The sparse index and value views get no target (0).
    accessor.sparse.indices.bufferView = add_view(indices.data(), indices.size() * 4, 0);
    accessor.sparse.indices.byteOffset = 0;
    accessor.sparse.indices.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
    accessor.sparse.values.bufferView = add_view(values.data(), values.size() * 4, 0);
    accessor.sparse.values.byteOffset = 0;
  }
  model_.accessors.push_back(accessor);
  return int(model_.accessors.size()) - 1;
}

}  // namespace kvh
