// Whole-file writes that never destroy the previous file: bytes go to a temporary file in
// the destination's folder, which replaces the destination only when everything was written.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace kvh {

class atomic_file {
 public:
  // Opens a temporary file beside `destination` (beside the file a symlink leads to, so the
  // link stays and its target is replaced). Temporaries of the same destination left by a
  // writer that was killed are removed first. `fail_after` (test hook): when not negative,
  // writing fails once that many bytes have been written.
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

  // Closes the temporary file and puts it in place of the destination, with the
  // destination's permissions when it existed. False (with error() set) when a write
  // failed or the replacement did not succeed; the previous destination file is then
  // untouched.
  bool commit();

  // Test hook: called after every successful write of any atomic_file of the process, with
  // the number of bytes all of them have written so far (a test stops the process there).
  static std::function<void(long long total)>& written_hook();

 private:
  void discard();

  std::filesystem::path destination_;  // as given (named in messages)
  std::filesystem::path target_;       // the file replaced: the destination, or where its links lead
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

// The file a path names after following its symbolic links (the path itself when it is no
// link; a dangling link leads to the file it would name).
std::filesystem::path link_target(const std::filesystem::path& path);

}  // namespace kvh
