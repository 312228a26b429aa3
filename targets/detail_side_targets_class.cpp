#include "targets/detail_side_targets_class.h"

#include "targets/name_match.h"
#include "targets/name_tables.h"

detail_side_targets_class::detail_side_targets_class() {
  for (int i = 0; i < dual_count; ++i) duals[i].name = std_moves[i];
  for (int i = dual_count; i < static_cast<int>(std_moves.size()); ++i) variants.emplace_back(std_moves[i]);
}

bool detail_side_targets_class::regist(const std::string& file, size_t p) {
  for (size_t i = 0; i < std_moves.size(); ++i) {
    const char* word = std_moves[i];
    if (!stands_at(file, p, word)) continue;
    const size_t q = p + std::strlen(word) + 1;
    if (i < 3) return duals[i].regist(file, q);
    if (i < 6) {
      int dual = -1;
      if (stands_at(file, q, "down") || stands_at(file, q, "up"))
        dual = 3;
      else if (stands_at(file, q, "in") || stands_at(file, q, "out"))
        dual = 4;
      else if (stands_at(file, q, "backward") || stands_at(file, q, "forward"))
        dual = 5;
      if (dual >= 0) return duals[dual].regist(file, q);
      break;  // an unknown direction: a variant of its own
    }
    return variants[i - dual_count].regist(file);
  }
  // A move outside the table: a variant named by the move part, found again by that name.
  const std::string name = strip_target_extension(file, p);
  for (size_t i = standard_variants; i < variants.size(); ++i)
    if (variants[i].name == name) return variants[i].regist(file);
  variants.emplace_back(name);
  return variants.back().regist(file);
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
  if (p >= name.size() || (name[p] != '-' && name[p] != '_')) return;
  for (size_t j = 0; j < detail_strs.size(); ++j)
    if (stands_at(name, p + 1, detail_strs[j])) duals[j / 2].morph(j % 2 == 1 ? v : -v);
  // The variant named exactly; otherwise the first whose name stands there, as registration
  // took it.
  for (target_class& t : variants)
    if (names_exactly(name, p + 1, t.name)) {
      t.morph(v);
      return;
    }
  for (target_class& t : variants)
    if (!t.name.empty() && stands_at(name, p + 1, t.name)) {
      t.morph(v);
      return;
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
