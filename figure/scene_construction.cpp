// Building the figure in the host scene: the root part, the "scale" and "trans" joints,
// the 102 joints nested by their dads, and the ten meshes under the joints that carry them.
#include <string>

#include "figure/shapes_class.h"
#include "kelvo/ref_ptr.h"
#include "kelvo/scene_objects.h"
#include "kelvo/sdk_ids.h"
#include "common/report.h"
#include "common/session_state.h"

// Rectangles of the shared texture into which the second texture-coordinate set of the
// small face meshes is normalised.
const vec2 EYEBROWUV_MIN(0.045f, 0.05f), EYEBROWUV_MAX(0.234f, 0.09f);
const vec2 EYELASHUV_MIN(0.017f, 0.26f), EYELASHUV_MAX(0.26f, 0.567f);
const vec2 EYEBALLUV_MIN(0.05f, 0.08f), EYEBALLUV_MAX(0.23f, 0.26f);
const vec2 TONGUEUV_MIN(0.07f, 0.4f), TONGUEUV_MAX(0.2f, 0.49f);

namespace {

bool contains(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }

// The second texture-coordinate set of a group: normalised into the group's rectangle for
// the small face meshes, the first set unchanged otherwise.
void second_uv_set(const std::string& name, int n, const vec2* uv, vec2* out) {
  const vec2* lo = nullptr;
  const vec2* hi = nullptr;
  // The order of the tests matters: names containing "body" or "teeth" are caught first and never
  // normalised. Only the three exact names and names containing "eye-ball" get a rectangle.
  if (contains(name, "body") || contains(name, "teeth")) {
  } else if (name == "eyebrow") {
    lo = &EYEBROWUV_MIN, hi = &EYEBROWUV_MAX;
  } else if (name == "eyelash") {
    lo = &EYELASHUV_MIN, hi = &EYELASHUV_MAX;
  } else if (name == "tongue") {
    lo = &TONGUEUV_MIN, hi = &TONGUEUV_MAX;
  } else if (contains(name, "eye-ball")) {
    lo = &EYEBALLUV_MIN, hi = &EYEBALLUV_MAX;
  }
  for (int i = 0; i < n; ++i) {
    if (lo == nullptr)
      out[i] = uv[i];  // body, teeth and the corneas keep their own coordinates
    else
      out[i] = vec2((uv[i].x - lo->x) / (hi->x - lo->x), (uv[i].y - lo->y) / (hi->y - lo->y));
  }
}

// Makes `parent` active for the next creation and answers its inherit state.
bool enter(part_class* parent) {
  // With no parent, nothing is made active and inheritance stays off.
  if (parent == nullptr) return false;
  parent->make_active();
  return parent->get_inherit();
}

void inherit(shape_class* s, bool on) {
  // Inheritance is only ever switched on here, never off.
  if (!on || s == nullptr) return;
  s->set_inherit_position(true);
  s->set_inherit_rotation(true);
}

}  // namespace

void joint_class::create_joint(scene_interface* scene, part_class* parent, bool head_scale) {
  const bool inherited = enter(parent);
  scale_part = nullptr;  // a "head_scale" of an earlier figure is no part of this one
  if (ball) {
    part = scene->create_ball_joint(position, 10, name.c_str());
    // Only the neck, and only when head scaling is asked for, gets a "head_scale" joint. The ball
    // joint is made active first so that the new joint is created after it.
    if (name == "neck" && head_scale && part != nullptr) {
      part->make_active();
      scale_part = scene->create_scale_joint(position, 5, "head_scale");
    }
  } else {
    // The joint spans from position - axis to position + axis: an axis of (10,0,0) at (0,50,0)
    // runs from (-10,50,0) to (10,50,0).
    part = scene->create_axis_joint(position - axis, position + axis, name.c_str());
  }
  inherit(part, inherited);
  if (part != nullptr) ball_data.handle = reinterpret_cast<uintptr_t>(scene->get_shape_handle(part->key()));
}

