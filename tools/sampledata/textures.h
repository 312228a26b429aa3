// Pictures for the sample data's "textures" folder, painted for the figure's texture layout:
// the body's skin with hair, lips and brows; the eye with iris and pupil; the tongue; and a
// clear cornea. Each is rows of 8-bit samples from the top row down, ready for tiff_bytes.
#pragma once

#include <vector>

namespace sample {

std::vector<unsigned char> body_texture(int size);                // RGB
std::vector<unsigned char> eye_texture(int size, int eye_rings);  // RGB
std::vector<unsigned char> tongue_texture(int size);              // RGB
std::vector<unsigned char> cornea_texture(int size);              // RGBA, nearly transparent

}  // namespace sample
