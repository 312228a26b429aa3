// One body region of the detail or micro categories: three sides, each with its moves, and
// the slider numbering i = 3 * move + side.
#pragma once

#include <string>
#include <vector>

#include "targets/detail_side_targets_class.h"

class detail_targets_class {
 public:
  std::vector<detail_side_targets_class> sides;  // 0 no side, 1 right, 2 left
  std::string name;
  std::string title;  // slider caption buffer

  explicit detail_targets_class(std::string name_);

  // `p` is where the region name starts; the move part follows the name and one separator.
  bool regist(const std::string& file, size_t p, int side);
  // Where the move part starts in a file or settings-file name whose region name starts at
  // `p`: after the name and one character, whatever it is (the name may only begin a word).
  size_t move_part(size_t p) const { return p + name.size() + 1; }
  // Number of sliders: three per move, as many moves as the side with the most variants has.
  int get_size() const;
  bool is_view(int i);
  const char* get_slider_title(kelvo_interface& host, int i);
  float get_slider_value(int i) const;
  // Slider i to v; with symmetry on, the other side's same move follows (the left trans
  // horizontal keeps the opposite sign to its slider; an appended variant moves the other
  // side's variant of the same name, if it has one).
  void morph(int i, float v);
  // The other side's slider for the same move (an appended variant: the other side's variant
  // of the same name); -1 for a middle slider or when the other side has no such variant.
  int mirror_slider(int i) const;
  // A settings-file name whose region name starts at `p`, read as `regist` read its file.
  void morph(const std::string& name, size_t p, int side, float v);
  void save_morph(text_stream_interface& stream) const;
  void reset();
  void clear();
};
