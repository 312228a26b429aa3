// Small text tests that target file names and settings-file names are read with.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

// Whether `word` stands in `text` at `pos` (a prefix test; a position past the end never matches
// a non-empty word).
inline bool stands_at(const std::string& text, size_t pos, const char* word) {
  const size_t n = std::strlen(word);
  return pos <= text.size() && text.compare(pos, n, word) == 0 && text.size() - pos >= n;
}
inline bool stands_at(const std::string& text, size_t pos, const std::string& word) {
  return pos <= text.size() && text.size() - pos >= word.size() && text.compare(pos, word.size(), word) == 0;
}

// Whether `word` stands at `pos` and is the whole rest of `text` but for a ".target" extension:
// the exact name a settings-file line was written for.
bool names_exactly(const std::string& text, size_t pos, const std::string& word);

// Body part a file name belongs to, from `pos` on: 2 hands and feet, 0 head, 1 anything else.
int get_body_position(const std::string& name, size_t pos);

// End of the first word of a file name from `pos`: its first '-' from there, else its first
// '_'; npos when it has neither.
size_t first_word_end(const std::string& name, size_t pos);

// Side prefix at `pos`: 1 for "r-", 2 for "l-", 0 for none.
int get_side_header(const std::string& name, size_t pos);

// The file name's part from `pos` to the end without a trailing ".target" (7 characters),
// empty when nothing is left.
std::string strip_target_extension(const std::string& file, size_t pos);
