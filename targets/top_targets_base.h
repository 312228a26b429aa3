// The interface every target category gives the slider panel and the window: its popup
// menu, its sliders (count, visibility, title, span, value) and what a slider change does.
#pragma once

#include <filesystem>
#include <string>

#include "kelvo/host_interfaces.h"

class top_targets_base {
 public:
  int current = 0;   // selected popup item; its meaning is the category's
  std::string menu;  // text of the last get_menu

  top_targets_base() = default;
  top_targets_base(const top_targets_base&) = delete;
  top_targets_base& operator=(const top_targets_base&) = delete;

  // Offered one file: `file` is folder name, '/', file name; `pos` where this category's part
  // of it begins. True when the category cannot place it.
  virtual bool regist(const std::string& file, size_t pos) = 0;
  virtual bool load(const std::filesystem::path& folder, const std::string& name);
  // Popup items, each through gettext, joined by '|'.
  virtual const char* get_menu(kelvo_interface& host) = 0;
  // Every weight to its neutral value, every target marked applied at 0; no vertex moves.
  virtual void reset() = 0;
  // Drops every file binding; lists grown by the scan shrink back.
  virtual void clear() = 0;
  virtual void set_current(int item);
  virtual int get_current();
  virtual int get_slider_number() = 0;
  virtual bool is_view_slider(int slider);
  virtual const char* get_slider_title(kelvo_interface& host, int slider);
  // (minimum, default, maximum) of the slider.
  virtual vec3 get_slider_span(int slider);
  virtual float get_slider_value(int slider) = 0;
  // One of the five body parameters changed.
  virtual void morph_by_parameters(int parameter);
  // The user moved slider `slider` of the selected item to `value`.
  virtual void morph(int slider, float value) = 0;
  // The slider on the other side of the body that "r-l"/"l-r" copy slider `slider` onto; -1
  // when it has none (only sided categories have one).
  virtual int get_mirror_slider(int slider);
  // The same, addressed by a target name as a settings-file line writes it.
  virtual void morph(const std::string& name, float value) = 0;
  // Writes the category's lines of the settings file.
  virtual void save_morph(text_stream_interface& stream);
  // Index of a named parameter of the category; -1 when it has none by that name.
  virtual int get_parameter(const std::string& key);

  virtual ~top_targets_base() = default;
};
