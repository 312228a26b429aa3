#include "targets/detail_side_targets_class.h"

#include "targets/name_match.h"
#include "targets/name_tables.h"

detail_side_targets_class::detail_side_targets_class() {
  for (int i = 0; i < dual_count; ++i) duals[i].name = std_moves[i];
  for (int i = dual_count; i < static_cast<int>(std_moves.size()); ++i) variants.emplace_back(std_moves[i]);
}

namespace {
// The move a move part at `p` names: an index of `std_moves` (the shifts 3 to 5 told apart
// by their direction word), with `q` set to where the text after the move word and one
// separator starts; -1 for a move outside the table, which is a variant of its own.
int move_at(const std::string& file, size_t p, size_t& q) {
  for (size_t i = 0; i < std_moves.size(); ++i) {
    const char* word = std_moves[i];
    if (!stands_at(file, p, word)) continue;
    q = p + std::strlen(word) + 1;
    if (i < 3 || i >= detail_side_targets_class::dual_count) return static_cast<int>(i);
    if (stands_at(file, q, "down") || stands_at(file, q, "up")) return 3;
    if (stands_at(file, q, "in") || stands_at(file, q, "out")) return 4;
    if (stands_at(file, q, "backward") || stands_at(file, q, "forward")) return 5;
    return -1;  // an unknown direction
  }
  return -1;
}
}  // namespace

target_class* detail_side_targets_class::appended_variant(const std::string& name) {
  for (size_t i = standard_variants; i < variants.size(); ++i)
    if (variants[i].name == name) return &variants[i];
  return nullptr;
}

bool detail_side_targets_class::regist(const std::string& file, size_t p) {
  size_t q = 0;
  const int move = move_at(file, p, q);
  if (move >= dual_count) return variants[move - dual_count].regist(file);
  if (move >= 0) return duals[move].regist(file, q);
  // A move outside the table: a variant named by the move part, found again by that name.
  const std::string name = strip_target_extension(file, p);
  target_class* t = appended_variant(name);
  if (t == nullptr) t = &variants.emplace_back(name);
  return t->regist(file);
}

float detail_side_targets_class::get_value(int k) const {
  if (k < 0) return 0;
  if (k < dual_count) return duals[k].get_value();
  const int v = k - dual_count;
  return v < variant_count() ? variants[v].value : 0.0f;
}

bool detail_side_targets_class::is_view(int k) {
  if (k < 0) return false;
  if (k < dual_count) {
    duals[k].load();
    return duals[k].size() > 0;
  }
  const int v = k - dual_count;
  return v < variant_count() && variants[v].load_has_records();
}

void detail_side_targets_class::morph(int k, float v) {
  if (k < 0) return;
  if (k < dual_count) {
    duals[k].morph(v);
    return;
  }
  if (k - dual_count < variant_count()) variants[k - dual_count].morph(v);
}

int detail_side_targets_class::mirror_move(const detail_side_targets_class& other, int k) const {
  const int v = k - dual_count;
  if (v < standard_variants) return k;
  if (v >= other.variant_count()) return -1;
  for (int i = standard_variants; i < variant_count(); ++i)
    if (variants[i].name == other.variants[v].name) return dual_count + i;
  return -1;
}

void detail_side_targets_class::morph(const std::string& name, size_t p, float v) {
  size_t q = 0;
  const int move = move_at(name, p, q);
  if (move >= dual_count) {
    variants[move - dual_count].morph(v);
  } else if (move >= 0) {
    duals[move].morph(name, q, v);
  } else if (target_class* t = appended_variant(strip_target_extension(name, p))) {
    t->morph(v);
  }
}

void detail_side_targets_class::save_morph(text_stream_interface& stream) const {
  for (const dual_target_class& d : duals) d.save_morph(stream);
  for (const target_class& t : variants) t.save_morph(stream);
}

void detail_side_targets_class::reset() {
  for (dual_target_class& d : duals) d.reset();
  for (target_class& t : variants) t.value = 0;
}

void detail_side_targets_class::clear() {
  for (dual_target_class& d : duals) d.clear();
  for (target_class& t : variants) t.clear();
  variants.resize(standard_variants);
}
