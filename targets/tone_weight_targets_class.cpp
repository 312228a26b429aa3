/*
 * Routes a file to one of the shape-variant sets, which are built from ex_params on the first
 * registration. All the sets are scaled together by a single layer weight.
 */
#include "targets/tone_weight_targets_class.h"

#include "targets/name_match.h"

bool tone_weight_targets_class::regist(const std::string& file, size_t p) {
  if (parts.empty())
    for (const extend_part_parameters& record : ex_params) parts.emplace_back(record);
  extend_parts_target_class* found = nullptr;
  // "head-age" is matched first so that it wins over a set whose name is a prefix of it, such as
  // "head".
  for (extend_parts_target_class& part : parts)
    if (part.name == "head-age" && stands_at(file, p, part.name)) found = &part;
  if (found == nullptr)
    for (extend_parts_target_class& part : parts)
      if (stands_at(file, p, part.name)) {
        found = &part;
        break;
      }
  // A file that matches no set is reported as a failure (true).
  if (found == nullptr) return true;
  size_t q = p + found->name.size();
  // The set receives the position after its own name and an optional '-'.
  if (q < file.size() && file[q] == '-') ++q;
  return found->regist(file, q);
}

void tone_weight_targets_class::morph(float w) {
  for (extend_parts_target_class& part : parts) part.morph(w);
}

void tone_weight_targets_class::clear() {
  for (extend_parts_target_class& part : parts) part.clear();
  parts.clear();
}
