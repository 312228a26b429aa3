/*
 * Keeps targets in registration order and matches them by name, so a file naming an existing
 * target rebinds it instead of adding a new one. Accessors by position give 0, "" or false outside
 * the list.
 */
#include "targets/targets_class.h"

#include "targets/name_match.h"

bool targets_class::regist(const std::string& file, size_t pos) {
  const std::string name = strip_target_extension(file, pos);
  for (target_class& t : targets)
    if (t.name == name) return t.regist(file);
  targets.emplace_back(name);
  return targets.back().regist(file);
}

float targets_class::get_value(int i) const { return i >= 0 && i < size() ? targets[i].value : 0.0f; }

const char* targets_class::get_name(int i) const { return i >= 0 && i < size() ? targets[i].name.c_str() : ""; }

bool targets_class::is_view(int i) { return i >= 0 && i < size() && targets[i].load_has_records(); }

void targets_class::morph(int i, float value) {
  if (i >= 0 && i < size()) targets[i].morph(value);
}

void targets_class::morph(const std::string& name, size_t pos, float value) {
  for (target_class& t : targets)
    if (names_exactly(name, pos, t.name)) {
      t.morph(value);
      return;
    }
  for (target_class& t : targets)
    if (!t.name.empty() && stands_at(name, pos, t.name)) t.morph(value);
}

void targets_class::save_morph(text_stream_interface& stream) const {
  for (const target_class& t : targets) t.save_morph(stream);
}

void targets_class::clear() {
  for (target_class& t : targets) t.clear();
  targets.clear();
}
