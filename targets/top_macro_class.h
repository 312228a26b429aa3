// Category 0, the macro model: the universal, neutral and ethnic sets that gender, age,
// muscle, weight, height and the ethnic mix blend; its tab lists the ethnic groups.
#pragma once

#include <string>
#include <vector>

#include "targets/ethnics_target_class.h"
#include "targets/top_targets_base.h"

class top_macro_class : public top_targets_base {
 public:
  std::vector<ethnics_target_class> groups;  // one per ETHNIC entry
  ethnic_target_class universal{"universal", ethnic_target_class::universal_value};
  ethnic_target_class neutral{"neutral", ethnic_target_class::neutral_value};
  std::string text;  // slider title buffer

  top_macro_class();

  bool regist(const std::string& file, size_t pos) override;
  // Every group from the first, so that item k is group k; empty when no group holds an ethnic.
  const char* get_menu(kelvo_interface& host) override;
  void reset() override;
  void clear() override;
  int get_slider_number() override;
  // Reads the ethnic's files; shown when at least one of them gave records.
  bool is_view_slider(int slider) override;
  const char* get_slider_title(kelvo_interface& host, int slider) override;
  float get_slider_value(int slider) override;
  void morph_by_parameters(int parameter) override;
  // An ethnic slider: takes its rise from the neutral share and re-applies the neutral set.
  void morph(int slider, float value) override;
  // A settings-file line: "neutral" sets the neutral share; otherwise group + ethnic name.
  void morph(const std::string& name, float value) override;
  void save_morph(text_stream_interface& stream) override;

  void save_ethnic(text_stream_interface& stream);
  void write_(text_stream_interface& stream, const char* key, float value);

  // The ethnic of the current group at `slider`; null when there is none.
  ethnic_target_class* ethnic_at(int slider);
  // The ethnic a settings-file name stands for; null when there is none.
  ethnic_target_class* find_ethnic(const std::string& name);
};
