// Reading a host text stream line by line, each line whole however long it is, with any NUL
// bytes it holds kept in it (so that a reader's field rules see them and refuse the field).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class text_stream_interface;

class line_reader {
 public:
  explicit line_reader(text_stream_interface& stream) : stream_(stream) {}
  // The next line without its line end; false at the end of the stream or when it fails.
  bool next(std::string& line);
  // The same, as a view of the reader's own buffer: valid until the next call, and no copy.
  bool next(std::string_view& line);
  // 1-based number of the line `next` gave last; 0 before the first.
  int number() const { return number_; }

 private:
  text_stream_interface& stream_;
  std::vector<char> buffer_;
  std::size_t written_ = 0;  // how much of the buffer the last read may have changed
  std::size_t offered_ = 0;  // how much of the buffer the next read is offered
  int number_ = 0;
};

// The stream adapter of the readers that parse text: every line of the stream, each followed
// by '\n', until `next` ends the reading (the stream's end, a failed read, or a read that
// throws). The lines are the stream's own, so a parser that splits the text at '\n' meets
// them exactly as a line_reader would.
std::string read_lines(text_stream_interface& stream);
