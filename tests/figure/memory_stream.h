// A text stream over lines held in memory, for feeding readers in tests.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "kelvo/host_interfaces.h"

// Serves held lines one per read_line in order and gathers everything written into one string.
class memory_stream : public text_stream_interface {
 public:
  explicit memory_stream(std::vector<std::string> lines_) : lines(std::move(lines_)) {}
  // Only counts references; Release never deletes the stream.
  int AddRef() override { return ++refs; }
  int Release() override { return --refs; }
  bool is_end() override { return next >= lines.size(); }
  bool read_line(char* buffer, int size) override {
    // The buffer must also hold the terminating zero, so a 5-character line needs size 6. On
    // failure next stays put and the same line remains pending.
    if (next >= lines.size() || lines[next].size() >= static_cast<size_t>(size)) return false;
    std::memcpy(buffer, lines[next].data(), lines[next].size());
    buffer[lines[next].size()] = 0;
    ++next;
    return true;
  }
  // Rewinding replays the lines from the first but keeps what was written.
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

  std::vector<std::string> lines;
  size_t next = 0;
  int refs = 1;
  std::string written;
};
