// Texture images for glTF: a surface's TIFF (or PNG) image file turned into PNG bytes.
// TIFF is read with libtiff when the build has it; without it only PNG files pass through.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kvh {

// Whether this build can read TIFF images.
bool tiff_supported();

// The image at `path` as PNG bytes (RGB, or RGBA when any pixel is not opaque). Empty
// `png` and the reason in the result on failure; empty result on success.
std::string image_as_png(const std::filesystem::path& path, std::string& png);

// Pixels (RGB, row by row from the top) as PNG bytes; empty result on success.
std::string rgb_as_png(const std::vector<unsigned char>& rgb, int width, int height, std::string& png);

// Whether PNG bytes carry an alpha channel (colour types grey+alpha and RGBA); image_as_png
// writes one only when some pixel is not opaque.
bool png_has_alpha(const std::string& png);

}  // namespace kvh
