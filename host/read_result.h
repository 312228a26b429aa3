// How a reader of the host's own files ended: read, or stopped with a reason and the line it
// stopped at. Surface, pose, layout and string table files report through it; bad input
// never throws.
#pragma once

#include <string>
#include <utility>

namespace kvh {

struct read_result {
  std::string error;  // why the reading stopped; empty when the text was read
  int line = 0;       // 1-based line the reading stopped at; 0 when no one line is to blame

  bool ok() const { return error.empty(); }
  // The reason as messages give it: "line N: <error>", or the error alone.
  std::string message() const { return line > 0 ? "line " + std::to_string(line) + ": " + error : error; }
  // The reason after the document's name and line: "<source>:N: <error>" or "<source>: <error>".
  std::string located(const std::string& source) const {
    return source + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + error;
  }
  static read_result failed(std::string error, int line = 0) { return {std::move(error), line}; }
};

// What a reader made of a text, and how the reading ended; the value means something only
// when the reading ended ok.
template <typename T>
struct parsed {
  T value{};
  read_result result;
};

}  // namespace kvh
