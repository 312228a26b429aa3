#include "app/session/session_runner.h"

#include <charconv>
#include <climits>
#include <filesystem>
#include <iostream>

#include "neutral/number_text.h"

session_runner::session_runner(host_session& s, runner_options o, std::ostream& os)
    : session(s), options(std::move(o)), out(os) {}

bool parse_number(const std::string& text, double& value) {
  float v = 0;
  if (!parse_float_field(text.data(), text.data() + text.size(), v)) return false;
  value = v;
  return true;
}

bool parse_key_code(const std::string& text, int& key) {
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
    if (c == '#') break;
    if (c == '"') {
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

std::string session_runner::resolve(const std::string& path) const {
  std::filesystem::path p(path);
  if (p.is_absolute() || options.out_folder.empty()) return p.string();
  return (std::filesystem::path(options.out_folder) / p).string();
}

void session_runner::print_new_messages() {
  const auto& log = session.host().log();
  for (; printed_log < log.size(); ++printed_log) out << "  " << kvh::format_entry(log[printed_log]) << "\n";
  out.flush();
}

std::string session_runner::execute(const std::string& line) {
  std::string error;
  const std::vector<std::string> words = split_words(line, error);
  if (!error.empty()) return "expected " + error;
  if (words.empty()) return "";
  const auto& table = commands();
  const auto it = table.find(words[0]);
  if (it == table.end()) {
    std::string names;
    for (const auto& c : table) names += (names.empty() ? "" : ", ") + c.first;
    return "unknown command '" + words[0] + "'; expected one of: " + names;
  }
  const std::vector<std::string> args(words.begin() + 1, words.end());
  if (args.size() < it->second.min_args || args.size() > it->second.max_args)
    return "expected: " + it->second.usage;
  std::string result = it->second.run(*this, args);
  print_new_messages();
  return result;
}

std::string session_runner::run(std::istream& in, bool interactive) {
  std::string line;
  size_t number = 0;
  if (interactive) out << "> " << std::flush;
  while (std::getline(in, line)) {
    ++number;
    std::string trimmed = line;
    while (!trimmed.empty() && (trimmed.back() == '\r' || trimmed.back() == ' ')) trimmed.pop_back();
    if (!interactive && !trimmed.empty() && trimmed[0] != '#') out << "[" << number << "] " << trimmed << "\n";
    const std::string problem = execute(trimmed);
    if (!problem.empty()) {
      const std::string where = "line " + std::to_string(number) + ": " + problem;
      if (!interactive) return where;
      out << where << "\n";
    }
    if (trimmed == "quit") break;
    if (interactive) out << "> " << std::flush;
  }
  return "";
}
