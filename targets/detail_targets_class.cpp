/*
 * Maps slider i to side i % 3 and move i / 3 of the region, and back. The left trans horizontal is
 * stored with the opposite sign to its slider, so reading and setting negate it there. With
 * side_sync on, a right or left slider also moves the other side's mirrored move; 3 - side swaps 1
 * and 2.
 */
#include "targets/detail_targets_class.h"

#include <algorithm>

#include "neutral/number_text.h"
#include "targets/figure_session.h"
#include "targets/name_tables.h"
#include "targets/translate.h"

namespace {
// Slider numbers 3 * 4 + 2 and 3 * 4 + 1.
constexpr int left_trans_horizontal = 14;   // move 4, left side
constexpr int right_trans_horizontal = 13;  // move 4, right side
}  // namespace

detail_targets_class::detail_targets_class(std::string name_) : sides(3), name(std::move(name_)) {}

bool detail_targets_class::regist(const std::string& file, size_t p, int side) {
  if (side < 0 || side > 2) return true;
  return sides[side].regist(file, move_part(p));
}

int detail_targets_class::get_size() const {
  int most = 0;
  for (const detail_side_targets_class& s : sides) most = std::max(most, s.variant_count());
  // Every side gets as many slots as the widest side; moves past a side's variants read 0 and are
  // not shown. Example: six duals and at most ten variants give 3 * 16 = 48.
  return 3 * (detail_side_targets_class::dual_count + most);
}

bool detail_targets_class::is_view(int i) { return i >= 0 && sides[i % 3].is_view(i / 3); }

const char* detail_targets_class::get_slider_title(kelvo_interface& host, int i) {
  title.clear();
  if (i < 0) return title.c_str();
  const int side = i % 3;
  const int move = i / 3;
  if (side == 1) title += translate(host, "r-");
  if (side == 2) title += translate(host, "l-");
  title += translate(host, move < static_cast<int>(detail_slider_titles.size()) ? detail_slider_titles[move] : "");
  return title.c_str();
}

float detail_targets_class::get_slider_value(int i) const {
  if (i < 0) return 0;
  const float v = sides[i % 3].get_value(i / 3);
  return i == left_trans_horizontal ? without_minus_zero(-v) : v;
}

void detail_targets_class::morph(int i, float v) {
  if (i < 0) return;
  const int side = i % 3;
  const int move = i / 3;
  sides[side].morph(move, i == left_trans_horizontal ? -v : v);
  if (current_session().side_sync && side != 0) {
    detail_side_targets_class& other = sides[3 - side];
    // Example: right trans horizontal (13) at 0.3 stores 0.3 on the right and -0.3 on the left,
    // which slider 14 shows as 0.3. A -1 from mirror_move makes this morph do nothing.
    other.morph(other.mirror_move(sides[side], move), i == right_trans_horizontal ? -v : v);
  }
}

int detail_targets_class::mirror_slider(int i) const {
  const int side = i % 3;
  if (i < 0 || side == 0) return -1;
  const detail_side_targets_class& other = sides[3 - side];
  const int move = other.mirror_move(sides[side], i / 3);
  // Example: 13 gives 14 for a standard move.
  return move < 0 ? -1 : 3 * move + (3 - side);
}

void detail_targets_class::morph(const std::string& text, size_t p, int side, float v) {
  if (side < 0 || side > 2) return;
  sides[side].morph(text, move_part(p), v);
}

void detail_targets_class::save_morph(text_stream_interface& stream) const {
  for (const detail_side_targets_class& s : sides) s.save_morph(stream);
}

void detail_targets_class::reset() {
  for (detail_side_targets_class& s : sides) s.reset();
}

void detail_targets_class::clear() {
  for (detail_side_targets_class& s : sides) s.clear();
}
