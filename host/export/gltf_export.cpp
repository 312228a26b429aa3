#define TINYGLTF_IMPLEMENTATION
#include "gltf_config.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

#include "host/scene/posing.h"
#include "host/streams/atomic_file.h"
#include "scene_export.h"

namespace kvh {

namespace {

// Collects typed arrays into the one buffer, each in its own 4-byte aligned buffer view.
class buffer_builder {
 public:
  explicit buffer_builder(tinygltf::Model& model) : model_(model) {
    model_.buffers.emplace_back();
  }

  template <class T>
  int add_accessor(const std::vector<T>& data, int component_type, int type, int components, int target) {
    std::vector<unsigned char>& bytes = model_.buffers[0].data;
    while (bytes.size() % 4 != 0) bytes.push_back(0);
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = bytes.size();
    view.byteLength = data.size() * sizeof(T);
    view.target = target;
    const auto* raw = reinterpret_cast<const unsigned char*>(data.data());
    bytes.insert(bytes.end(), raw, raw + view.byteLength);
    model_.bufferViews.push_back(view);

    tinygltf::Accessor accessor;
    accessor.bufferView = int(model_.bufferViews.size()) - 1;
    accessor.byteOffset = 0;
    accessor.componentType = component_type;
    accessor.type = type;
    accessor.count = data.size() / std::size_t(components);
    model_.accessors.push_back(accessor);
    return int(model_.accessors.size()) - 1;
  }

  tinygltf::Accessor& accessor(int i) { return model_.accessors[std::size_t(i)]; }

 private:
  tinygltf::Model& model_;
};

struct exporter {
  scene_shape& root;
  posed_scene pose;
  tinygltf::Model model;
  buffer_builder buffers{model};
  std::unordered_map<const scene_shape*, int> node_of;  // parts and joints
  std::vector<const scene_shape*> joint_shapes;         // in node order
  std::vector<int> scene_nodes;

  explicit exporter(scene_shape& r) : root(r), pose(r.scene()) {}

  // Nearest part or joint above `s` inside the export, or null.
  const scene_shape* node_parent(const scene_shape& s) const {
    for (const scene_shape* p = s.parent(); p != nullptr; p = p->parent()) {
      if (node_of.count(p)) return p;
      if (p == &root) break;
    }
    return nullptr;
  }

  int add_node(tinygltf::Node node, const scene_shape* parent) {
    model.nodes.push_back(std::move(node));
    int index = int(model.nodes.size()) - 1;
    if (parent != nullptr) model.nodes[std::size_t(node_of.at(parent))].children.push_back(index);
    else scene_nodes.push_back(index);
    return index;
  }

  void add_parts(scene_shape& s) {
    if (s.kind() != shape_kind::polygon_mesh) {
      const scene_shape* parent = node_parent(s);
      vec3 t = pivot_of(s) - (parent != nullptr ? pivot_of(*parent) : vec3::black);
      tinygltf::Node node;
      node.name = s.name();
      if (t != vec3::black) node.translation = {t.x, t.y, t.z};
      quaternion q = local_rotation(s);
      double l = std::sqrt(double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z + double(q.w) * q.w);
      if (q != quaternion{} && l > 0) node.rotation = {q.x / l, q.y / l, q.z / l, q.w / l};
      float scale = local_scale(s);
      if (scale != 1.0f) node.scale = {scale, scale, scale};
      node_of[&s] = add_node(std::move(node), parent);
      joint_shapes.push_back(&s);
    }
    for (const auto& child : s.children()) add_parts(*child);
  }

  void add_meshes(scene_shape& s) {
    if (s.kind() == shape_kind::polygon_mesh) add_mesh(s);
    for (const auto& child : s.children()) add_meshes(*child);
  }

