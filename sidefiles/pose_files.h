// Pose files beside a settings file: `base_name` is the settings file's path without its
// extension; the host writes and reads the pose through the figure's "scale" joint motion.
#pragma once

#include <string>

#include "figure/shapes_class.h"

class save_set;

namespace sidefiles {

// With a save set the pose goes to its staging file. False when the pose could not be written.
bool save_pose(shapes_class& figure, const std::string& base_name, save_set* set = nullptr);
void load_pose(shapes_class& figure, const std::string& base_name);
void load_posex(shapes_class& figure, const std::string& file);

}  // namespace sidefiles