polygon_mesh_class* polygon_class::create_polygon(scene_interface* scene, part_class* parent) {
  const bool inherited = enter(parent);
  scene->begin_creation();
  mesh = scene->create_polygon_mesh(name.c_str());
  // Vertices are appended in local order, so the local indices in faces address them directly.
  for (const vec3& p : base_positions) scene->append_vertex(p);
  for (size_t k = 0; k < faces.size(); ++k) {
    const face_& f = faces[k];
    int n = 0;
    // n is one past the last corner that is not -1: corners {4,7,9,-1} give 3, a triangle. A face
    // whose n is neither 3 nor 4 is reported and not added.
    for (int i = 0; i < 4; ++i)
      if (f.index[i] != -1) n = i + 1;
    if (n == 3)
      scene->append_triangle(f.index[0], f.index[1], f.index[2]);
    else if (n == 4)
      scene->append_quadrilateral(f.index[0], f.index[1], f.index[2], f.index[3]);
    else
      report_counted(scene, "Skipped face[%i] with %i corners", static_cast<int>(k), n);
  }
  scene->end_mesh();
  scene->end_creation();
  // The creation is closed above even when the scene returned no mesh; in that case no texture
  // coordinates are set.
  if (mesh == nullptr) return nullptr;
  mesh->finish();
  // Host face k is matched to faces[k] by position; a host face the mesh does not return is
  // reported and skipped.
  for (int k = 0; k < static_cast<int>(faces.size()); ++k) {
    mesh_face_interface* hf = mesh->face(k);
    if (hf == nullptr) {
      report_counted(scene, "invalide face index[%6i]", k);
      continue;
    }
    const int n = hf->corner_count();
    // Corner counts outside 0..4 are skipped, since each face stores only four coordinates.
    if (n < 0 || n > 4) continue;
    hf->set_uv(n, faces[k].uv);
    vec2 second[4];
    second_uv_set(name, n, faces[k].uv, second);
    hf->set_uv2(n, second);
  }
  inherit(mesh, inherited);
  return mesh;
}

part_class* mother_part(scene_interface* scene) {
  shape_class* active = scene->get_active_shape();
  // The active shape is reused only when it is not the root, is a plain part and has inheritance
  // off; in every other case a new part is created.
  if (active != nullptr && active != scene->get_root()) {
    part_class* p = active->as_part();
    if (p != nullptr && p->part_kind() == part_class::kind_part && !p->get_inherit()) return p;
  }
  return scene->create_part();
}

void shapes_class::make_lower(scene_interface* scene, int b) {
  // Each joint is built inside its dad's host object, found through get_dad_by_index, so a dad
  // must be built before its children; the calls below keep that order.
  auto make = [&](int i) { joints[i].create_joint(scene, get_dad_by_index(i), session.make_head_scale_flag); };
  auto make_axis = [&](int i, const vec3& axis) {
    joints[i].axis = axis;
    make(i);
  };
  const vec3 x10(10, 0, 0);
  make(b);
  make(b + 2);
  make_axis(b + 1, x10);
  make(b + 3);
  // Each t yields joints b+t, b+t+1 and b+t+2, the last two with the x axis. With b = 65 and b =
  // 83 this builds 65..82 and 83..100.
  for (int t : {15, 12, 9, 6}) {
    make(b + t);
    make_axis(b + t + 1, x10);
    make_axis(b + t + 2, x10);
  }
  make(b + 4);
  make_axis(b + 5, x10);
}

void shapes_class::make_upper(scene_interface* scene, int b, bool left) {
  // s mirrors the axes between the sides: b+2 gets (0,10,0) on the left and (0,-10,0) on the
  // right. With b = 23 and b = 44 this builds 23..43 and 44..64.
  const float s = left ? 1.0f : -1.0f;
  auto make = [&](int i) { joints[i].create_joint(scene, get_dad_by_index(i), session.make_head_scale_flag); };
  auto make_axis = [&](int i, const vec3& axis) {
    joints[i].axis = axis;
    make(i);
  };
  make(b);
  make(b + 1);
  make(b + 4);
  make_axis(b + 2, vec3(0, 10 * s, 0));
  make(b + 5);
  make(b + 3);
  for (int f : {18, 15, 12, 9}) {
    make(b + f);
    make_axis(b + f + 1, vec3(0, 0, 10 * s));
    make_axis(b + f + 2, vec3(0, 0, 10 * s));
  }
  make(b + 6);
  make_axis(b + 7, vec3(0, -10 * s, 0));
  make_axis(b + 8, vec3(0, -10 * s, 0));
}

