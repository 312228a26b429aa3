/*
 * Finds or appends the ethnic named by the text before the next '-' and hands it the rest. Only
 * sets with a value above 0 are applied, so the universal and neutral markers (-1, -2) are skipped
 * here.
 */
#include "targets/ethnics_target_class.h"

bool ethnics_target_class::regist(const std::string& file, size_t p) {
  const size_t dash = p <= file.size() ? file.find('-', p) : std::string::npos;
  if (dash == std::string::npos) return true;
  const std::string ethnic = file.substr(p, dash - p);
  for (ethnic_target_class& e : ethnics)
    if (e.name == ethnic) return e.regist(file, dash + 1);
  ethnics.emplace_back(ethnic, 0.0f);
  return ethnics.back().regist(file, dash + 1);
}

void ethnics_target_class::morph() {
  for (ethnic_target_class& e : ethnics)
    if (e.value > 0) e.morph();
}

void ethnics_target_class::reset() {
  for (ethnic_target_class& e : ethnics) e.reset();
}

void ethnics_target_class::clear() {
  for (ethnic_target_class& e : ethnics) e.clear();
  ethnics.clear();
}
