// The VRM writer: the glTF model of the figure in its T-pose (the glb writer's own, built
// from that state), with the VRMC_vrm extension: humanoid bones, expressions baked from
// poses of the face joints, look-at on the eye bones, first-person annotations and meta
// with a front thumbnail.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>

#include "gltf_buffers.h"
#include "gltf_writer.h"
#include "host/export/render.h"
#include "host/scene/posing.h"
#include "texture_png.h"
#include "vrm_export.h"

namespace kvh {

namespace {

// Turns of face joints from their rest: degrees about x, y and z in the figure's frame
// (x to the figure's left, y up, z forward), as the session language's `pose` takes them.
struct face_turn {
  const char* joint;
  float x, y, z;
};

// The expressions the face joints make: eyes closed (each eye's upper and lower lid, hinge
// joints at the eye's centre, turned until their edges meet) and ball joints turned. The
// mouth joint is the jaw's hinge: turned about x it opens the mouth.
struct expression_rule {
  const char* preset;
  std::vector<const char*> closed_eyes;  // "l", "r": the lids "<side>-upper_eyelid", "<side>-lower_eyelid"
  std::vector<face_turn> turns;
};
const std::vector<expression_rule> expression_table = {
    {"blink", {"l", "r"}, {}},
    {"blinkLeft", {"l"}, {}},
    {"blinkRight", {"r"}, {}},
    {"aa", {}, {{"mouth", 18, 0, 0}}},
    {"oh", {}, {{"mouth", 10, 0, 0}, {"l-lipend", 0, -12, 0}, {"r-lipend", 0, 12, 0}}},
    {"happy", {}, {{"l-lipend", -10, 0, 12}, {"r-lipend", -10, 0, -12}}},
};

// The forward direction of the figure (the VRM rest faces +z).
const vec3 forward(0, 0, 1);

// The angle of a point about a hinge, from straight ahead (positive turns ahead downwards
// for a hinge along +x).
float angle_on_hinge(const scene_shape& hinge, const vec3& p) {
  const vec3 axis = normalize(hinge.end() - hinge.start());
  const vec3 centre = (hinge.start() + hinge.end()) * 0.5f;
  const vec3 u = forward - axis * dot(axis, forward), v = (p - centre) - axis * dot(axis, p - centre);
  return float(std::atan2(double(dot(axis, cross(u, v))), double(dot(u, v))) * 57.29577951308232);
}

// The turns (degrees about each lid's hinge) that close an eye: the edge of each lid is
// the vertex it moves (weight at least a half) nearest the other lid, in front of the eye;
// the upper lid covers seven tenths of the gap, the lower lid the rest, overlapping by a
// degree so that no slit stays.
bool closing_turns(const std::vector<scene_shape*>& meshes, const scene_shape& upper, const scene_shape& lower,
                   float& upper_turn, float& lower_turn) {
  float upper_edge = -180, lower_edge = 180;
  bool found_upper = false, found_lower = false;
  const vec3 centre = (upper.start() + upper.end()) * 0.5f;
  for (scene_shape* mesh : meshes)
    for (const mesh_vertex& v : mesh->vertices()) {
      if (dot(v.position() - centre, forward) <= 0) continue;
      for (const skin_entry& e : v.skin().entries()) {
        if (!(e.weight() >= 0.5f)) continue;
        if (e.joint() == &upper) upper_edge = std::max(upper_edge, angle_on_hinge(upper, v.position())), found_upper = true;
        if (e.joint() == &lower) lower_edge = std::min(lower_edge, angle_on_hinge(lower, v.position())), found_lower = true;
      }
    }
  if (!found_upper || !found_lower || !(lower_edge > upper_edge)) return false;
  const float gap = lower_edge - upper_edge;
  upper_turn = 0.7f * gap + 1.0f;
  lower_turn = -(0.3f * gap + 1.0f);
  return true;
}

// Eye turns the look-at may make (degrees): a range the eyeballs keep inside the lids.
constexpr float look_inward = 20, look_outward = 25, look_up = 15, look_down = 20;

using value_object = tinygltf::Value::Object;
using value_array = tinygltf::Value::Array;

tinygltf::Value text(const std::string& s) { return tinygltf::Value(s); }

void all_meshes(scene_shape& s, std::vector<scene_shape*>& out) {
  if (s.kind() == shape_kind::polygon_mesh) out.push_back(&s);
  for (const auto& c : s.children()) all_meshes(*c, out);
}

// A front picture of the meshes in a state, square, as PNG bytes (empty when it fails).
std::string thumbnail(const std::vector<scene_shape*>& meshes, const gltf_state& state) {
  std::vector<render::mesh> drawn;
  for (scene_shape* mesh : meshes) {
    render::mesh m;
    const std::string& name = mesh->name();
    if (name.find("eye-ball") != std::string::npos) m.colour = {235, 235, 230};
    else if (name.find("cornea") != std::string::npos) continue;
    else if (name.find("teeth") != std::string::npos) m.colour = {240, 235, 215};
    else if (name.find("brow") != std::string::npos || name.find("lash") != std::string::npos) m.colour = {70, 50, 40};
    else if (name.find("tongue") != std::string::npos) m.colour = {190, 90, 90};
    for (const vec3& p : state.vertices.at(mesh)) m.positions.push_back({p.x, p.y, p.z});
    for (const mesh_face& f : mesh->faces()) {
      const std::vector<int>& c = f.corners();
      for (std::size_t k = 1; k + 1 < c.size(); ++k) m.triangles.push_back({c[0], c[k], c[k + 1]});
    }
    drawn.push_back(std::move(m));
  }
  render::view_options view;
  view.width = view.height = 512;
  const render::image picture = render::render_image(drawn, view);
  std::string png;
  if (!rgb_as_png(picture.pixels, picture.width, picture.height, png).empty()) png.clear();
  return png;
}

struct vrm_writer {
  scene_shape& root;
  const vrm_options& options;
  motion::humanoid_map map;
  joint_poser pose;
  std::vector<scene_shape*> meshes;
  std::map<std::string, scene_shape*> joints;  // by name, inside root

