// The figure's surfaces: per-group surface and UV files found beside a settings file or in
// the data folder, the shared eye-ball master surface, and a default textured surface on the
// root part when the files do not cover the figure.
#include "sidefiles/surfaces.h"

#include <filesystem>
#include <string>

#include "common/file_checks.h"
#include "kelvo/ref_ptr.h"
#include "kelvo/scene_objects.h"
#include "sidefiles/save_set.h"
#include "sidefiles/uv_import.h"

namespace fs = std::filesystem;

namespace {

fs::path data_folder(const session_state& session) { return fs::path(session.file_path) / "data"; }

// The shape's own surface, created when it has none yet.
surface_interface* own_surface(shape_class& shape) {
  if (surface_interface* s = shape.get_own_surface()) return s;
  // The shape holds a reference of its own; the one returned is given back here.
  const kv::ref_ptr<surface_interface> created(shape.create_own_surface());
  return shape.get_own_surface();
}

constexpr int image_pattern = 14;

}  // namespace

namespace sidefiles {

master_surface_interface* load_master_surface(scene_interface* scene, const char* file) {
  master_surface_interface* master = scene->create_master_surface("eye_ball");
  if (master != nullptr) master->load(file);
  return master;
}

master_surface_interface* load_master_surface(shapes_class& figure, scene_interface* scene, const fs::path& file) {
  if (path_exists(file)) return load_master_surface(scene, file.string().c_str());
  const fs::path fallback = data_folder(figure.session) / "eye_ball.klvsfc";
  if (path_exists(fallback)) return load_master_surface(scene, fallback.string().c_str());
  return nullptr;
}

bool load_shape_surface(polygon_mesh_class& mesh, const fs::path& file) {
  if (!path_exists(file)) return false;
  surface_interface* s = own_surface(mesh);
  if (s == nullptr) return false;
  s->load(file.string().c_str());
  return true;
}

bool load_root_surface(shapes_class& figure, const fs::path& file) {
  if (figure.root_part == nullptr || !path_exists(file)) return false;
  surface_interface* s = own_surface(*figure.root_part);
  if (s == nullptr) return false;
  s->load(file.string().c_str());
  return true;
}

void set_shapes_surface(shapes_class& figure, scene_interface* scene, const char* file) {
  fs::path folder = data_folder(figure.session);
  std::string prefix;
  if (file != nullptr) {
    const fs::path settings(file);
    folder = settings.parent_path();
    prefix = settings.stem().string() + "_";
  }
  const auto in_folder = [&](const std::string& name) { return folder / (prefix + name); };
  master_surface_interface* master = load_master_surface(figure, scene, in_folder("eye_ball.klvsfc"));

  bool all_found = true;
  for (polygon_class& g : figure.polygons) {
    if (g.mesh == nullptr) continue;
    const bool eye_ball = g.name.size() >= 2 && g.name.compare(2, 8, "eye-ball") == 0;
    if (!(master != nullptr && eye_ball)) {
      const fs::path own = in_folder(g.name + ".klvsfc");
      if (path_exists(own)) {
        all_found = load_shape_surface(*g.mesh, own) && all_found;
      } else if (file == nullptr) {
        all_found = false;
      } else if (path_exists(data_folder(figure.session) / (g.name + ".klvsfc"))) {
        all_found = load_shape_surface(*g.mesh, data_folder(figure.session) / (g.name + ".klvsfc")) && all_found;
      }
    } else {
      g.mesh->set_master_surface(master);
    }
    const fs::path uv = in_folder(g.name + ".suv");
    if (path_exists(uv))
      load_uv(figure, scene, *g.mesh, uv.string());
    else if (file != nullptr && path_exists(data_folder(figure.session) / (g.name + ".suv")))
      load_uv(figure, scene, *g.mesh, (data_folder(figure.session) / (g.name + ".suv")).string());
  }

  if (figure.root_part == nullptr) return;
  const bool root_found = load_root_surface(figure, in_folder(std::string(figure.root_part->get_name()) + ".klvsfc"));
  if (root_found || all_found) return;

  const kv::ref_ptr<surface_interface> created(figure.root_part->create_own_surface());  // the part holds its own
  surface_interface* s = figure.root_part->get_own_surface();
  if (s == nullptr) return;
  s->set_setting(0, 0.05f);
  s->set_setting(1, 1.0f);
  texture_layer_interface* l0 = s->layer(0);
  const fs::path textures = data_folder(figure.session) / "textures";
  const fs::path texture = textures / "texture.tif";
  const fs::path ref = textures / "texture_ref.tif";
  const fs::path mix = textures / "texture_mix.tif";
  if (path_exists(texture)) {
    s->append_layer();
    if (l0 != nullptr) {
      l0->set_pattern(image_pattern);
      l0->set_layer_type(0);
      l0->load_image(texture.string().c_str());
    }
  }
  if (path_exists(ref)) {
    s->append_layer();
    if (texture_layer_interface* l = s->layer(1)) {
      l->set_pattern(image_pattern);
      l->set_layer_type(3);
      l->load_image(ref.string().c_str());
    }
  }
  if (path_exists(texture)) {
    s->append_layer();
    if (texture_layer_interface* l = s->layer(2)) {
      l->set_pattern(image_pattern);
      l->set_layer_type(4);
      l->set_switch(0, 1);
      l->set_switch(1, 1);
      if (l0 != nullptr) {
        l->set_image(kv::ref_ptr<image_interface>(l0->get_image()).get());
      }
    }
  }
  if (path_exists(mix)) {
    s->append_layer();
    if (texture_layer_interface* l = s->layer(3)) {
      l->set_pattern(image_pattern);
      l->set_layer_type(5);
      l->load_image(mix.string().c_str());
    }
  }
}

bool save_surface(shapes_class& figure, const std::string& base_name, save_set* set) {
  bool ok = true;
  // Each file goes where the save set stages it (or straight to its name without a set).
  auto save = [&](auto* surface, const std::string& name) {
    const std::string file = set != nullptr ? set->place(name) : name;
    ok = !file.empty() && surface->save(file.c_str()) && ok;
  };
  for (polygon_class& g : figure.polygons) {
    if (g.mesh == nullptr || !g.mesh->has_surface()) continue;
    if (master_surface_interface* master = g.mesh->get_master_surface()) {
      save(master, base_name + "_" + master->get_name() + ".klvsfc");
    } else if (surface_interface* s = g.mesh->get_own_surface()) {
      save(s, base_name + "_" + g.mesh->get_name() + ".klvsfc");
    }
  }
  // The root part's surface goes beside them under the name loading looks for. When settings
  // are loaded, a group without a surface file anywhere does not call for the default
  // surface, so without this file a figure whose groups lack surface files would come back
  // with no surface on its root part: the default textured surface, or the one the user set
  // there, would be lost.
  if (figure.root_part != nullptr)
    if (surface_interface* s = figure.root_part->get_own_surface())
      save(s, base_name + "_" + figure.root_part->get_name() + ".klvsfc");
  return ok;
}

}  // namespace sidefiles
