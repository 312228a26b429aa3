#include "text_stream.h"

#include <cstring>
#include <fstream>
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
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) return false;
  content = buffer.str();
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
  s->lines_ = split_lines(content);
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

bool file_text_stream::is_end() { return out_ || next_ >= lines_.size(); }

bool file_text_stream::read_line(char* buffer, int size) {
  if (out_ || buffer == nullptr || size <= 0 || next_ >= lines_.size()) return false;
  const std::string& line = lines_[next_];
  // A line is never cut: one that does not fit stays next for a call with more room.
  if (line.size() >= static_cast<std::size_t>(size)) return false;
  ++next_;
  std::memcpy(buffer, line.data(), line.size());
  buffer[line.size()] = '\0';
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
