// Writes the generated data folder: every file goes into a staging folder beside the target,
// which replaces the previous data folder only when everything was written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace sample {

// Appends v with exactly six decimals ("%f" style), never "-0.000000".
void append_fixed(std::string& out, double v, int decimals = 6);
std::string fixed(double v, int decimals = 6);

class output {
 public:
  // `root` is the folder that will hold "data"; `crlf` turns every text line end into CR LF.
  output(const std::filesystem::path& root, bool crlf);
  ~output();
  output(const output&) = delete;
  output& operator=(const output&) = delete;

  // Paths are relative to the data folder, with '/' separators.
  void text(const std::string& rel, const std::string& content);
  void binary(const std::string& rel, const std::string& bytes);
  void folder(const std::string& rel);
  // Swaps the staging folder in as <root>/data. Throws on failure; the old folder then stays.
  void commit();

  bool crlf() const { return crlf_; }
  std::uint64_t files() const { return files_; }
  std::uint64_t bytes() const { return bytes_; }
  // Files and bytes per top-level folder of the data folder ("." for files directly in it).
  const std::map<std::string, std::pair<std::uint64_t, std::uint64_t>>& per_folder() const { return per_folder_; }

 private:
  void write(const std::string& rel, const std::string& bytes);
  std::filesystem::path root_, staging_;
  bool crlf_;
  bool committed_ = false;
  std::uint64_t files_ = 0, bytes_ = 0;
  std::map<std::string, std::pair<std::uint64_t, std::uint64_t>> per_folder_;
  std::map<std::string, std::uint64_t> sizes_;  // written files, so a rewrite is counted once
};

}  // namespace sample
