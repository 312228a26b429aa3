// One side (none, right or left) of a detail region: six two-way moves and the one-way
// variants (eight standard ones and those the scan appends).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "targets/dual_target_class.h"

class detail_side_targets_class {
 public:
  static constexpr int dual_count = 6;
  static constexpr int standard_variants = 8;

  std::array<dual_target_class, dual_count> duals;
  std::vector<target_class> variants;

  detail_side_targets_class();

  // The move part of a file name at `p`.
  bool regist(const std::string& file, size_t p);
  // The variant appended for a move outside the table, by its name; null when there is none.
  target_class* appended_variant(const std::string& name);
  int variant_count() const { return static_cast<int>(variants.size()); }
  // Value of move k: a dual's signed value, or a variant's weight; 0 past the end.
  float get_value(int k) const;
  // Reads the files of move k; true when they hold at least one record.
  bool is_view(int k);
  void morph(int k, float v);
  // The move of this side that mirrors move k of `other`: the same move, except that an
  // appended variant mirrors onto the variant of the same name; -1 when this side has none.
  int mirror_move(const detail_side_targets_class& other, int k) const;
  // A settings-file name whose move part starts at `p`: the target `regist` bound that move
  // part to takes v (a dual's negative target -v).
  void morph(const std::string& name, size_t p, float v);
  void save_morph(text_stream_interface& stream) const;
  void reset();
  // Drops every binding; variants appended by the scan are dropped too.
  void clear();
};
