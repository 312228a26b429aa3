/*
 * Gives surfaces their images, texture layers and the ".klvsfc" text format. Loading reads a file,
 * parses it into a surface_text and only then takes it, replacing the name (for non-masters),
 * settings and layers. Image paths are resolved against the surface file's folder when read and
 * made relative to it again when written. Layers live in a deque, so pointers handed out by
 * layer() and append_layer() survive later appends, though take() clears them.
 */
#include "surface.h"

#include <string_view>
#include <utility>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "host/streams/atomic_file.h"
#include "host/streams/text_stream.h"
#include "text_fields.h"

namespace fs = std::filesystem;

namespace kvh {

// ---- images and layers

image_object* image_object::open(const fs::path& path) {
  std::error_code ec;
  // A missing path or a directory gives null, which callers treat as a missing image.
  if (!fs::is_regular_file(path, ec)) return nullptr;
  auto* image = new image_object();
  image->path_ = fs::absolute(path, ec).lexically_normal().string();
  // If making the path absolute fails, the path is kept as given.
  if (image->path_.empty()) image->path_ = path.string();
  int w = 0, h = 0, channels = 0;
  // Only the header is read; an unknown or unreadable format keeps width and height at 0.
  if (stbi_info(image->path_.c_str(), &w, &h, &channels) != 0) {
    image->width_ = w;
    image->height_ = h;
  }
  return image;
}

namespace {
// An image whose file is not there (kept so that a surface names its texture).
class missing_image final : public ref_counted<image_interface> {
 public:
  // Keeps the path so that a surface still names a texture whose file is gone, reporting a size of
  // 0.
  explicit missing_image(std::string path) : path_(std::move(path)) {}
  int width() override { return 0; }
  int height() override { return 0; }
  const char* path() override { return path_.c_str(); }

 private:
  std::string path_;
};
}  // namespace

bool texture_layer_object::load_image(const char* path) {
  if (path == nullptr) return false;
  image_object* image = image_object::open(path);
  if (image == nullptr) return false;
  // The image returned by open already carries one reference, which this ref_ptr takes over.
  image_ = ref_ptr<image_interface>(image);
  return true;
}

int texture_layer_object::get_switch(int which) { return which == 0 || which == 1 ? switches_[which] : 0; }

void texture_layer_object::set_switch(int which, int value) {
  // Any nonzero value is stored as 1, so files written later hold only 0 or 1.
  if (which == 0 || which == 1) switches_[which] = value != 0 ? 1 : 0;
}

image_interface* texture_layer_object::get_image() {
  if (!image_) return nullptr;
  image_->AddRef();
  return image_.get();
}

void texture_layer_object::set_image(image_interface* image) { image_ = ref_ptr<image_interface>::share(image); }

std::string texture_layer_object::image_path() {
  return image_ && image_->path() != nullptr ? std::string(image_->path()) : std::string();
}

void texture_layer_object::set_image_path(const std::string& path) {
  // An empty path clears the image; a path whose file is missing is kept through a missing_image.
  if (path.empty()) {
    image_ = {};
  } else if (!load_image(path.c_str())) {
    image_ = ref_ptr<image_interface>(new missing_image(path));
  }
}

// ---- surfaces

surface_object* surface_object::create(const std::string& name, bool master) {
  auto* s = new surface_object();
  s->name_ = name;
  s->master_ = master;
  // A fresh surface gets one layer, so layer 0 exists before anything is appended.
  s->layers_.emplace_back();
  return s;
}

float surface_object::get_setting(int which) { return which == 0 || which == 1 ? settings_[which] : 0.0f; }

void surface_object::set_setting(int which, float value) {
  if (which == 0 || which == 1) settings_[which] = value;
}

// The reference returned by emplace_back stays valid after later appends because the container is
// a deque.
texture_layer_interface* surface_object::append_layer() { return &layers_.emplace_back(); }

texture_layer_interface* surface_object::layer(int index) {
  if (index < 0) return nullptr;
  // Layers 0 to 3 are always there to be set up, however few have been appended.
  while (index < always_answered_layers && index >= static_cast<int>(layers_.size())) layers_.emplace_back();
  if (index >= static_cast<int>(layers_.size())) return nullptr;
  return &layers_[static_cast<std::size_t>(index)];
}

namespace {

bool parse_switch(std::string_view text, int& value) {
  if (text != "0" && text != "1") return false;
  value = text == "1" ? 1 : 0;
  return true;
}

}  // namespace

parsed<surface_text> parse_surface(const std::string& text) {
  parsed<surface_text> read;
  surface_text& out = read.value;
  bool header = false, named = false, set = false;
  std::vector<std::string_view> f;
  const std::vector<std::string> lines = split_lines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // Failures carry the line number counted from 1; the loop returns the partly filled result
    // through this lambda.
    const auto stop = [&](std::string error) {
      read.result = read_result::failed(std::move(error), static_cast<int>(i + 1));
      return read;
    };
    // Blank lines and '#' comments are skipped anywhere, even before the header.
    if (line.empty() || line[0] == '#') continue;
    if (!header) {
      if (line != "klvsfc 1") return stop("expected the header \"klvsfc 1\"");
      header = true;
      continue;
    }
    // The record word is the text up to the first space, so "namex" is an unknown record, not a
    // name.
    std::string_view word = std::string_view(line).substr(0, line.find(' '));
    if (word == "name") {
      if (named) return stop("a second name record");
      // "name" is four characters, so "name " with nothing after it gives an empty name.
      if (line.size() < 5) return stop("expected \"name <surface name>\"");
      out.name = line.substr(5);
      named = true;
    } else if (word == "settings") {
      if (set) return stop("a second settings record");
      // With three fields the last takes the rest of the line, so "settings 1 2 3" fails because
      // "2 3" is no float.
      if (!split_fields(line, 3, f) || !parse_float(f[1], out.settings[0]) || !parse_float(f[2], out.settings[1]))
        return stop("expected \"settings <float> <float>\"");
      set = true;
    } else if (word == "layer") {
      surface_text::layer l;
      // Six fields allow a path that holds spaces. Without a path, five fields are split and an
      // empty sixth is appended, so "layer 1 2 0 1" has no image.
      bool ok = split_fields(line, 6, f) || (split_fields(line, 5, f) && (f.push_back({}), true));
      if (!ok || !parse_int(f[1], l.pattern) || !parse_int(f[2], l.type) || !parse_switch(f[3], l.switch0) ||
          !parse_switch(f[4], l.switch1))
        return stop("expected \"layer <pattern> <type> <0|1> <0|1> <image path>\"");
      // An image path travels to the file system and back as a C string: a control character
      // (a NUL above all) could not be written back as it was read.
      for (unsigned char c : f[5])
        if (c < 0x20 || c == 0x7f) return stop("the image path has a control character");
      l.image = std::string(f[5]);
      out.layers.push_back(std::move(l));
    } else {
      return stop("unknown record \"" + std::string(word) + "\"");
    }
  }
  // Layers are optional, but a header, a name and a settings record are required; these failures
  // carry no line.
  if (!header) read.result = read_result::failed("the file is empty (no \"klvsfc 1\" header)");
  else if (!named) read.result = read_result::failed("no name record");
  else if (!set) read.result = read_result::failed("no settings record");
  return read;
}

