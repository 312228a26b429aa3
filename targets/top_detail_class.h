// Category 1, the Base tab: item 0 "Tool" shows the fourteen extended parameters, items 1 on
// the regions of the details folder (head, ear, eye, ...).
#pragma once

#include <string>
#include <vector>

#include "targets/detail_targets_class.h"
#include "targets/extend_details_targets_class.h"
#include "targets/top_targets_base.h"

class top_detail_class : public top_targets_base {
 public:
  static constexpr int tool_sliders = 14;

  std::vector<detail_targets_class> regions;
  int region_count = 0;
  extend_details_targets_class extend;

  template <size_t N>
  explicit top_detail_class(const std::array<const char*, N>& names) : region_count(static_cast<int>(N)) {
    for (const char* n : names) regions.emplace_back(n);
  }

  bool regist(const std::string& file, size_t pos) override;
  const char* get_menu(kelvo_interface& host) override;
  void reset() override;
  void clear() override;
  int get_slider_number() override;
  bool is_view_slider(int slider) override;
  const char* get_slider_title(kelvo_interface& host, int slider) override;
  vec3 get_slider_span(int slider) override;
  float get_slider_value(int slider) override;
  void morph_by_parameters(int parameter) override;
  void morph(int slider, float value) override;
  int get_mirror_slider(int slider) override;
  void morph(const std::string& name, float value) override;
  void save_morph(text_stream_interface& stream) override;
  int get_parameter(const std::string& key) override;

  bool tool_selected() const { return current == 0; }
  // The selected region; null with "Tool" or an item past the list.
  detail_targets_class* region();
};
