// Line-oriented text streams on real files, as the host hands them to the plug-in.
// Reading strips "\r\n" and "\n" and never cuts a line; writing goes through an atomic_file (see atomic_file.h).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "atomic_file.h"
#include "kelvo/host_interfaces.h"
#include "ref_counted.h"

namespace kvh {

// Called with a message when a written stream could not complete its file.
using stream_report = std::function<void(const std::string&)>;

class file_text_stream final : public ref_counted<text_stream_interface> {
 public:
  // Reading: the whole file is read at once, without a leading UTF-8 byte-order mark. Null
  // when it cannot be opened.
  static file_text_stream* open_for_reading(const std::filesystem::path& path);  // (+1)
  // Reading text already in memory, as if it were a file's content.
  static file_text_stream* from_text(std::string content);  // (+1)
  // Writing: null when no temporary file can be made in the destination folder.
  // `fail_after` >= 0 makes writes fail after that many bytes (test hook).
  static file_text_stream* open_for_writing(const std::filesystem::path& path, long long fail_after = -1,
                                            stream_report report = {});  // (+1)

  bool is_end() override;
  // Copies the next line without its line end, NUL bytes included, and a NUL after it. A
  // line of size characters or more is not cut: the call fails and the line stays next, so
  // the reader can ask again with a larger buffer. False at the end or on a write stream.
  bool read_line(char* buffer, int size) override;
  void rewind() override;
  text_stream_interface& write(const char* text) override;
  text_stream_interface& end_line() override;
  bool failed() override;

  bool is_reading() const { return !out_; }

 private:
  file_text_stream() = default;
  ~file_text_stream() override;  // a written stream completes its file here

  // Reading: the file's bytes, and where the next line starts in them; the lines are found
  // as they are read, in place.
  std::string content_;
  std::size_t next_ = 0;
  std::unique_ptr<atomic_file> out_;
  bool write_failed_ = false;
  stream_report report_;
};

// Splits text into lines, dropping "\n" or "\r\n" at each line end. A final line without
// a line end counts; a file ending in a line end has no empty last line.
std::vector<std::string> split_lines(const std::string& text);

// Reads a whole file; false when it cannot be opened or read.
bool read_file(const std::filesystem::path& path, std::string& content);

}  // namespace kvh