  vrm_writer(scene_shape& r, const vrm_options& o) : root(r), options(o), map(humanoid_map_of(r)) {
    if (!map.problem.empty()) throw std::runtime_error("VRM export: no humanoid: " + map.problem);
    pose = poser_or_scene(options.pose, root);
    all_meshes(root, meshes);
    for (const auto& [name, joint] : joints_by_name(root)) joints.emplace(name, joint);
  }

  void posed(const joint_values& values) {
    if (std::string problem = pose(values); !problem.empty()) throw std::runtime_error("VRM export: " + problem);
  }

  // The expression's face joints turned from their rest, and back; empty when the figure
  // lacks a joint it needs.
  joint_values face_values(const expression_rule& rule, bool turned) {
    joint_values out;
    for (const char* side : rule.closed_eyes) {
      auto upper = joints.find(std::string(side) + "-upper_eyelid");
      auto lower = joints.find(std::string(side) + "-lower_eyelid");
      if (upper == joints.end() || lower == joints.end() || upper->second->kind() != shape_kind::axis_joint ||
          lower->second->kind() != shape_kind::axis_joint)
        return {};
      float upper_turn = 0, lower_turn = 0;
      if (!closing_turns(meshes, *upper->second, *lower->second, upper_turn, lower_turn)) return {};
      for (auto [lid, turn] : {std::pair{upper->second, upper_turn}, std::pair{lower->second, lower_turn}})
        out.emplace_back("@" + std::to_string(lid->key()),
                         std::vector<float>{lid->initial_value() + (turned ? turn : 0.0f)});
    }
    for (const face_turn& t : rule.turns) {
      auto it = joints.find(t.joint);
      if (it == joints.end() || it->second->kind() != shape_kind::ball_joint) return {};
      const std::string handle = "@" + std::to_string(it->second->key());
      const quaternion rest = it->second->initial_rotation();
      if (turned) out.emplace_back(handle, std::vector<float>{t.x, t.y, t.z});
      else out.emplace_back(handle, std::vector<float>{rest.x, rest.y, rest.z, rest.w});
    }
    return out;
  }

