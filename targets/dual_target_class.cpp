#include "targets/dual_target_class.h"

#include "targets/name_match.h"
#include "targets/name_tables.h"

namespace {
// The direction word at `p`: an index of `dual_words`, words 4 to 7 for the first (negative)
// target, 0 to 3 for the second; -1 for none.
int direction_at(const std::string& file, size_t p) {
  for (size_t i = 0; i < dual_words.size(); ++i)
    if (stands_at(file, p, dual_words[i])) return static_cast<int>(i);
  return -1;
}
}  // namespace

bool dual_target_class::regist(const std::string& file, size_t p) {
  const int i = direction_at(file, p);
  if (i < 0) return true;
  target_class& t = i >= 4 ? first : second;
  t.name = dual_words[i];
  return t.regist(file);  // unread, weight 0, bound to the new file
}

void dual_target_class::morph(float v) {
  if (v < 0) {
    first.morph(-v);
    second.morph(0);
  } else {
    first.morph(0);
    second.morph(v);
  }
}

void dual_target_class::morph(const std::string& name, size_t p, float v) {
  const int i = direction_at(name, p);
  if (i >= 0) morph(i >= 4 ? -v : v);
}

bool dual_target_class::load() {
  const bool a = first.load();
  const bool b = second.load();
  return a || b;
}

void dual_target_class::save_morph(text_stream_interface& stream) const {
  first.save_morph(stream);
  second.save_morph(stream);
}

void dual_target_class::reset() {
  first.value = 0;
  second.value = 0;
}

void dual_target_class::clear() {
  first.clear();
  second.clear();
}
