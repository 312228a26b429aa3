// The files of the sample data folder beside the mesh and the targets: base.obj text, skin file,
// marked edges, UV files, surface files, texture images, marker and control files.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "figure.h"
#include "numbering.h"

namespace sample {

// base.obj in the loader's dialect ("v", "vt", "g", "f" with vertex/texture pairs).
std::string obj_text(const figure& f, const numbering& n);

// Mesh group g's vertices in host order (ascending base-mesh number), as natural ids.
std::vector<int> group_vertices(const figure& f, const numbering& n, int group);

// Joint bindings of one mesh vertex: joint index and weight (one to four, summing to 1).
std::vector<std::pair<int, double>> skin_bindings(const figure& f, const vertex& v);
// "tavrik.ssk": one block per mesh group, in the order the host numbers the meshes.
std::string skin_text(const figure& f, const numbering& n);

// "edges.data": body-mesh edge numbers (edges numbered in order of first appearance in the body's
// faces), here the ring of edges around the waist.
std::string edges_text(const figure& f, const numbering& n);

// "<group>.suv" for one mesh group: a planar projection of its vertices.
std::string uv_text(const figure& f, const numbering& n, int group);

// A surface file of the host's format.
std::string surface_text(const std::string& name, double a, double b,
                         const std::vector<std::pair<int, std::string>>& layers);  // (layer type, image)

// An uncompressed baseline TIFF: 4 samples (RGB and alpha), 3 (RGB) or 1 (grey) of 8 bits.
std::string tiff_bytes(int width, int height, int samples, const std::vector<unsigned char>& pixels);
std::vector<unsigned char> grey_texture(int size, int pattern);

}  // namespace sample