  // Each expression as a morph target: the meshes with its face joints turned minus the
  // T-posed meshes (moves under 5 micrometres left out).
  std::vector<morph_target> expressions(const gltf_state& bind, std::vector<std::string>& made) {
    std::vector<morph_target> out;
    for (const expression_rule& rule : expression_table) {
      const joint_values turned = face_values(rule, true);
      if (turned.empty()) continue;
      posed(turned);
      const posed_scene scene(root.scene());
      morph_target target;
      target.name = rule.preset;
      for (scene_shape* mesh : meshes) {
        mesh_morph m = mesh_difference(*mesh, bind.vertices.at(mesh), scene.vertex_positions(*mesh), 5e-4f);
        if (!m.vertices.empty()) target.meshes.emplace(mesh, std::move(m));
      }
      posed(face_values(rule, false));
      if (target.meshes.empty()) continue;
      made.push_back(rule.preset);
      out.push_back(std::move(target));
    }
    return out;
  }

  // The given targets in the T-pose: each offset of a rest position moves the T-posed
  // position as the skin carries it (the scene stands in the T-pose now).
  std::vector<morph_target> carried_targets(const gltf_state& bind, std::vector<std::string>& made) {
    std::vector<morph_target> out;
    const posed_scene scene(root.scene());
    for (const morph_target& target : options.targets) {
      morph_target carried;
      carried.name = target.name;
      for (const auto& [shape, morph] : target.meshes) {
        auto* mesh = const_cast<scene_shape*>(shape);
        auto at = bind.vertices.find(mesh);
        if (at == bind.vertices.end()) continue;  // a mesh outside the exported figure
        std::vector<vec3> moved = at->second;
        for (std::size_t i = 0; i < morph.vertices.size(); ++i)
          moved.at(morph.vertices[i]) += scene.vertex_offset(*mesh, int(morph.vertices[i]), morph.offsets[i]);
        mesh_morph m = mesh_difference(*mesh, at->second, moved);
        if (!m.vertices.empty()) carried.meshes.emplace(mesh, std::move(m));
      }
      if (carried.meshes.empty()) continue;
      made.push_back(carried.name);
      out.push_back(std::move(carried));
    }
    return out;
  }

  int node_of_joint(const gltf_built& built, const std::string& name) const {
    auto it = joints.find(name);
    return it != joints.end() ? built.node_of.at(it->second) : -1;
  }

  tinygltf::Value humanoid(const gltf_built& built) const {
    value_object bones;
    for (const motion::humanoid_bone& b : map.bones) {
      value_object bone;
      bone["node"] = tinygltf::Value(node_of_joint(built, b.joint));
      bones[b.humanoid] = tinygltf::Value(std::move(bone));
    }
    value_object h;
    h["humanBones"] = tinygltf::Value(std::move(bones));
    return tinygltf::Value(std::move(h));
  }

  // The node showing each mesh of the model.
  static std::map<int, int> node_of_mesh(const tinygltf::Model& model) {
    std::map<int, int> out;
    for (std::size_t n = 0; n < model.nodes.size(); ++n)
      if (model.nodes[n].mesh >= 0) out[model.nodes[n].mesh] = int(n);
    return out;
  }

  // The expressions of the given names, each binding the morph target of its name in every
  // mesh that has one.
  static value_object expression_binds(const tinygltf::Model& model, const std::vector<std::string>& made) {
    const std::map<int, int> nodes = node_of_mesh(model);
    value_object by_name;
    for (const std::string& name : made) {
      value_array binds;
      for (std::size_t m = 0; m < model.meshes.size(); ++m) {
        // A mesh without morph targets has no extras at all.
        const tinygltf::Value& extras = model.meshes[m].extras;
        if (!extras.IsObject() || !extras.Has("targetNames")) continue;
        const tinygltf::Value& names = extras.Get("targetNames");
        if (!names.IsArray()) continue;
        for (std::size_t k = 0; k < names.ArrayLen(); ++k) {
          if (names.Get(int(k)).Get<std::string>() != name) continue;
          value_object bind;
          bind["node"] = tinygltf::Value(nodes.at(int(m)));
          bind["index"] = tinygltf::Value(int(k));
          bind["weight"] = tinygltf::Value(1.0);
          binds.emplace_back(std::move(bind));
        }
      }
      value_object e;
      e["morphTargetBinds"] = tinygltf::Value(std::move(binds));
      e["isBinary"] = tinygltf::Value(false);
      e["overrideBlink"] = text("none");
      e["overrideLookAt"] = text("none");
      e["overrideMouth"] = text("none");
      by_name[name] = tinygltf::Value(std::move(e));
    }
    return by_name;
  }

