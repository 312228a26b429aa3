/*
 * Splits a command line into words and reads numbers and key codes from them; parse_int goes
 * through parse_number, which goes through the shared float reader.
 */
#include "app/session/session_words.h"

#include <charconv>
#include <climits>

#include "neutral/number_text.h"

bool parse_number(const std::string& text, double& value) {
  float v = 0;
  if (!parse_float_field(text.data(), text.data() + text.size(), v)) return false;
  value = v;
  return true;
}

bool parse_key_code(const std::string& text, int& key) {
  // The prefix must be followed by something: "0x" alone falls to the decimal reader.
  if (text.size() > 2 && text.compare(0, 2, "0x") == 0) {
    // Key codes are also written the way the host's tables give them, in hexadecimal.
    int v = 0;
    const char* last = text.data() + text.size();
    const auto r = std::from_chars(text.data() + 2, last, v, 16);
    if (r.ec != std::errc() || r.ptr != last || v < 0) return false;
    key = v;
    return true;
  }
  return parse_int_field(text.data(), text.data() + text.size(), key);
}

bool parse_int(const std::string& text, int& value) {
  double v = 0;
  // The exclusive bounds leave room for truncation toward zero, so every accepted value lands in
  // int range; "-3.9" gives -3.
  if (!parse_number(text, v) || v <= INT_MIN - 1.0 || v >= INT_MAX + 1.0) return false;
  value = static_cast<int>(v);
  return true;
}

std::vector<std::string> split_words(const std::string& line, std::string& error) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false, in_word = false;
  for (char c : line) {
    if (quoted) {
      if (c == '"')
        quoted = false;
      else
        word += c;
      continue;
    }
    // An unquoted '#' ends the line; inside quotes it is kept as text.
    if (c == '#') break;
    if (c == '"') {
      // A quote starts or continues a word, so a"b c"d is the one word "ab cd", and "" alone is an
      // empty word.
      quoted = in_word = true;
    } else if (c == ' ' || c == '\t' || c == '\r') {
      if (in_word) words.push_back(word), word.clear(), in_word = false;
    } else {
      word += c, in_word = true;
    }
  }
  if (quoted) error = "a closing '\"'";
  if (in_word) words.push_back(word);
  return words;
}
