// The runner's "render" command: a picture of every shown mesh of the scene (or of one
// shape), posed through the skin, from one or more directions side by side.
#include <filesystem>
#include <ostream>

#include "app/session/scene_figures.h"
#include "app/session/session_context.h"
#include "host/export/render.h"
#include "host/scene/posing.h"

namespace {

// Colours by mesh name, so the eyes, teeth and brows read in the picture.
render::rgb colour_of(const std::string& name) {
  // The tests run in order and the first match wins, so a name containing both "cornea" and
  // "eye-ball" gets the cornea colour. Any other mesh gets the last colour.
  if (name.find("cornea") != std::string::npos) return {235, 240, 250};
  if (name.find("eye-ball") != std::string::npos) return {70, 90, 130};
  if (name.find("teeth") != std::string::npos) return {245, 245, 235};
  if (name.find("tongue") != std::string::npos) return {190, 80, 90};
  if (name.find("brow") != std::string::npos || name.find("lash") != std::string::npos) return {70, 50, 40};
  return {214, 176, 150};
}

// The mesh is `top` or inside it, and neither it nor the figure it belongs to is hidden.
bool drawn_under(kvh::scene_shape& mesh, const kvh::scene_shape& top) {
  // Only the mesh and its owning entry are checked for being hidden; shapes between them are not.
  const kvh::scene_shape* owner = owning_entry(mesh);
  if (mesh.hidden() || (owner != nullptr && owner->hidden())) return false;
  // The walk starts at the mesh itself, so a mesh that is `top` counts as drawn.
  for (const kvh::scene_shape* s = &mesh; s != nullptr; s = s->parent())
    if (s == &top) return true;
  return false;
}

// On an unknown word `out` is left unchanged and false is returned.
bool parse_view(const std::string& word, render::view& out) {
  if (word == "front") out = render::view::front;
  else if (word == "side") out = render::view::side;
  else if (word == "three-quarter") out = render::view::three_quarter;
  else if (word == "back") out = render::view::back;
  else return false;
  return true;
}

std::string cmd_render(session_context& r, const std::vector<std::string>& a) {
  kvh::host_scene* scene = r.session.host().scene();
  if (scene == nullptr) return "there is no scene to render";
  render::view_options options;
  // The default views are cleared so that only the requested ones are drawn; with none requested,
  // front and side are used.
  options.views.clear();
  kvh::scene_shape* top = &scene->root();
  for (size_t i = 1; i < a.size(); ++i) {
    // A later "of" replaces an earlier one. A trailing "of" without a name falls through to
    // parse_view and is refused.
    if (a[i] == "of" && i + 1 < a.size()) {
      top = scene->find(a[++i]);
      if (top == nullptr) return "no shape '" + a[i] + "' to render";
      continue;
    }
    render::view v;
    if (!parse_view(a[i], v)) return "expected views among front, side, three-quarter, back (and of <shape>)";
    options.views.push_back(v);
  }
  if (options.views.empty()) options.views = {render::view::front, render::view::side};
  // The pose through the skin is computed once, and each mesh then reads its posed vertex
  // positions from it.
  const kvh::posed_scene posed(*scene);
  std::vector<render::mesh> meshes;
  for (kvh::scene_shape* shape : scene->shapes()) {
    if (shape->kind() != kvh::shape_kind::polygon_mesh || !drawn_under(*shape, *top)) continue;
    render::mesh m;
    m.colour = colour_of(shape->get_name());
    for (const vec3& p : posed.vertex_positions(*shape)) m.positions.push_back({p.x, p.y, p.z});
    for (auto& face : shape->faces()) {
      const std::vector<int>& c = face.corners();
      // Fan triangulation: a face with corners c0 to c4 gives (c0,c1,c2), (c0,c2,c3) and
      // (c0,c3,c4), and a face with fewer than three corners gives none.
      for (size_t k = 1; k + 1 < c.size(); ++k) m.triangles.push_back({c[0], c[k], c[k + 1]});
    }
    meshes.push_back(std::move(m));
  }
  if (meshes.empty()) return "the scene has no mesh to render";
  const std::string path = r.resolve(a[0]);
  std::error_code ec;
  // Errors here are ignored; a folder that could not be made shows up as render_png's error.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  std::string error;
  if (!render::render_png(meshes, options, path, &error)) return error;
  r.out << "  wrote " << path << "\n";
  return "";
}

}  // namespace

void add_render_command(command_table& t) {
  t["render"] = {"render <png> [of <shape>] [front|side|three-quarter|back]...", 1, 7, cmd_render};
}
