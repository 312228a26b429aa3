// Morph targets: the registry of the seven target categories, the scan of the targets
// folder, slider and parameter routing, and the morph settings file.
//
// Nothing here touches the window, the slider panel or the scene; the figure is reached only
// through `shapes_class::morph`.
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "targets/top_targets_base.h"

class scene_interface;
class top_macro_class;
class top_detail_class;
class top_micro_class;
class top_additional_class;

// The settings of one morph settings file, in file order, and the lines that held none.
struct settings_content {
  enum kind_t { body_parameter, extended_parameter, target };
  struct entry {
    kind_t kind;
    int index;         // parameter number, or the category of a target
    std::string name;  // a target's file name
    float value;
  };
  std::vector<entry> entries;
  int bad_lines = 0;       // lines with an unknown key or without a usable value
  int first_bad_line = 0;  // 1-based number of the first of them
};

class root_targets_class {
 public:
  static constexpr int category_count = 7;
  // Category (and tab) indices.
  enum { macro = 0, detail = 1, micro_head = 2, micro_body = 3, micro_limbs = 4, additional_head = 5, additional_body = 6 };

  std::array<std::unique_ptr<top_targets_base>, category_count> categories;
  bool first_regist = true;
  int current = 0;  // the tab shown by the panel

  root_targets_class();
  ~root_targets_class();
  root_targets_class(const root_targets_class&) = delete;
  root_targets_class& operator=(const root_targets_class&) = delete;

  // Scans the targets folder (`targets_path`), sub-folders in byte order of their names, and
  // resets every category. True if any file was not placed or a folder could not be listed.
  bool regist();
  // Registers the entries of one sub-folder, in byte order of their names.
  bool regist(const std::filesystem::path& folder, const std::string& folder_name, int kind);

  // A slider of the current tab moved; on the macro tab the detail category's parameter-driven
  // targets follow the neutral share.
  void morph(int slider, float value);
  // Body parameter `parameter` (0 gender ... 4 height) set to `value` and re-applied.
  void morph_by_parameters(int parameter, float value);
  // "gender" 0, "age" 1, "muscle" 2, "weight" 3, "height" 4; -1 otherwise.
  int get_parameter(const std::string& key);

  // The morph settings file.
  void save_morph(text_stream_interface& stream, std::string& tag);
  void write_(text_stream_interface& stream, const char* key, float value);
  // Reads a settings file without applying anything, so that a file holding no setting can
  // be refused before the figure is reset for it.
  settings_content read_morph(text_stream_interface& stream);
  // The same for a settings file's text: reads no file and changes nothing.
  settings_content parse_morph(std::string_view text);
  // Applies what a settings file held, onto a figure whose targets all stand at weight 0.
  void apply_morph(const settings_content& content);
  // Reads and applies; returns what was read.
  settings_content load_morph(text_stream_interface& stream);

  // Every category back to neutral weights (no vertex moves); the window's full reset.
  void reset();
  // Drops every binding; the next `regist` scans anew.
  void clear();

  top_macro_class& macro_category();
  top_detail_class& detail_category();
  top_micro_class& micro_category(int tab);
  top_additional_class& additional_category(int tab);
};

// Whether the morph may mark the moved vertices: the scene is in its vertex edit mode.
bool morph_marks(scene_interface* scene);
