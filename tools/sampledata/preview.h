// Pictures of the sample figure: turns a figure (optionally with vertex offsets) into render meshes.
// Used by the generator's --render option to check that the data reads as a human figure.
#pragma once

#include <string>
#include <vector>

#include "figure.h"
#include "host/export/render.h"

namespace sample {

// One render mesh per mesh group colour; offsets (natural ids) are added when given.
std::vector<render::mesh> figure_meshes(const figure& f, const std::vector<v3>* offsets);

}  // namespace sample
