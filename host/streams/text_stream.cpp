#include "text_stream.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <utility>

namespace kvh {

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    std::size_t stop = end == std::string::npos ? text.size() : end;
    std::size_t len = stop - start;
    if (len > 0 && text[stop - 1] == '\r') --len;
    lines.emplace_back(text, start, len);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

bool read_file(const std::filesystem::path& path, std::string& content) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // A regular file is read in one piece into storage of its size; whatever is left then (the
  // file grew meanwhile, or it is a pipe or a device) through the stream buffer until it ends.
  content.clear();
  const std::uintmax_t size = std::filesystem::is_regular_file(path, ec) ? std::filesystem::file_size(path, ec) : 0;
  if (!ec && size > 0 && size < std::uintmax_t(std::numeric_limits<std::streamsize>::max())) {
    content.resize(static_cast<std::size_t>(size));
    in.read(&content[0], static_cast<std::streamsize>(size));
    if (in.bad()) return false;
    content.resize(static_cast<std::size_t>(in.gcount()));
    if (in.peek() == std::char_traits<char>::eof()) return !in.bad();
    in.clear();
  }
  std::ostringstream rest;
  rest << in.rdbuf();
  if (in.bad()) return false;
  content += rest.str();
  return true;
}

file_text_stream* file_text_stream::open_for_reading(const std::filesystem::path& path) {
  std::string content;
  if (!read_file(path, content)) return nullptr;
  return from_text(std::move(content));
}

file_text_stream* file_text_stream::from_text(std::string content) {
  // A UTF-8 byte-order mark is no part of the first line.
  static const char bom[] = "\xEF\xBB\xBF";
  if (content.compare(0, 3, bom) == 0) content.erase(0, 3);
  auto* s = new file_text_stream();
  s->content_ = std::move(content);
  return s;
}

file_text_stream* file_text_stream::open_for_writing(const std::filesystem::path& path, long long fail_after,
                                                     stream_report report) {
  auto out = std::make_unique<atomic_file>(path, fail_after);
  if (!out->is_open()) {
    if (report) report("text stream: " + out->error());
    return nullptr;
  }
  auto* s = new file_text_stream();
  s->out_ = std::move(out);
  s->report_ = std::move(report);
  return s;
}

file_text_stream::~file_text_stream() {
  if (!out_) return;
  if (!out_->commit() && report_)
    report_("text stream: " + out_->error() + "; the previous file is kept");
}

bool file_text_stream::is_end() { return out_ || next_ >= content_.size(); }

bool file_text_stream::read_line(char* buffer, int size) {
  if (out_ || buffer == nullptr || size <= 0 || next_ >= content_.size()) return false;
  // The lines as split_lines finds them: up to the next "\n", without a "\r" before it.
  const char* const first = content_.data() + next_;
  const std::size_t left = content_.size() - next_;
  const void* const nl = std::memchr(first, '\n', left);
  const std::size_t stop = nl != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nl) - first) : left;
  std::size_t length = stop;
  if (length > 0 && first[length - 1] == '\r') --length;
  // A line is never cut: one that does not fit stays next for a call with more room.
  if (length >= static_cast<std::size_t>(size)) return false;
  std::memcpy(buffer, first, length);
  buffer[length] = '\0';
  next_ += nl != nullptr ? stop + 1 : stop;
  return true;
}

void file_text_stream::rewind() { next_ = 0; }

text_stream_interface& file_text_stream::write(const char* text) {
  if (!out_) {
    write_failed_ = true;  // writing to a stream opened for reading
  } else if (text != nullptr) {
    out_->write(text, std::strlen(text));
  }
  return *this;
}

text_stream_interface& file_text_stream::end_line() {
  if (!out_) write_failed_ = true;
  else out_->write("\n", 1);
  return *this;
}

bool file_text_stream::failed() { return write_failed_ || (out_ && out_->failed()); }

}  // namespace kvh