  // Influences of one vertex as (joint index in the skin, weight): at most four, normalised.
  std::vector<std::pair<int, float>> influences(const mesh_vertex& v, int fallback) const {
    std::map<int, double> sum;
    for (const skin_entry& e : v.skin().entries()) {
      auto* joint = dynamic_cast<const scene_shape*>(e.joint());
      auto it = joint != nullptr ? node_of.find(joint) : node_of.end();
      if (it == node_of.end() || !(e.weight() > 0)) continue;
      sum[joint_index(joint)] += e.weight();
    }
    std::vector<std::pair<int, float>> out;
    for (const auto& [j, w] : sum) out.emplace_back(j, float(w));
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    if (out.size() > 4) out.resize(4);
    double total = 0;
    for (const auto& [j, w] : out) total += w;
    if (!(total > 0)) return {{fallback, 1.0f}};
    for (auto& [j, w] : out) w = float(w / total);
    return out;
  }

  int joint_index(const scene_shape* joint) const {
    return int(std::find(joint_shapes.begin(), joint_shapes.end(), joint) - joint_shapes.begin());
  }

  void add_mesh(scene_shape& mesh) {
    std::vector<vec3> rest;
    for (const mesh_vertex& v : mesh.vertices()) rest.push_back(v.position());
    std::vector<vec3> normals = vertex_normals(mesh, rest);

    // glTF vertices are (mesh vertex, texture coordinate) pairs.
    std::map<std::pair<int, std::pair<float, float>>, std::uint32_t> corner_vertex;
    std::vector<int> source;
    std::vector<vec2> uvs;
    std::vector<std::uint32_t> indices;
    for (const mesh_face& f : mesh.faces()) {
      std::vector<std::uint32_t> corners;
      for (std::size_t i = 0; i < f.corners().size(); ++i) {
        vec2 uv = f.uv().empty() ? vec2{} : f.uv()[i];
        auto key = std::make_pair(f.corners()[i], std::make_pair(uv.x, uv.y));
        auto [it, added] = corner_vertex.emplace(key, std::uint32_t(source.size()));
        if (added) {
          source.push_back(f.corners()[i]);
          uvs.push_back(uv);
        }
        corners.push_back(it->second);
      }
      for (std::size_t i = 1; i + 1 < corners.size(); ++i)
        indices.insert(indices.end(), {corners[0], corners[i], corners[i + 1]});
    }

    tinygltf::Node node;
    node.name = mesh.name();
    const scene_shape* parent = node_parent(mesh);
    if (indices.empty()) {
      if (parent != nullptr) {
        vec3 t = -pivot_of(*parent);
        if (t != vec3::black) node.translation = {t.x, t.y, t.z};
      }
      add_node(std::move(node), parent);
      return;
    }

    std::vector<float> position, normal, texcoord;
    vec3 lo = rest[std::size_t(source[0])], hi = lo;
    for (std::size_t i = 0; i < source.size(); ++i) {
      const vec3& p = rest[std::size_t(source[i])];
      const vec3& n = normals[std::size_t(source[i])];
      position.insert(position.end(), {p.x, p.y, p.z});
      normal.insert(normal.end(), {n.x, n.y, n.z});
      texcoord.insert(texcoord.end(), {uvs[i].x, 1.0f - uvs[i].y});
      lo = vec3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
      hi = vec3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }

    tinygltf::Primitive primitive;
    primitive.mode = TINYGLTF_MODE_TRIANGLES;
    int pos = buffers.add_accessor(position, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, 3,
                                   TINYGLTF_TARGET_ARRAY_BUFFER);
    buffers.accessor(pos).minValues = {lo.x, lo.y, lo.z};
    buffers.accessor(pos).maxValues = {hi.x, hi.y, hi.z};
    primitive.attributes["POSITION"] = pos;
    primitive.attributes["NORMAL"] = buffers.add_accessor(normal, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3,
                                                          3, TINYGLTF_TARGET_ARRAY_BUFFER);
    primitive.attributes["TEXCOORD_0"] = buffers.add_accessor(texcoord, TINYGLTF_COMPONENT_TYPE_FLOAT,
                                                              TINYGLTF_TYPE_VEC2, 2, TINYGLTF_TARGET_ARRAY_BUFFER);
    primitive.indices = buffers.add_accessor(indices, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR, 1,
                                             TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);

    bool skinned = parent != nullptr && std::any_of(mesh.vertices().begin(), mesh.vertices().end(),
                                                    [](const mesh_vertex& v) { return !v.skin().entries().empty(); });
    if (skinned) {
      int fallback = joint_index(parent);
      std::vector<std::uint16_t> joints;
      std::vector<float> weights;
      for (int s : source) {
        auto inf = influences(mesh.vertices()[std::size_t(s)], fallback);
        for (std::size_t k = 0; k < 4; ++k) {
          joints.push_back(k < inf.size() ? std::uint16_t(inf[k].first) : std::uint16_t(0));
          weights.push_back(k < inf.size() ? inf[k].second : 0.0f);
        }
      }
      primitive.attributes["JOINTS_0"] = buffers.add_accessor(joints, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                                                              TINYGLTF_TYPE_VEC4, 4, TINYGLTF_TARGET_ARRAY_BUFFER);
      primitive.attributes["WEIGHTS_0"] = buffers.add_accessor(weights, TINYGLTF_COMPONENT_TYPE_FLOAT,
                                                               TINYGLTF_TYPE_VEC4, 4, TINYGLTF_TARGET_ARRAY_BUFFER);
      node.skin = skin();
    } else if (parent != nullptr) {
      vec3 t = -pivot_of(*parent);
      if (t != vec3::black) node.translation = {t.x, t.y, t.z};
    }

    primitive.material = material_of(mesh);

    tinygltf::Mesh m;
    m.name = mesh.name();
    m.primitives.push_back(std::move(primitive));
    model.meshes.push_back(std::move(m));
    node.mesh = int(model.meshes.size()) - 1;
    // A skinned mesh's node is a scene root without a transform: the joints place it.
    add_node(std::move(node), skinned ? nullptr : parent);
  }

