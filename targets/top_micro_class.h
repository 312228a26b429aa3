// Categories 2 to 4, the Head, Body and Limbs tabs: the fine regions of the microdetails
// folder, found by the exact region name before the move part (files of an unknown region
// in a region appended under their first word).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "targets/detail_targets_class.h"
#include "targets/top_targets_base.h"

class top_micro_class : public top_targets_base {
 public:
  std::vector<detail_targets_class> regions;
  int region_count = 0;
  int kind = 0;  // 0 head, 1 body, 2 hands and feet

  template <size_t N>
  top_micro_class(const std::array<const char*, N>& names, int kind_)
      : region_count(static_cast<int>(N)), kind(kind_) {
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
  void morph(int slider, float value) override;
  int get_mirror_slider(int slider) override;
  void morph(const std::string& name, float value) override;
  void save_morph(text_stream_interface& stream) override;

  // The region key at `p`: the text up to the first "-trans", else "-scale", else '_'.
  static std::string region_key(const std::string& name, size_t p);
  // The name of the region appended for a key that names no region: the first word at `p`
  // (empty when there is no '-' or '_').
  static std::string first_word(const std::string& name, size_t p);
  // The region of a file name, or of a settings-file name, whose region part starts at `p`:
  // the region its key names, else the region appended under its first word; null when
  // there is none yet.
  detail_targets_class* find_region(const std::string& name, size_t p);
  detail_targets_class* region();
};
