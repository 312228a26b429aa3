// The lines of a text held in memory, split the way the host's text streams split a file:
// at '\n', a '\r' before it dropped, a last line without a line end counted when it is not
// empty, a byte order mark at the start dropped; NUL bytes stay in their line. The pure
// readers take their text through it (`read_stream_text` in common/line_reader.h is their
// adapter to a host stream).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class text_lines {
 public:
  // A UTF-8 byte order mark at the start is no part of the first line, as with the streams.
  explicit text_lines(std::string_view text) : text_(text) {
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") at_ = 3;
  }
  // The next line without its line end; false after the last. The view is into the text.
  bool next(std::string_view& line) {
    if (at_ >= text_.size()) return false;
    const std::size_t end = text_.find('\n', at_);
    const std::size_t stop = end == std::string_view::npos ? text_.size() : end;
    std::size_t length = stop - at_;
    if (length > 0 && text_[stop - 1] == '\r') --length;
    line = text_.substr(at_, length);
    at_ = end == std::string_view::npos ? text_.size() : end + 1;
    ++number_;
    return true;
  }
  bool next(std::string& line) {
    std::string_view view;
    if (!next(view)) return false;
    line.assign(view.data(), view.size());
    return true;
  }
  // 1-based number of the line `next` gave last; 0 before the first.
  int number() const { return number_; }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  int number_ = 0;
};
