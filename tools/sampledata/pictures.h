// Pictures of the sample figure for the --render option: the base figure front, side and three
// quarter; a row of strong morphs; and close-ups of the head with face variants.
#pragma once

#include <string>

#include "figure.h"

namespace sample {

// Writes `png` (base figure), and <stem>-morphs.png and <stem>-face.png beside it.
bool write_pictures(const figure& f, const std::string& png, std::string* error);

}  // namespace sample
