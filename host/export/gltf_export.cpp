// The glTF writer: nodes at the joint centres, skin, meshes with their morph targets,
// materials with embedded base-colour images, and the figure's settings in the extras.
#define TINYGLTF_IMPLEMENTATION
#include "gltf_config.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

#include "gltf_buffers.h"
#include "gltf_writer.h"
#include "host/scene/posing.h"
#include "mesh_look.h"
#include "host/scene/surface.h"
#include "host/streams/atomic_file.h"
#include "scene_export.h"
#include "texture_png.h"

namespace kvh {

namespace {

// The rotation taking the x axis onto `direction` (identity for a zero direction).
quaternion x_axis_onto(const vec3& direction) {
  vec3 d = normalize(direction);
  if (d == vec3::black) return quaternion{};
  if (d.x < -0.999999f) return quaternion{0, 1, 0, 0};  // half a turn about y
  vec3 c = cross(vec3(1, 0, 0), d);
  return normalized(quaternion{c.x, c.y, c.z, 1.0f + d.x});
}

std::vector<double> as_doubles(const quaternion& q) { return {q.x, q.y, q.z, q.w}; }

}  // namespace

rest_frame frame_of(const scene_shape& s) {
  switch (s.kind()) {
    case shape_kind::ball_joint:
    case shape_kind::scale_joint: return {s.centre(), quaternion{}};
    case shape_kind::axis_joint: return {(s.start() + s.end()) * 0.5f, x_axis_onto(s.end() - s.start())};
    default: return {vec3::black, quaternion{}};
  }
}

node_place place_in(const rest_frame& own, const rest_frame& up, float unit) {
  const quaternion undo_up = conjugate(up.turn);
  return {rotate(undo_up, own.centre - up.centre) * unit, normalized(multiply(undo_up, own.turn))};
}

gltf_state capture_state(scene_shape& root, bool vertices) {
  host_scene& scene = root.scene();
  const posed_scene posed(scene);
  // The turn of every shape: its ancestors' and its own rotations (a scale leaves turns be).
  std::unordered_map<const scene_shape*, quaternion> turned;
  for (scene_shape* s : scene.shapes()) {
    quaternion up = s->parent() != nullptr ? turned.at(s->parent()) : quaternion{};
    turned[s] = normalized(multiply(up, local_rotation(*s)));
  }
  gltf_state state;
  std::vector<scene_shape*> stack{&root};
  while (!stack.empty()) {
    scene_shape* s = stack.back();
    stack.pop_back();
    if (s->kind() == shape_kind::polygon_mesh) {
      if (vertices) state.vertices[s] = posed.vertex_positions(*s);
    } else {
      const rest_frame f = frame_of(*s);
      state.frames[s] = {posed.motion(*s).apply(f.centre), normalized(multiply(turned.at(s), f.turn))};
    }
    for (const auto& child : s->children()) stack.push_back(child.get());
  }
  return state;
}

namespace {

struct exporter {
  scene_shape& root;
  const gltf_options& options;
  // A state taken as the rest (the meshes' vertices and the inverse bind matrices), and the
  // state the nodes stand in; null: the scene's rest, and its pose when options.posed.
  const gltf_state* bind = nullptr;
  const gltf_state* shown = nullptr;
  const float unit = metres_per_scene_unit;
  tinygltf::Model model;
  gltf_buffers buffers{model};
  std::unordered_map<const scene_shape*, int> node_of;  // parts and joints
  std::unordered_map<const scene_shape*, rest_frame> frame;
  std::unordered_map<const scene_shape*, int> mesh_of;
  std::vector<const scene_shape*> joint_shapes;  // in node order
  std::vector<int> scene_nodes;
  gltf_summary summary;

  exporter(scene_shape& r, const gltf_options& o, const gltf_state* b, const gltf_state* sh)
      : root(r), options(o), bind(b), shown(sh != nullptr ? sh : b) {}

  // Where a node stands at rest (for the inverse bind matrices and the meshes' vertices).
  const rest_frame& bind_frame(const scene_shape* s) const {
    return bind != nullptr ? bind->frames.at(s) : frame.at(s);
  }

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

