// The figure's surfaces: the groups' and the root part's surface files of the data folder, or
// those saved beside a settings file, loaded onto the figure's meshes; and saved beside one.
#pragma once

#include <filesystem>
#include <string>

#include "figure/shapes_class.h"

class save_set;

namespace sidefiles {

// Gives every mesh group of `figure` its surface: the file beside the settings file `file`
// (a path without its extension, or null for the data folder's own), or the default.
void set_shapes_surface(shapes_class& figure, scene_interface* scene, const char* file);
master_surface_interface* load_master_surface(shapes_class& figure, scene_interface* scene,
                                              const std::filesystem::path& file);
master_surface_interface* load_master_surface(scene_interface* scene, const char* file);
bool load_shape_surface(polygon_mesh_class& mesh, const std::filesystem::path& file);
bool load_root_surface(shapes_class& figure, const std::filesystem::path& file);
// Writes the groups' surfaces beside a settings file; with a save set, to its staging files.
// False when a surface file could not be written.
bool save_surface(shapes_class& figure, const std::string& base_name, save_set* set = nullptr);

}  // namespace sidefiles