  static tinygltf::Value expressions_value(const tinygltf::Model& model, const std::vector<std::string>& presets,
                                           const std::vector<std::string>& custom) {
    value_object out;
    out["preset"] = tinygltf::Value(expression_binds(model, presets));
    if (!custom.empty()) out["custom"] = tinygltf::Value(expression_binds(model, custom));
    return tinygltf::Value(std::move(out));
  }

  // Meshes that only head joints move are seen by others only; the rest are cut by the
  // application (auto).
  tinygltf::Value first_person(const gltf_built& built) const {
    std::set<const scene_shape*> head_part;
    auto head = joints.find(map.joint_of("head"));
    std::vector<const scene_shape*> stack{head->second};
    while (!stack.empty()) {
      const scene_shape* s = stack.back();
      stack.pop_back();
      head_part.insert(s);
      for (const auto& c : s->children()) stack.push_back(c.get());
    }
    value_array annotations;
    const std::map<int, int> nodes = node_of_mesh(built.model);
    for (scene_shape* mesh : meshes) {
      auto m = built.mesh_of.find(mesh);
      if (m == built.mesh_of.end()) continue;
      bool only_head = true;
      for (const mesh_vertex& v : mesh->vertices())
        for (const skin_entry& e : v.skin().entries())
          if (e.weight() > 0 && !head_part.count(dynamic_cast<const scene_shape*>(e.joint()))) only_head = false;
      value_object a;
      a["node"] = tinygltf::Value(nodes.at(m->second));
      a["type"] = text(only_head ? "thirdPersonOnly" : "auto");
      annotations.emplace_back(std::move(a));
    }
    value_object out;
    out["meshAnnotations"] = tinygltf::Value(std::move(annotations));
    return tinygltf::Value(std::move(out));
  }

  tinygltf::Value look_at(const gltf_state& bind) const {
    auto range = [](float degrees) {
      value_object r;
      r["inputMaxValue"] = tinygltf::Value(90.0);
      r["outputScale"] = tinygltf::Value(double(degrees));
      return tinygltf::Value(std::move(r));
    };
    const scene_shape* head = joints.at(map.joint_of("head"));
    const rest_frame& h = bind.frames.at(head);
    vec3 between = h.centre;
    const std::string left = map.joint_of("leftEye"), right = map.joint_of("rightEye");
    if (!left.empty() && !right.empty())
      between = (bind.frames.at(joints.at(left)).centre + bind.frames.at(joints.at(right)).centre) * 0.5f;
    const vec3 offset = rotate(conjugate(h.turn), between - h.centre) * metres_per_scene_unit;
    value_object out;
    out["type"] = text("bone");
    out["offsetFromHeadBone"] = tinygltf::Value(value_array{tinygltf::Value(double(offset.x)),
                                                            tinygltf::Value(double(offset.y)),
                                                            tinygltf::Value(double(offset.z))});
    out["rangeMapHorizontalInner"] = range(look_inward);
    out["rangeMapHorizontalOuter"] = range(look_outward);
    out["rangeMapVerticalDown"] = range(look_down);
    out["rangeMapVerticalUp"] = range(look_up);
    return tinygltf::Value(std::move(out));
  }