  // The material standing for the surface a mesh shows: its own or master surface, else
  // the nearest one up the tree (the root part's surface covers the meshes without one).
  // One material per surface, named after it; -1 when no surface is found.
  std::unordered_map<const surface_object*, int> material_index;
  int material_of(const scene_shape& mesh) {
    surface_object* surface = nullptr;
    for (const scene_shape* s = &mesh; s != nullptr && surface == nullptr; s = s->parent())
      surface = s->own_surface() != nullptr ? s->own_surface() : s->master_surface();
    if (surface == nullptr) return -1;
    auto [it, added] = material_index.emplace(surface, int(model.materials.size()));
    if (added) {
      tinygltf::Material material;
      material.name = surface->get_name();
      material.pbrMetallicRoughness.metallicFactor = 0.0;
      material.pbrMetallicRoughness.roughnessFactor = 0.8;
      model.materials.push_back(std::move(material));
    }
    return it->second;
  }

  // The one skin over every exported part and joint, made when a mesh first needs it.
  int skin() {
    if (!model.skins.empty()) return 0;
    tinygltf::Skin s;
    s.name = "skin";
    std::vector<float> inverse_bind;
    for (const scene_shape* j : joint_shapes) {
      s.joints.push_back(node_of.at(j));
      vec3 p = pivot_of(*j);
      const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -p.x, -p.y, -p.z, 1};
      inverse_bind.insert(inverse_bind.end(), m, m + 16);
    }
    s.inverseBindMatrices =
        buffers.add_accessor(inverse_bind, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_MAT4, 16, -1);
    model.bufferViews.back().target = 0;
    s.skeleton = node_of.at(joint_shapes.front());
    model.skins.push_back(std::move(s));
    return 0;
  }

  void run() {
    model.asset.version = "2.0";
    model.asset.generator = "kelvo headless host";
    add_parts(root);
    add_meshes(root);
    tinygltf::Scene scene;
    scene.name = root.name();
    scene.nodes = scene_nodes;
    model.scenes.push_back(std::move(scene));
    model.defaultScene = 0;
    model.buffers[0].name = "data";
    if (model.buffers[0].data.empty()) model.buffers.clear();
  }
};

}  // namespace

void export_gltf(scene_shape& root, const std::filesystem::path& path) {
  exporter e(root);
  e.run();
  std::ostringstream out;
  tinygltf::TinyGLTF writer;
  if (!writer.WriteGltfSceneToStream(&e.model, out, false, true))
    throw std::runtime_error("glTF export: cannot encode the scene for '" + path.string() + "'");
  std::string failure = write_file_atomically(path, out.str());
  if (!failure.empty()) throw std::runtime_error("glTF export: " + failure);
}

}  // namespace kvh
