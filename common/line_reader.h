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

// The stream adapter of the readers that parse lines: hands every line of the stream to
// `take` (a view valid during the call), until `next` ends the reading (the stream's end, a
// failed read, or a read that throws).
template <typename F>
void for_each_line(text_stream_interface& stream, F&& take) {
  line_reader lines(stream);
  std::string_view line;
  for (;;) {
    bool ok = false;
    try {
      ok = lines.next(line);
    } catch (...) {
      ok = false;
    }
    if (!ok) return;
    take(line);
  }
}

// The rest of a host stream as text that text_lines (common/text_lines.h) splits into the
// stream's lines again: each line followed by '\n' (the stream has already dropped the line
// ends it read). The pure readers' adapter to a stream.
std::string read_stream_text(text_stream_interface& stream);
