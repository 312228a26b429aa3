// Whole-file writes that never destroy the previous file: bytes go to a temporary file in
// the destination folder, which replaces the destination only when everything was written.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace kvh {

class atomic_file {
 public:
  // Opens a temporary file beside `destination`. `fail_after` (test hook): when not
  // negative, writing fails once that many bytes have been written.
  explicit atomic_file(std::filesystem::path destination, long long fail_after = -1);
  ~atomic_file();  // not committed: the temporary file is removed, the destination kept
  atomic_file(const atomic_file&) = delete;
  atomic_file& operator=(const atomic_file&) = delete;

  bool is_open() const { return file_ != nullptr; }
  bool failed() const { return failed_; }
  const std::string& error() const { return error_; }
  const std::filesystem::path& destination() const { return destination_; }

  bool write(const char* data, std::size_t size);
  bool write(const std::string& s) { return write(s.data(), s.size()); }

  // Closes the temporary file and puts it in place of the destination. False (with
  // error() set) when a write failed or the replacement did not succeed; the previous
  // destination file is then untouched.
  bool commit();

 private:
  void discard();

  std::filesystem::path destination_;
  std::filesystem::path temporary_;
  std::FILE* file_ = nullptr;
  long long fail_after_;
  long long written_ = 0;
  bool failed_ = false;
  bool done_ = false;
  std::string error_;
};

// Writes `content` to `destination` through an atomic_file. Empty string on success,
// otherwise a message naming the file.
std::string write_file_atomically(const std::filesystem::path& destination, const std::string& content);

}  // namespace kvh
