// Reading an exported .glb back for tests: the model, accessors (dense or sparse) as arrays,
// and the world matrices of the node tree.
#pragma once

#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host/export/gltf_config.h"
#include "kelvo/kv_types.h"

namespace gltf_test {

// Reads a .glb with the glTF library (images are not decoded): empty on success, else why not.
inline std::string read_glb(const std::filesystem::path& file, tinygltf::Model& m) {
  tinygltf::TinyGLTF loader;
  loader.SetImageLoader([](tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
                           void*) { return true; },
                        nullptr);
  std::string err, warn;
  return loader.LoadBinaryFromFile(&m, &err, &warn, file.string()) ? "" : "cannot read " + file.string() + ": " + err;
}

// All elements of an accessor (tightly packed views, as the exporter writes them); a sparse
// accessor gives its zeros or base view with the sparse elements put in.
template <class T>
std::vector<T> read_accessor(const tinygltf::Model& m, int index) {
  const tinygltf::Accessor& a = m.accessors.at(std::size_t(index));
  const std::size_t components = std::size_t(tinygltf::GetNumComponentsInType(std::uint32_t(a.type)));
  std::vector<T> out(a.count * components, T(0));
  if (a.bufferView >= 0) {
    const tinygltf::BufferView& v = m.bufferViews.at(std::size_t(a.bufferView));
    std::memcpy(out.data(), m.buffers[0].data.data() + v.byteOffset + a.byteOffset, out.size() * sizeof(T));
  }
  if (a.sparse.isSparse) {
    const tinygltf::BufferView& iv = m.bufferViews.at(std::size_t(a.sparse.indices.bufferView));
    const tinygltf::BufferView& vv = m.bufferViews.at(std::size_t(a.sparse.values.bufferView));
    std::vector<std::uint32_t> indices(std::size_t(a.sparse.count));
    std::memcpy(indices.data(), m.buffers[0].data.data() + iv.byteOffset + a.sparse.indices.byteOffset,
                indices.size() * 4);
    const auto* values = reinterpret_cast<const T*>(m.buffers[0].data.data() + vv.byteOffset + a.sparse.values.byteOffset);
    for (std::size_t k = 0; k < indices.size(); ++k)
      for (std::size_t c = 0; c < components; ++c) out.at(indices[k] * components + c) = values[k * components + c];
  }
  return out;
}

using mat = std::array<double, 16>;  // column-major

inline mat multiply(const mat& a, const mat& b) {
  mat r{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) r[std::size_t(j * 4 + i)] += a[std::size_t(k * 4 + i)] * b[std::size_t(j * 4 + k)];
  return r;
}

inline mat node_matrix(const tinygltf::Node& n) {
  mat t{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, r = t, s = t;
  if (!n.translation.empty()) t[12] = n.translation[0], t[13] = n.translation[1], t[14] = n.translation[2];
  if (!n.rotation.empty()) {
    double x = n.rotation[0], y = n.rotation[1], z = n.rotation[2], w = n.rotation[3];
    r = {1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), 0,
         2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w), 0,
         2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y), 0, 0, 0, 0, 1};
  }
  if (!n.scale.empty()) s[0] = n.scale[0], s[5] = n.scale[1], s[10] = n.scale[2];
  return multiply(t, multiply(r, s));
}

inline vec3 transform_point(const mat& m, const vec3& p) {
  return vec3(float(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12]), float(m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13]),
              float(m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]));
}

// World matrix of every node of the default scene.
inline std::vector<mat> world_matrices(const tinygltf::Model& m) {
  std::vector<mat> out(m.nodes.size());
  const mat identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  struct walker {
    const tinygltf::Model& m;
    std::vector<mat>& out;
    void operator()(int node, const mat& parent) const {
      out[std::size_t(node)] = multiply(parent, node_matrix(m.nodes[std::size_t(node)]));
      for (int c : m.nodes[std::size_t(node)].children) (*this)(c, out[std::size_t(node)]);
    }
  };
  for (int root : m.scenes.at(std::size_t(std::max(0, m.defaultScene))).nodes) walker{m, out}(root, identity);
  return out;
}

// The skinned position of glTF vertex i of a primitive: its rest position through its joints'
// world and inverse bind matrices.
inline vec3 skinned(const tinygltf::Model& m, const std::vector<mat>& world, const std::vector<float>& positions,
                    const std::vector<std::uint16_t>& joints, const std::vector<float>& weights,
                    const std::vector<float>& inverse_bind, std::size_t i) {
  const vec3 rest(positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]);
  vec3 p;
  for (std::size_t k = 0; k < 4; ++k) {
    const float w = weights[4 * i + k];
    if (w == 0) continue;
    const std::size_t j = joints[4 * i + k];
    mat ibm;
    for (std::size_t e = 0; e < 16; ++e) ibm[e] = inverse_bind[16 * j + e];
    p += transform_point(multiply(world[std::size_t(m.skins[0].joints[j])], ibm), rest) * w;
  }
  return p;
}

}  // namespace gltf_test