bool surface_object::load(const char* path) {
  if (path == nullptr) {
    error_ = "no surface file given";
    return false;
  }
  std::string content;
  // Errors return before take(), so a surface that fails to load keeps its earlier content.
  if (!read_file(path, content)) {
    error_ = std::string("cannot read the surface file '") + path + "'";
    return false;
  }
  const parsed<surface_text> read = parse_surface(content);
  if (!read.result.ok()) {
    error_ = std::string("surface file '") + path + "' " + read.result.message();
    return false;
  }
  // Relative image paths are resolved against the surface file's folder, as the path was given.
  take(read.value, fs::path(path).parent_path());
  error_.clear();
  return true;
}

void surface_object::take(const surface_text& file, const fs::path& folder) {
  // A master surface keeps its own name.
  if (!master_) name_ = file.name;
  settings_[0] = file.settings[0];
  settings_[1] = file.settings[1];
  layers_.clear();
  for (const surface_text::layer& l : file.layers) {
    texture_layer_object& layer = layers_.emplace_back();
    layer.set_pattern(l.pattern);
    layer.set_layer_type(l.type);
    layer.set_switch(0, l.switch0);
    layer.set_switch(1, l.switch1);
    std::string image;
    if (!l.image.empty()) {
      // The file text is read as UTF-8. For folder "/s", the image "tex/a.png" becomes
      // "/s/tex/a.png".
      const fs::path written = fs::u8path(l.image);
      image = (written.is_relative() ? folder / written : written).lexically_normal().string();
    }
    layer.set_image_path(image);
  }
}

std::string surface_object::to_text(const fs::path& folder) {
  std::string name = name_;
  for (char& c : name)
    if (c == '\n' || c == '\r') c = ' ';
  std::string text = "klvsfc 1\nname " + name + "\nsettings " + format_float(settings_[0]) + " " +
                     format_float(settings_[1]) + "\n";
  for (texture_layer_object& l : layers_) {
    std::string image = l.image_path();
    if (!image.empty() && !folder.empty()) {
      // With folder "/s", the image "/s/tex/a.png" is written as "tex/a.png". The image "/t/b.png"
      // gives "../t/b.png", which starts with "..", so the full path is written instead.
      fs::path relative = fs::path(image).lexically_normal().lexically_relative(folder.lexically_normal());
      if (!relative.empty() && *relative.begin() != "..") image = relative.generic_string();
    }
    text += "layer " + std::to_string(l.get_pattern()) + " " + std::to_string(l.get_layer_type()) + " " +
            std::to_string(l.get_switch(0)) + " " + std::to_string(l.get_switch(1)) + " " + image + "\n";
  }
  return text;
}

bool surface_object::save(const char* path) {
  if (path == nullptr) {
    error_ = "no surface file given";
    return false;
  }
  fs::path file(path);
  // The folder is taken from the absolute file path, so the relative paths written match how load
  // resolves them.
  std::string failure = write_file_atomically(file, to_text(fs::absolute(file).parent_path()));
  error_ = failure;
  return failure.empty();
}

}  // namespace kvh
