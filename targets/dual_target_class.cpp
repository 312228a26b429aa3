#include "targets/dual_target_class.h"

#include "targets/name_match.h"
#include "targets/name_tables.h"

bool dual_target_class::regist(const std::string& file, size_t p) {
  for (size_t i = 0; i < dual_words.size(); ++i) {
    if (!stands_at(file, p, dual_words[i])) continue;
    target_class& t = i >= 4 ? first : second;
    t.name = dual_words[i];
    return t.regist(file);  // unread, weight 0, bound to the new file
  }
  return true;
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
