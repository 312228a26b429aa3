#include "app/serve/confined_path.h"

namespace fs = std::filesystem;

fs::path confined_path(const fs::path& root, const std::string& name, std::string& error) {
  if (name.find('\0') != std::string::npos) {
    error = "a file name cannot hold a NUL character";
    return {};
  }
  const fs::path relative(name);
  if (relative.has_root_name() || relative.has_root_directory()) {
    error = "\"" + name + "\" is not a name inside the folder (give it relative to the folder)";
    return {};
  }
  std::error_code ec;
  const fs::path base = fs::weakly_canonical(fs::absolute(root, ec), ec);
  if (ec) {
    error = "the folder " + root.string() + " cannot be reached: " + ec.message();
    return {};
  }
  // Links are followed as far as they exist, so a link inside the folder that points out of
  // it is refused too.
  const fs::path full = fs::weakly_canonical(base / relative, ec);
  if (ec) {
    error = "\"" + name + "\" cannot be reached: " + ec.message();
    return {};
  }
  const fs::path inside = full.lexically_relative(base);
  if (inside.empty() || *inside.begin() == "..") {
    error = "\"" + name + "\" is outside the folder " + root.string();
    return {};
  }
  return full;
}
