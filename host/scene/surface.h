// Surfaces of the host scene: two float settings and a list of texture layers (pattern,
// layer type, two switches, image), saved and loaded in the host's ".klvsfc" format.
#pragma once

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "host/read_result.h"
#include "host/streams/ref_counted.h"
#include "kelvo/scene_objects.h"

namespace kvh {

// An image known by its path. Width and height are read from the file header for the
// formats the host can read (PNG, JPEG, BMP, TGA, ...); otherwise they are 0.
class image_object final : public ref_counted<image_interface> {
 public:
  static image_object* open(const std::filesystem::path& path);  // (+1), null when no such file
  int width() override { return width_; }
  int height() override { return height_; }
  const char* path() override { return path_.c_str(); }

 private:
  image_object() = default;
  std::string path_;
  int width_ = 0, height_ = 0;
};

class texture_layer_object final : public texture_layer_interface {
 public:
  int get_pattern() override { return pattern_; }
  void set_pattern(int pattern) override { pattern_ = pattern; }
  int get_layer_type() override { return type_; }
  void set_layer_type(int type) override { type_ = type; }
  bool load_image(const char* path) override;  // false (layer unchanged) when the file is missing
  int get_switch(int which) override;           // 0 for `which` other than 0 or 1
  void set_switch(int which, int value) override;  // stores value != 0; ignores other `which`
  image_interface* get_image() override;         // (+1)
  void set_image(image_interface* image) override;

  // Path of the layer's image, empty when it has none.
  std::string image_path();
  void set_image_path(const std::string& path);  // keeps the path even when no file is there

 private:
  int pattern_ = 0, type_ = 0;
  int switches_[2] = {0, 0};
  ref_ptr<image_interface> image_;
};

// A surface file's content as written in it: the name, the two settings and the layers, each
// layer's image path as the file gives it (relative paths unresolved).
struct surface_text {
  struct layer {
    int pattern = 0, type = 0, switch0 = 0, switch1 = 0;
    std::string image;
  };
  std::string name;
  float settings[2] = {0.0f, 1.0f};
  std::vector<layer> layers;
};

// Parses a ".klvsfc" file's text (host/FORMATS.md); a malformed text gives the reason and,
// for a bad record, its line.
parsed<surface_text> parse_surface(const std::string& text);

// A surface. A fresh surface has settings (0, 1) and one texture layer, so layer 0 can be
// taken before any layer is appended; layers 0 to 3 are answered whatever the count (asking
// for one past the end adds empty layers up to it). Master surfaces are surfaces with a
// fixed name.
class surface_object final : public ref_counted<master_surface_interface> {
 public:
  static surface_object* create(const std::string& name, bool master);  // (+1)

  // Loads a ".klvsfc" file: reads it, parses it with parse_surface and takes the result. A
  // file that cannot be read or is malformed leaves the surface unchanged and answers false;
  // last_error() then tells why.
  bool load(const char* path) override;
  // Takes a parsed file's name (not for a master surface), settings and layers; relative
  // image paths are taken from `folder`, the surface file's.
  void take(const surface_text& file, const std::filesystem::path& folder);
  // Writes the surface atomically; false (previous file kept) when it cannot be written.
  bool save(const char* path) override;
  float get_setting(int which) override;          // 0 for `which` other than 0 or 1
  void set_setting(int which, float value) override;
  texture_layer_interface* append_layer() override;
  // Indices 0 to 3 always answer (empty layers are added up to the index); others are
  // null past the end.
  static constexpr int always_answered_layers = 4;
  texture_layer_interface* layer(int index) override;
  int layer_count() override { return static_cast<int>(layers_.size()); }
  const char* get_name() override { return name_.c_str(); }

  bool is_master() const { return master_; }
  const std::string& last_error() const { return error_; }
  // The file text save() writes, with image paths relative to `folder` where they lie in it.
  std::string to_text(const std::filesystem::path& folder);

 private:
  surface_object() = default;

  std::string name_;
  bool master_ = false;
  float settings_[2] = {0.0f, 1.0f};
  std::deque<texture_layer_object> layers_;
  std::string error_;
};

}  // namespace kvh