void shapes_class::make_shapes(scene_interface* scene) {
  // Joint kinds and positions are brought up to date first, because create_joint reads ball,
  // position and axis.
  follow_joint_flags();
  joint_calculate_position();
  if (scene->is_edit_mode()) scene->leave_edit_mode();
  scene->begin_change();

  root_part = mother_part(scene);
  root_part->set_name("Tavrik_part");
  root_part->make_active();
  // "scale" is created after the root part is made active, and "trans" after "scale" is made
  // active.
  scale_part = scene->create_scale_joint(vec3::black, 3, "scale");
  scale_part->make_active();
  trans_part = scene->create_ball_joint(vec3::black, 5, "trans");

  joints[0].create_joint(scene, trans_part,
                         session.make_head_scale_flag);  // the pelvis has no dad: it goes inside "trans"
  auto make = [&](int i) { joints[i].create_joint(scene, get_dad_by_index(i), session.make_head_scale_flag); };
  // Counting joint 0, 65..100, 1..3, 23..64 and the twenty in the list below, each of the 102
  // indices is built once, every dad before its children.
  make_lower(scene, 65);
  make_lower(scene, 83);
  for (int i : {1, 2, 3}) make(i);
  make_upper(scene, 23, true);
  make_upper(scene, 44, false);
  for (int i : {4, 5, 21, 19, 17, 22, 20, 18, 101, 16, 12, 15, 11, 14, 10, 13, 6, 8, 7, 9}) make(i);

  const std::pair<int, int> meshes[] = {{UPPER_TEETH_GROUP, 5},  {LOWER_TEETH_GROUP, 16}, {TONGUE_GROUP, 16},
                                        {R_EYE_BALL_GROUP, 13},  {R_EYE_CORNEA_GROUP, 13}, {L_EYE_BALL_GROUP, 10},
                                        {L_EYE_CORNEA_GROUP, 10}};
  // Each pair puts a group's mesh under the host object of the listed joint, as chosen by
  // get_joint_part; those joints are all built by now.
  for (const auto& m : meshes) polygons[m.first].create_polygon(scene, get_joint_part(m.second));
  for (int g : {EYELASH_GROUP, EYEBROW_GROUP, BODY_GROUP}) polygons[g].create_polygon(scene, trans_part);

  if (const kv::ref_ptr<plugin_handle_interface> tool{scene->find_plugin(extend_joint_window_uuid)}) {
    if (extend_joint_window_interface* window = tool->as_extend_joint_window()) set_extend_joint_data(scene, window);
  }

  // -1 clears the selection, 0 selects the root part, and 1 selects the body mesh if it was built;
  // any other value leaves the selection as it is.
  switch (session.select_shape_flag) {
    case -1: scene->set_active_shapes(0, nullptr); break;
    case 0: {
      shape_class* s = root_part;
      scene->set_active_shapes(1, &s);
      break;
    }
    case 1:
      if (polygons[BODY_GROUP].mesh != nullptr) {
        shape_class* s = polygons[BODY_GROUP].mesh;
        scene->set_active_shapes(1, &s);
      }
      break;
    default: break;
  }

  show_size_views(true);
  scene->end_change();
  scene->refresh(true);
  scene->refresh(false);
}

void shapes_class::show_size_views(bool shown) {
  for (window_interface::number_class* field : size_views) {
    // Entries of size_views that were never set are passed over.
    if (field == nullptr) continue;
    if (shown)
      field->window.show(*field);
    else
      field->window.hide(*field);
  }
}

bool shapes_class::has_shapes(shape_class& shape) {
  // A mesh belongs to the figure when it is one of the groups' meshes. A part belongs when it is
  // the root, "scale", "trans", a joint's part or a "head_scale". Any other kind of shape is
  // neither matched nor searched.
  if (polygon_mesh_class* m = shape.as_polygon_mesh()) {
    for (const polygon_class& g : polygons)
      if (g.mesh != nullptr && g.mesh == m) return true;
  } else if (part_class* p = shape.as_part()) {
    if (p == root_part || p == scale_part || p == trans_part) return true;
    for (int i = 0; i < JOINT_COUNT; ++i)
      if (joints[i].part == p || (joints[i].scale_part != nullptr && joints[i].scale_part == p)) return true;
  } else {
    return false;
  }
  // Any object may hold others: a figure built while an earlier figure's mesh was active
  // lies inside that mesh.
  for (shape_class* c = shape.first_child(); c != shape.child_end(); c = c->next_sibling())
    if (has_shapes(*c)) return true;
  return false;
}

void shapes_class::relese() {
  // Only the pointers are forgotten; nothing here deletes a host object. The size fields are
  // hidden.
  root_part = scale_part = trans_part = nullptr;
  for (joint_class& j : joints) j.part = j.scale_part = nullptr;
  for (polygon_class& g : polygons) g.mesh = nullptr;
  show_size_views(false);
}
