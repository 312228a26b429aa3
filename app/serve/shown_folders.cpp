#include "app/serve/shown_folders.h"

#include <algorithm>

namespace fs = std::filesystem;

// Each folder is added both as made absolute and with links resolved. Each form is added twice:
// with a trailing separator mapped to "<name>/" and bare mapped to "<name>", so "/srv/out/a.txt"
// shows as "<out>/a.txt".
shown_folders::shown_folders(const fs::path& files_folder, const fs::path& data_folder, const fs::path& motions_folder) {
  auto add = [this](const fs::path& folder, const std::string& shown) {
    std::error_code ec;
    for (const fs::path& p : {fs::absolute(folder, ec), fs::weakly_canonical(folder, ec)}) {
      // Empty paths and filesystem roots are skipped, since a root entry would match every
      // separator in the text.
      if (p.empty() || p == p.root_path()) continue;
      names_.emplace_back((p / "").string(), shown + "/");
      names_.emplace_back(p.string(), shown);
    }
  };
  add(files_folder, "<out>");
  add(data_folder, "<data>");
  if (!motions_folder.empty()) add(motions_folder, "<motions>");
  std::error_code ec;
  add(fs::temp_directory_path(ec), "<temporary>");
  // The longest first, so a folder inside another is named by the inner one.
  std::sort(names_.begin(), names_.end(), [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
}

std::string shown_folders::shown(std::string text) const {
  for (const auto& r : names_)
    for (std::size_t at = text.find(r.first); at != std::string::npos; at = text.find(r.first, at + r.second.size()))
      text.replace(at, r.first.size(), r.second);
  return text;
}
