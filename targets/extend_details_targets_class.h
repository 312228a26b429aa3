// The targets of the details folder that follow the extended parameters: genitals, face
// angle, and the neutral, female and male trees with their shape-variant sets; also the
// "Tool" sliders' titles, spans and settings-file lines.
#pragma once

#include <string>
#include <vector>

#include "targets/ethnic_target_class.h"
#include "targets/facial_angle_target_class.h"
#include "targets/genitals_target_class.h"

class extend_details_targets_class {
 public:
  std::vector<ethnic_target_class> neutrals;  // the one neutral set
  genitals_target_class genitals;
  facial_angle_target_class facial;
  gender_target_class female{"female"};
  gender_target_class male{"male"};
  std::string text;  // caption buffer

  extend_details_targets_class();

  // False when the file is one of these trees' and was placed; true otherwise (the detail
  // category then offers it to its regions).
  bool regist(const std::string& file, size_t p);
  const char* get_slider_title(kelvo_interface& host, int i);
  vec3 get_slider_span(int i) const;
  // Reads the files of all these targets; the Tool sliders are always shown, since the
  // parameters also drive the shape variants of the macro model.
  bool is_view_slider();
  int get_parameter(const std::string& key) const;
  // Re-applies after parameter i changed (-1: everything).
  void morph(int i);
  void morph_by_parameter();
  void reset();
  void clear();
  void save_parameter(text_stream_interface& stream);
  void write_(text_stream_interface& stream, const char* key, float value);

  template <class F>
  void for_each_target(F&& f) {
    for (target_class& t : genitals.targets) f(t);
    for (target_class& t : facial.targets) f(t);
    for (ethnic_target_class& e : neutrals) e.for_each_target(f);
    female.for_each_target(f);
    male.for_each_target(f);
  }
};
