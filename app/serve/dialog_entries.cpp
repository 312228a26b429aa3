/*
 * Lists what a dialog may offer under a folder through a depth-first walk. walk adds entries in
 * name order to a flat list. For each folder it holds a null slot while files are sought beneath
 * it, keeping the folder only if something below was added. dialog_entries then drops the nulls.
 * figure_folder_problem checks a chosen folder for the figure's base mesh.
 */
#include "app/serve/dialog_entries.h"

#include <algorithm>
#include <cctype>

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

constexpr int most_depth = 4;

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

bool wanted_file(const fs::path& file, const std::vector<std::string>& types) {
  if (types.empty()) return true;
  const std::string ext = lower(file.extension().string());
  for (const std::string& t : types)
    if (ext == "." + lower(t)) return true;
  return false;
}

// Adds the entries under `folder` (named `prefix/...`); true when something was added.
bool walk(const fs::path& folder, const std::string& prefix, int depth, bool folders,
          const std::vector<std::string>& types, std::size_t most, std::vector<json>& out) {
  std::error_code ec;
  std::vector<fs::directory_entry> entries;
  // An unreadable folder ends the listing at that point, keeping what was read so far.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(*it);
  std::sort(entries.begin(), entries.end(),
            [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path().filename() < b.path().filename(); });
  bool added = false;
  for (const fs::directory_entry& e : entries) {
    // The limit counts null placeholders too, so a folder still being searched takes a slot.
    if (out.size() >= most) break;
    const std::string name = e.path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    const fs::file_status status = e.symlink_status(ec);
    if (ec || fs::is_symlink(status)) continue;
    const std::string shown = prefix.empty() ? name : prefix + "/" + name;
    if (fs::is_directory(status)) {
      const std::size_t at = out.size();
      if (folders) out.push_back({{"name", shown}, {"folder", true}});
      else out.push_back(nullptr);  // kept only when a wanted file lies below
      // The root's entries are at depth 0 and recursion stops once depth + 1 reaches 4, so at most
      // four folder levels are listed.
      const bool below = depth + 1 < most_depth && walk(e.path(), shown, depth + 1, folders, types, most, out);
      if (!folders) {
        if (below) out[at] = {{"name", shown}, {"folder", true}};
        else out.erase(out.begin() + static_cast<std::ptrdiff_t>(at));
      }
      added = added || folders || below;
    } else if (!folders && fs::is_regular_file(status) && wanted_file(e.path(), types)) {
      out.push_back({{"name", shown}, {"folder", false}});
      added = true;
    }
  }
  return added;
}

}  // namespace

json dialog_entries(const fs::path& root, bool folders, const std::vector<std::string>& types, std::size_t most) {
  std::vector<json> out;
  walk(root, "", 0, folders, types, most, out);
  json list = json::array();
  for (json& e : out)
    if (!e.is_null()) list.push_back(std::move(e));
  return list;
}

std::string figure_folder_problem(const fs::path& folder) {
  std::error_code ec;
  // The error_code overloads make an unreadable path count as missing rather than throw.
  if (fs::is_regular_file(folder / "data" / "3dobjs" / "base.obj", ec)) return "";
  std::string problem = "holds no figure data: data/3dobjs/base.obj is missing";
  if (fs::is_regular_file(folder / "3dobjs" / "base.obj", ec))
    problem += " (this is the data folder itself: choose the folder that holds it)";
  else if (!fs::is_directory(folder / "data", ec))
    problem += " (there is no folder data here)";
  return problem;
}
