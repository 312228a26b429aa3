// The target writer: the figure's change since its last snapshot as the records of a target
// file, one per moved base-mesh vertex, in base-mesh units.
#pragma once

#include "figure/shapes_class.h"

namespace sidefiles {

// Only the vertices selected in the scene's vertex edit mode, when the scene is in it.
void write_original_target(shapes_class& figure, scene_interface* scene, text_stream_interface* stream);

}  // namespace sidefiles
