// Categories 5 and 6, the Opt.Head and Opt.Body tabs: the free one-way targets of the
// additions folder, grouped by the word before the first '-' of their file names.
#pragma once

#include <map>
#include <string>

#include "targets/targets_class.h"
#include "targets/top_targets_base.h"

class top_additional_class : public top_targets_base {
 public:
  std::map<std::string, targets_class> groups;  // byte order of the names
  int kind = 0;                                 // 0 head, 1 body

  explicit top_additional_class(int kind_) : kind(kind_) {}

  bool regist(const std::string& file, size_t pos) override;
  const char* get_menu(kelvo_interface& host) override;
  void reset() override;
  void clear() override;
  int get_slider_number() override;
  bool is_view_slider(int slider) override;
  const char* get_slider_title(kelvo_interface& host, int slider) override;
  float get_slider_value(int slider) override;
  void morph(int slider, float value) override;
  void morph(const std::string& name, float value) override;
  void save_morph(text_stream_interface& stream) override;

  // The selected group; null when `current` is not a position of the map.
  targets_class* group();
};
