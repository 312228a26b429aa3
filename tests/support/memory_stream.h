// A line stream over text held in memory, for feeding readers and catching what writers write
// in tests, benchmarks and fuzz drivers. Reading strips "\n" and "\r\n" like the host and never
// cuts a line: one that does not fit the reader's buffer fails and stays next, as the host's.
//
// Two ways to hold one: on the stack, from lines (`memory_stream s({"a", "b"})`; the test owns
// it and releases do not delete it), or from the heap as the host hands streams out
// (`reading(text)`, `writing(path)`; deleted on the last release, and a writing stream with a
// path writes its file then).
#pragma once

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "kelvo/host_interfaces.h"

class memory_stream final : public text_stream_interface {
 public:
  explicit memory_stream(std::vector<std::string> lines_) : lines(std::move(lines_)) {}
  ~memory_stream() override = default;

  static memory_stream* reading(const std::string& text) {
    auto* s = new memory_stream(split(text));
    s->owned_ = true;
    return s;
  }
  static memory_stream* writing(std::string path = {}) {
    auto* s = new memory_stream({});
    s->owned_ = true;
    s->writing_ = true;
    s->path_ = std::move(path);
    return s;
  }

  int AddRef() override { return ++refs; }
  int Release() override {
    const int left = --refs;
    if (left == 0 && owned_) {
      if (writing_ && !path_.empty()) std::ofstream(path_, std::ios::binary) << written;
      delete this;
    }
    return left;
  }
  bool is_end() override { return writing_ || next >= lines.size(); }
  bool read_line(char* buffer, int size) override {
    if (is_end() || size <= 0) return false;
    const std::string& l = lines[next];
    if (l.size() >= static_cast<size_t>(size)) return false;
    ++next;
    l.copy(buffer, l.size());
    buffer[l.size()] = '\0';
    return true;
  }
  void rewind() override { next = 0; }
  text_stream_interface& write(const char* text) override {
    written += text;
    return *this;
  }
  text_stream_interface& end_line() override {
    written += "\n";
    return *this;
  }
  bool failed() override { return false; }

  // What was written.
  const std::string& text() const { return written; }

  std::vector<std::string> lines;  // the lines to read
  size_t next = 0;                 // the next line to read
  int refs = 1;
  std::string written;

 private:
  // Lines as the host's file streams give them: split at '\n', a '\r' before it and a byte
  // order mark at the start dropped.
  static std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> out;
    size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      out.push_back(std::move(line));
      start = end + 1;
    }
    return out;
  }

  bool owned_ = false;
  bool writing_ = false;
  std::string path_;
};