  // A node's place in its parent: the parent's rest frame undone, then its own rest frame
  // and, when posed, its motion expressed in that frame.
  void add_parts(scene_shape& s) {
    if (s.kind() != shape_kind::polygon_mesh) {
      const scene_shape* parent = node_parent(s);
      // A given state places the node by its frame alone: its motion is in the frame.
      rest_frame own = shown != nullptr ? shown->frames.at(&s) : frame_of(s);
      rest_frame up = parent != nullptr ? frame.at(parent) : rest_frame{};
      // The scene's pose without a given state: the joint's own motion before its rest turn.
      rest_frame moved = own;
      if (options.posed && shown == nullptr) moved.turn = multiply(local_rotation(s), own.turn);
      const node_place place = place_in(moved, up, unit);
      const vec3 t = place.translation;
      const quaternion q = place.rotation;
      tinygltf::Node node;
      node.name = s.name();
      if (t != vec3::black) node.translation = {t.x, t.y, t.z};
      if (q != quaternion{}) node.rotation = as_doubles(q);
      float scale = options.posed && shown == nullptr ? local_scale(s) : 1.0f;
      if (scale != 1.0f) node.scale = {scale, scale, scale};
      frame[&s] = own;
      node_of[&s] = add_node(std::move(node), parent);
      joint_shapes.push_back(&s);
    }
    for (const auto& child : s.children()) add_parts(*child);
  }

  void add_meshes(scene_shape& s) {
    if (s.kind() == shape_kind::polygon_mesh) add_mesh(s);
    for (const auto& child : s.children()) add_meshes(*child);
  }

  int joint_index(const scene_shape* joint) const {
    return int(std::find(joint_shapes.begin(), joint_shapes.end(), joint) - joint_shapes.begin());
  }

