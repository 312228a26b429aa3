// Texture coordinates of a mesh group from a UV file (".suv"): the pairs and the face lines
// read, then applied corner by corner to the host mesh.
#pragma once

#include <string>

#include "figure/shapes_class.h"

namespace sidefiles {

void load_uv(shapes_class& figure, scene_interface* scene, polygon_mesh_class& mesh, const std::string& file);
void load_uv(shapes_class& figure, scene_interface* scene, polygon_mesh_class& mesh, text_stream_interface* stream);
// The file's parts one by one from the stream's position: the two headers' counts, one pair,
// the pairs into the figure's `uvs`, the face lines applied to `mesh`.
bool load_uvvs(shapes_class& figure, text_stream_interface* stream);
int load_vhead(text_stream_interface* stream);
int load_fhead(text_stream_interface* stream);
bool get_vec2(vec2& out, text_stream_interface* stream);
void set_uvs(shapes_class& figure, text_stream_interface* stream, polygon_mesh_class& mesh, scene_interface* scene);

}  // namespace sidefiles
