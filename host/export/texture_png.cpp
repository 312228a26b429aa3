/*
 * Turns a texture file into PNG bytes. image_as_png first looks in a process-wide cache keyed by
 * the normalised path, the file size and the write time. On a miss it calls convert, which copies
 * PNG files through unchanged, or decodes TIFF to RGBA through libtiff when the build has it and
 * re-encodes the result. encode_png is the one encoder for TIFF pixels and for rgb_as_png, whose
 * pixels it widens to opaque RGBA first. All cache access happens under cache_lock.
 */
#include "texture_png.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <vector>

#ifdef KVH_HAVE_TIFF
#include <tiffio.h>
#endif

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace kvh {

namespace {

// Textures larger than this on a side are refused rather than decoded into memory.
constexpr std::uint32_t largest_side = 8192;

// Write callback for stb: each encoded chunk is appended to the std::string passed as the context.
void append_bytes(void* context, void* data, int size) {
  auto* out = static_cast<std::string*>(context);
  out->append(static_cast<const char*>(data), std::size_t(size));
}

// When every alpha byte is 255, the pixels are repacked as three channels so that the PNG is RGB,
// e.g. 2 pixels go from 8 bytes to 6. The row stride is width * channels.
std::string encode_png(const std::vector<unsigned char>& rgba, int width, int height, std::string& png) {
  bool opaque = true;
  // Alpha is every fourth byte, starting at index 3; the scan stops at the first one below 255.
  for (std::size_t i = 3; i < rgba.size() && opaque; i += 4) opaque = rgba[i] == 255;
  std::vector<unsigned char> pixels;
  int channels = 4;
  if (opaque) {
    channels = 3;
    pixels.reserve(rgba.size() / 4 * 3);
    for (std::size_t i = 0; i < rgba.size(); i += 4) pixels.insert(pixels.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
  }
  const std::vector<unsigned char>& data = opaque ? pixels : rgba;
  png.clear();
  if (stbi_write_png_to_func(append_bytes, &png, width, height, channels, data.data(), width * channels) == 0) {
    png.clear();
    return "the PNG encoder failed";
  }
  return "";
}

}  // namespace

// Each RGB triple gets alpha 255, so encode_png always writes RGB here; a trailing partial triple
// is dropped.
std::string rgb_as_png(const std::vector<unsigned char>& rgb, int width, int height, std::string& png) {
  std::vector<unsigned char> rgba;
  rgba.reserve(rgb.size() / 3 * 4);
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) rgba.insert(rgba.end(), {rgb[i], rgb[i + 1], rgb[i + 2], 255});
  return encode_png(rgba, width, height, png);
}

namespace {

#ifdef KVH_HAVE_TIFF
// Keeps only the first message of an open file, cut to 255 characters by vsnprintf; later ones are
// ignored.
int keep_message(TIFF*, void* user_data, const char*, const char* fmt, va_list ap) {
  auto* message = static_cast<std::string*>(user_data);
  if (!message->empty()) return 1;  // the first message says most
  char text[256];
  std::vsnprintf(text, sizeof text, fmt, ap);
  *message = text;
  return 1;
}

// Warnings go to their own string so that they cannot take the place of the error that is
// reported.
std::string read_tiff(const std::filesystem::path& path, std::vector<unsigned char>& rgba, std::uint32_t& width,
                      std::uint32_t& height) {
  std::string message, warnings;
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  TIFFOpenOptionsSetErrorHandlerExtR(options, keep_message, &message);
  TIFFOpenOptionsSetWarningHandlerExtR(options, keep_message, &warnings);
  TIFF* tif = TIFFOpenExt(path.string().c_str(), "r", options);
  TIFFOpenOptionsFree(options);
  if (tif == nullptr) return message.empty() ? "not a TIFF image" : message;
  // If a tag is absent, the value stays as the caller set it; convert starts both at 0, which the
  // check below refuses.
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
  std::string problem;
  // The check comes before the raster is allocated: the largest accepted image, 8192 x 8192,
  // already takes 256 MiB of 32-bit pixels.
  if (width == 0 || height == 0 || width > largest_side || height > largest_side) {
    problem = "an image of " + std::to_string(width) + " x " + std::to_string(height) + " pixels is not taken";
  } else {
    std::vector<std::uint32_t> raster(std::size_t(width) * height);
    // ORIENTATION_TOPLEFT makes the rows run from the top, the order the PNG encoder writes them.
    if (TIFFReadRGBAImageOriented(tif, width, height, raster.data(), ORIENTATION_TOPLEFT, 0) == 0) {
      problem = message.empty() ? "the pixels cannot be read" : message;
    } else {
      rgba.resize(raster.size() * 4);
      for (std::size_t i = 0; i < raster.size(); ++i) {
        rgba[4 * i] = static_cast<unsigned char>(TIFFGetR(raster[i]));
        rgba[4 * i + 1] = static_cast<unsigned char>(TIFFGetG(raster[i]));
        rgba[4 * i + 2] = static_cast<unsigned char>(TIFFGetB(raster[i]));
        rgba[4 * i + 3] = static_cast<unsigned char>(TIFFGetA(raster[i]));
      }
    }
  }
  TIFFClose(tif);
  return problem;
}
#endif

bool has_png_signature(const std::string& bytes) {
  static const char signature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
  return bytes.size() >= 8 && std::equal(signature, signature + 8, bytes.begin());
}

}  // namespace

bool png_has_alpha(const std::string& png) {
  // The IHDR chunk follows the signature: length, type, width, height, bit depth, colour type.
  return has_png_signature(png) && png.size() > 25 && (png[25] == 4 || png[25] == 6);
}

bool tiff_supported() {
#ifdef KVH_HAVE_TIFF
  return true;
#else
  return false;
#endif
}

namespace {

// Declared ahead because image_as_png, defined above it, calls it.
std::string convert(const std::filesystem::path& path, std::string& png);

// Converted pictures by file, kept while the file's size and time stay the same: a studio or
// benchmark exports the same figure many times, and the PNG coding is the slow part.
struct converted {
  std::uintmax_t size;
  std::filesystem::file_time_type time;
  std::string png;
};
std::mutex cache_lock;
std::map<std::string, converted> cache;

}  // namespace

// When the size or the time cannot be read, the cache is neither consulted nor filled. Failed
// conversions are never stored, so they are retried on each call.
std::string image_as_png(const std::filesystem::path& path, std::string& png) {
  std::error_code ec_size, ec_time;
  const std::uintmax_t size = std::filesystem::file_size(path, ec_size);
  const auto time = std::filesystem::last_write_time(path, ec_time);
  // Lexical normalisation lets "a/./b.tif" and "a/b.tif" share one entry.
  const std::string key = path.lexically_normal().string();
  if (!ec_size && !ec_time) {
    std::lock_guard<std::mutex> hold(cache_lock);
    auto it = cache.find(key);
    // An entry counts only while both the size and the write time match; otherwise the file is
    // converted again and the entry replaced.
    if (it != cache.end() && it->second.size == size && it->second.time == time) {
      png = it->second.png;
      return "";
    }
  }
  std::string problem = convert(path, png);
  if (problem.empty() && !ec_size && !ec_time) {
    std::lock_guard<std::mutex> hold(cache_lock);
    cache[key] = converted{size, time, png};
  }
  return problem;
}

namespace {

// Only the first 8 bytes decide the format; head is shrunk to what was read, so short files fail
// the checks instead of comparing stale zeros.
std::string convert(const std::filesystem::path& path, std::string& png) {
  png.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot open " + path.string();
  std::string head(8, '\0');
  in.read(&head[0], 8);
  head.resize(std::size_t(in.gcount()));
  if (has_png_signature(head)) {
    in.seekg(0);
    png.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return "";
  }
  // TIFF files begin with the byte-order mark "II" or "MM".
  const bool tiff = head.size() >= 4 && ((head[0] == 'I' && head[1] == 'I') || (head[0] == 'M' && head[1] == 'M'));
  if (!tiff) return path.filename().string() + " is neither TIFF nor PNG";
#ifdef KVH_HAVE_TIFF
  std::vector<unsigned char> rgba;
  std::uint32_t width = 0, height = 0;
  std::string problem = read_tiff(path, rgba, width, height);
  if (!problem.empty()) return path.filename().string() + ": " + problem;
  return encode_png(rgba, int(width), int(height), png);
#else
  (void)encode_png;
  return path.filename().string() + ": this build reads no TIFF images";
#endif
}

}  // namespace

}  // namespace kvh