  // Influences of one vertex as (joint index in the skin, weight): at most four, normalised.
  std::vector<std::pair<int, float>> influences(const mesh_vertex& v, int fallback) const {
    std::map<int, double> sum;
    for (const skin_entry& e : v.skin().entries()) {
      auto* joint = dynamic_cast<const scene_shape*>(e.joint());
      if (joint == nullptr || node_of.count(joint) == 0 || !(e.weight() > 0)) continue;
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

  // The transform that places rest coordinates inside `parent`'s node.
  void place_inside(tinygltf::Node& node, const scene_shape* parent) {
    if (parent == nullptr) return;
    const rest_frame& up = bind_frame(parent);
    quaternion undo = conjugate(up.turn);
    vec3 t = rotate(undo, -up.centre) * unit;
    if (t != vec3::black) node.translation = {t.x, t.y, t.z};
    if (undo != quaternion{}) node.rotation = as_doubles(undo);
  }

  void add_mesh(scene_shape& mesh) {
    std::vector<vec3> rest;
    if (bind != nullptr) rest = bind->vertices.at(&mesh);
    else
      for (const mesh_vertex& v : mesh.vertices()) rest.push_back(v.position());
    std::vector<vec3> normals = vertex_normals(mesh, rest);

    // glTF vertices are (mesh vertex, texture coordinate) pairs.
    const corner_split split = split_corners(mesh);
    const std::vector<int>& source = split.source;
    const std::vector<vec2>& uvs = split.uvs;
    const std::vector<std::uint32_t>& indices = split.triangles;

    tinygltf::Node node;
    node.name = mesh.name();
    const scene_shape* parent = node_parent(mesh);
    if (indices.empty()) {
      place_inside(node, parent);
      add_node(std::move(node), parent);
      return;
    }

    std::vector<float> position, normal, texcoord;
    vec3 lo = rest[std::size_t(source[0])] * unit, hi = lo;
    for (std::size_t i = 0; i < source.size(); ++i) {
      const vec3 p = rest[std::size_t(source[i])] * unit;
      const vec3& n = normals[std::size_t(source[i])];
      position.insert(position.end(), {p.x, p.y, p.z});
      normal.insert(normal.end(), {n.x, n.y, n.z});
      texcoord.insert(texcoord.end(), {uvs[i].x, uvs[i].y});  // the host's v already runs down the picture
      lo = vec3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
      hi = vec3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }

    tinygltf::Primitive primitive;
    primitive.mode = TINYGLTF_MODE_TRIANGLES;
    int pos = buffers.add_accessor(position, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3,
                                   TINYGLTF_TARGET_ARRAY_BUFFER);
    buffers.accessor(pos).minValues = {lo.x, lo.y, lo.z};
    buffers.accessor(pos).maxValues = {hi.x, hi.y, hi.z};
    primitive.attributes["POSITION"] = pos;
    primitive.attributes["NORMAL"] = buffers.add_accessor(normal, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3,
                                                          TINYGLTF_TARGET_ARRAY_BUFFER);
    primitive.attributes["TEXCOORD_0"] = buffers.add_accessor(texcoord, TINYGLTF_COMPONENT_TYPE_FLOAT,
                                                              TINYGLTF_TYPE_VEC2, TINYGLTF_TARGET_ARRAY_BUFFER);
    primitive.indices = buffers.add_accessor(indices, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR,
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
                                                              TINYGLTF_TYPE_VEC4, TINYGLTF_TARGET_ARRAY_BUFFER);
      primitive.attributes["WEIGHTS_0"] = buffers.add_accessor(weights, TINYGLTF_COMPONENT_TYPE_FLOAT,
                                                               TINYGLTF_TYPE_VEC4, TINYGLTF_TARGET_ARRAY_BUFFER);
      node.skin = skin();
    } else {
      place_inside(node, parent);
    }

    primitive.material = material_of(mesh);

    tinygltf::Mesh m;
    m.name = mesh.name();
    add_morph_targets(mesh, source, primitive, m);
    m.primitives.push_back(std::move(primitive));
    model.meshes.push_back(std::move(m));
    node.mesh = int(model.meshes.size()) - 1;
    mesh_of[&mesh] = node.mesh;
    ++summary.meshes;
    // A skinned mesh's node is a scene root without a transform: the joints place it.
    add_node(std::move(node), skinned ? nullptr : parent);
  }

  // The targets that move `mesh`, as sparse accessors over its glTF vertices (every glTF
  // vertex made from a moved mesh vertex), named in the mesh's extras.
  void add_morph_targets(scene_shape& mesh, const std::vector<int>& source, tinygltf::Primitive& primitive,
                         tinygltf::Mesh& m) {
    std::vector<std::vector<std::uint32_t>> copies(mesh.vertices().size());
    for (std::size_t i = 0; i < source.size(); ++i) copies[std::size_t(source[i])].push_back(std::uint32_t(i));
    // Sparse indices in increasing order, with the offset of the mesh vertex each copies.
    auto sparse = [&](const std::vector<std::uint32_t>& vertices, const std::vector<vec3>& offsets, float scale,
                      std::vector<std::uint32_t>& indices, std::vector<float>& values) {
      std::vector<std::pair<std::uint32_t, vec3>> entries;
      for (std::size_t k = 0; k < vertices.size(); ++k)
        if (vertices[k] < copies.size())
          for (std::uint32_t g : copies[vertices[k]]) entries.emplace_back(g, offsets[k] * scale);
      std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      for (const auto& [g, d] : entries) {
        indices.push_back(g);
        values.insert(values.end(), {d.x, d.y, d.z});
      }
    };
    tinygltf::Value::Array names;
    for (const morph_target& target : options.morphs) {
      auto it = target.meshes.find(&mesh);
      if (it == target.meshes.end() || it->second.vertices.empty()) continue;
      std::vector<std::uint32_t> indices, normal_indices;
      std::vector<float> values, normal_values;
      sparse(it->second.vertices, it->second.offsets, unit, indices, values);
      if (indices.empty()) continue;
      sparse(it->second.normal_vertices, it->second.normal_offsets, 1.0f, normal_indices, normal_values);
      std::map<std::string, int> attributes;
      attributes["POSITION"] = buffers.add_sparse_vec3(source.size(), indices, values);
      // Every target carries NORMAL (zeros where no normal changes): consumers expect the
      // same attributes in all targets of a primitive.
      attributes["NORMAL"] = buffers.add_sparse_vec3(source.size(), normal_indices, normal_values);
      primitive.targets.push_back(std::move(attributes));
      m.weights.push_back(0.0);
      names.emplace_back(target.name);
    }
    if (names.empty()) return;
    tinygltf::Value::Object extras;
    extras["targetNames"] = tinygltf::Value(std::move(names));
    m.extras = tinygltf::Value(std::move(extras));
  }

  // The material standing for the surface a mesh shows: its own or master surface, else
  // the nearest one up the tree (the root part's surface covers the meshes without one).
  // One material per surface, named after it; -1 when no surface is found.
  std::unordered_map<const surface_object*, int> material_index;
  int material_of(const scene_shape& mesh) {
    surface_object* surface = surface_of(mesh);
    if (surface == nullptr) return -1;
    auto [it, added] = material_index.emplace(surface, int(model.materials.size()));
    if (added) {
      tinygltf::Material material;
      material.name = surface->get_name();
      material.pbrMetallicRoughness.metallicFactor = 0.0;
      material.pbrMetallicRoughness.roughnessFactor = 0.8;
      if (options.textures) {
        int texture = base_colour_texture(*surface);
        if (texture >= 0) material.pbrMetallicRoughness.baseColorTexture.index = texture;
        if (texture >= 0 && see_through.count(texture)) material.alphaMode = "BLEND";
      }
      model.materials.push_back(std::move(material));
    }
    return it->second;
  }

  // The surface's colour image: the first layer of type 0 with an image, as an embedded
  // PNG (one image and texture per file); -1 when there is none or it cannot be read.
  std::map<std::string, int> texture_of_file;
  std::set<int> see_through;  // textures whose pictures are not opaque
  int base_colour_texture(surface_object& surface) {
    const std::string file = colour_image(surface);
    if (file.empty()) return -1;
    auto known = texture_of_file.find(file);
    if (known != texture_of_file.end()) return known->second;
    int texture = -1;
    std::string png;
    std::string problem = image_as_png(file, png);
    if (!problem.empty()) {
      summary.notes.push_back("material \"" + std::string(surface.get_name()) + "\" keeps no picture: " + problem);
    } else {
      if (model.samplers.empty()) {
        tinygltf::Sampler sampler;
        sampler.magFilter = TINYGLTF_TEXTURE_FILTER_LINEAR;
        sampler.minFilter = TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR;
        sampler.wrapS = sampler.wrapT = TINYGLTF_TEXTURE_WRAP_REPEAT;
        model.samplers.push_back(sampler);
      }
      tinygltf::Image image;
      image.name = std::filesystem::path(file).stem().string();
      image.mimeType = "image/png";
      image.bufferView = buffers.add_view(png.data(), png.size(), 0);
      model.images.push_back(std::move(image));
      tinygltf::Texture t;
      t.sampler = 0;
      t.source = int(model.images.size()) - 1;
      model.textures.push_back(t);
      texture = int(model.textures.size()) - 1;
      if (png_has_alpha(png)) see_through.insert(texture);
      ++summary.textures;
    }
    texture_of_file[file] = texture;
    return texture;
  }

  // The one skin over every exported part and joint, made when a mesh first needs it. A
  // joint's inverse bind matrix undoes its rest frame: turn⁻¹ · T(−centre), in metres.
  int skin() {
    if (!model.skins.empty()) return 0;
    tinygltf::Skin s;
    s.name = "skin";
    std::vector<float> inverse_bind;
    for (const scene_shape* j : joint_shapes) {
      s.joints.push_back(node_of.at(j));
      const rest_frame& f = bind_frame(j);
      mat4 m = mat4::rotation(conjugate(f.turn)) * mat4::translation(-f.centre * unit);
      for (double e : m.m) inverse_bind.push_back(float(e));
    }
    s.inverseBindMatrices = buffers.add_accessor(inverse_bind, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_MAT4, 0);
    s.skeleton = node_of.at(joint_shapes.front());
    model.skins.push_back(std::move(s));
    return 0;
  }

  void add_settings(tinygltf::Scene& scene) {
    if (options.settings_files.empty()) return;
    tinygltf::Value::Object files;
    for (const auto& [name, text] : options.settings_files) files[name] = tinygltf::Value(text);
    tinygltf::Value::Object tavrik;
    tavrik["files"] = tinygltf::Value(std::move(files));
    tinygltf::Value::Object extras;
    extras["tavrik"] = tinygltf::Value(std::move(tavrik));
    scene.extras = tinygltf::Value(std::move(extras));
  }

  void run() {
    model.asset.version = "2.0";
    model.asset.generator = "kelvo headless host";
    add_parts(root);
    add_meshes(root);
    tinygltf::Scene scene;
    scene.name = root.name();
    scene.nodes = scene_nodes;
    add_settings(scene);
    model.scenes.push_back(std::move(scene));
    model.defaultScene = 0;
    model.buffers[0].name = "data";
    if (model.buffers[0].data.empty()) model.buffers.clear();
    summary.joints = model.skins.empty() ? 0 : int(model.skins[0].joints.size());
    for (const tinygltf::Mesh& m : model.meshes)
      summary.morph_targets += m.primitives.empty() ? 0 : int(m.primitives[0].targets.size());
  }
};

}  // namespace

bool gltf_textures_supported() { return tiff_supported(); }

gltf_built build_gltf(scene_shape& root, const gltf_options& options, const gltf_state* bind, const gltf_state* shown) {
  exporter e(root, options, bind, shown);
  e.run();
  gltf_built built;
  built.summary = std::move(e.summary);
  built.node_of = std::move(e.node_of);
  built.mesh_of = std::move(e.mesh_of);
  built.model = std::move(e.model);
  return built;
}

std::uintmax_t write_glb(tinygltf::Model& model, const std::filesystem::path& path, const std::string& what) {
  std::ostringstream out;
  tinygltf::TinyGLTF writer;
  if (!writer.WriteGltfSceneToStream(&model, out, false, true))
    throw std::runtime_error(what + ": cannot encode the scene for '" + path.string() + "'");
  const std::string bytes = out.str();
  std::string failure = write_file_atomically(path, bytes);
  if (!failure.empty()) throw std::runtime_error(what + ": " + failure);
  return bytes.size();
}

gltf_summary export_gltf(scene_shape& root, const std::filesystem::path& path, const gltf_options& options) {
  gltf_built built = build_gltf(root, options);
  built.summary.bytes = write_glb(built.model, path, "glTF export");
  return built.summary;
}

}  // namespace kvh
