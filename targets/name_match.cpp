/*
 * Implements the file-name tests: prefix and exact-name checks, a body-part guess by substring
 * search, side prefixes and extension cutting. All of them work from a start position so that a
 * folder prefix can be skipped.
 */
#include "targets/name_match.h"

namespace {
const char* const head_words[] = {"ear",     "eye",     "head", "jaw", "mouth",   "nose",   "cheek", "lid",
                                  "orbital", "lip",     "maxilla", "brow", "nostril", "chin", "temple"};
const char target_extension[] = ".target";
}  // namespace

bool names_exactly(const std::string& text, size_t pos, const std::string& word) {
  if (!stands_at(text, pos, word)) return false;
  const size_t end = pos + word.size();
  // Example: "nose" is exact in "nose.target" but not in "nose-tip.target".
  return end == text.size() || text.compare(end, std::string::npos, target_extension) == 0;
}

int get_body_position(const std::string& name, size_t pos) {
  // Hands and feet are tested first, so a name holding both "hand" and a head word still gives 2.
  if (name.find("hand", pos) != std::string::npos || name.find("foot", pos) != std::string::npos) return 2;
  for (const char* w : head_words)
    if (name.find(w, pos) != std::string::npos) return 0;
  return 1;
}

size_t first_word_end(const std::string& name, size_t pos) {
  const size_t dash = name.find('-', pos);
  // A dash wins over an earlier underscore: "a_b-c" from 0 gives 3.
  return dash != std::string::npos ? dash : name.find('_', pos);
}

int get_side_header(const std::string& name, size_t pos) {
  if (stands_at(name, pos, "r-")) return 1;
  if (stands_at(name, pos, "l-")) return 2;
  return 0;
}

std::string strip_target_extension(const std::string& file, size_t pos) {
  // sizeof counts the terminating null, so ext is 7.
  const size_t ext = sizeof target_extension - 1;
  if (pos >= file.size() || file.size() - pos <= ext) return std::string();
  return file.substr(pos, file.size() - pos - ext);
}