  tinygltf::Value meta(tinygltf::Model& model, const gltf_state& bind) const {
    const vrm_meta& m = options.meta;
    value_object out;
    out["name"] = text(m.name);
    if (!m.version.empty()) out["version"] = text(m.version);
    value_array authors;
    for (const std::string& a : m.authors) authors.push_back(text(a));
    out["authors"] = tinygltf::Value(std::move(authors));
    if (!m.copyright.empty()) out["copyrightInformation"] = text(m.copyright);
    out["licenseUrl"] = text(m.licence_url);
    out["avatarPermission"] = text(m.avatar_permission);
    out["commercialUsage"] = text(m.commercial_usage);
    out["creditNotation"] = text(m.credit_notation);
    out["modification"] = text(m.modification);
    out["allowRedistribution"] = tinygltf::Value(m.allow_redistribution);
    out["allowExcessivelyViolentUsage"] = tinygltf::Value(false);
    out["allowExcessivelySexualUsage"] = tinygltf::Value(false);
    out["allowPoliticalOrReligiousUsage"] = tinygltf::Value(false);
    out["allowAntisocialOrHateUsage"] = tinygltf::Value(false);
    if (m.thumbnail) {
      const std::string png = thumbnail(meshes, bind);
      if (!png.empty()) {
        gltf_buffers buffers(model, gltf_buffers::attach);
        tinygltf::Image image;
        image.name = "thumbnail";
        image.mimeType = "image/png";
        image.bufferView = buffers.add_view(png.data(), png.size(), 0);
        model.images.push_back(std::move(image));
        out["thumbnailImage"] = tinygltf::Value(int(model.images.size()) - 1);
      }
    }
    return tinygltf::Value(std::move(out));
  }

  vrm_summary run(const std::filesystem::path& path) {
    vrm_summary summary;
    const joint_values user = current_values(root);
    // The T-pose is worked out on the scene, then posed again through the poser, so that
    // whoever watches the joints (the plug-in's window) hears of it.
    const joint_values tpose = pose_vrm_tpose(root, map);
    posed(tpose);
    gltf_options gltf;
    gltf.textures = options.textures;
    gltf_state bind;
    {
      // The rest stands where the figure stands unmoved, wherever a motion's frame took it.
      const translations_set_aside travel_now(root);
      bind = capture_state(root);
      gltf.morphs = expressions(bind, summary.expressions);
      for (morph_target& t : carried_targets(bind, summary.custom)) gltf.morphs.push_back(std::move(t));
    }
    posed(user);
    const gltf_state shown = options.posed ? capture_state(root) : bind;
    gltf_built built = build_gltf(root, gltf, &bind, &shown);
    if (options.motion != nullptr)
      add_animation(built, capture_motion(root, *options.motion, nullptr), options.motion->frame_time,
                    options.motion->name);

    value_object vrm;
    vrm["specVersion"] = text("1.0");
    vrm["humanoid"] = humanoid(built);
    vrm["expressions"] = expressions_value(built.model, summary.expressions, summary.custom);
    vrm["lookAt"] = look_at(bind);
    vrm["firstPerson"] = first_person(built);
    vrm["meta"] = meta(built.model, bind);
    built.model.extensions["VRMC_vrm"] = tinygltf::Value(std::move(vrm));
    built.model.extensionsUsed.push_back("VRMC_vrm");

    summary.gltf = built.summary;
    summary.humanoid_bones = int(map.bones.size());
    summary.gltf.bytes = write_glb(built.model, path, "VRM export");
    return summary;
  }
};

}  // namespace

std::string check_vrm_meta(const vrm_meta& meta) {
  const struct {
    const char* field;
    const std::string& value;
    std::vector<const char*> allowed;
  } words[] = {
      {"avatar permission", meta.avatar_permission, {"onlyAuthor", "onlySeparatelyLicensedPerson", "everyone"}},
      {"commercial usage", meta.commercial_usage, {"personalNonProfit", "personalProfit", "corporation"}},
      {"credit notation", meta.credit_notation, {"required", "unnecessary"}},
      {"modification", meta.modification, {"prohibited", "allowModification", "allowModificationRedistribution"}},
  };
  for (const auto& w : words) {
    if (std::none_of(w.allowed.begin(), w.allowed.end(), [&](const char* a) { return w.value == a; })) {
      std::string list;
      for (const char* a : w.allowed) list += (list.empty() ? "" : ", ") + std::string(a);
      return std::string(w.field) + " '" + w.value + "' is none of " + list;
    }
  }
  if (meta.name.empty()) return "the name is empty";
  if (std::none_of(meta.authors.begin(), meta.authors.end(), [](const std::string& a) { return !a.empty(); }))
    return "no author is named";
  return "";
}

vrm_summary export_vrm(scene_shape& root, const std::filesystem::path& path, const vrm_options& options) {
  if (std::string problem = check_vrm_meta(options.meta); !problem.empty())
    throw std::runtime_error("VRM export: " + problem);
  vrm_writer writer(root, options);
  return writer.run(path);
}

}  // namespace kvh
