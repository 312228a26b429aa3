// Small file-system questions the plug-in asks of the data folder; none of them throws.
#pragma once

#include <filesystem>

// Whether anything exists at `p` (a file, a folder or a marker).
inline bool path_exists(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::exists(p, ec);
}

// Whether `p` is a file with at least one byte.
inline bool non_empty_file(const std::filesystem::path& p) {
  std::error_code ec;
  if (!std::filesystem::exists(p, ec)) return false;
  const auto size = std::filesystem::file_size(p, ec);
  return !ec && size != 0;
}
