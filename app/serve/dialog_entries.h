// What the studio's dialogs show besides the typed name: the files and folders an item may
// be answered with, inside the folder its answers stay in, and whether a folder chosen as
// the data folder holds a figure's data.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// Entries under `root` as [{"name":"sub/a.tvk","folder":false}, {"name":"sub","folder":true}],
// names relative to `root` with '/' between folders, sorted, hidden names (a leading '.')
// and links left out. Folders only when `folders`; otherwise the files whose extension is
// one of `types` (any file when `types` is empty) and the folders that lead to them. At
// most `most` entries and four folders deep.
nlohmann::json dialog_entries(const std::filesystem::path& root, bool folders, const std::vector<std::string>& types,
                              std::size_t most = 400);

// Empty when `folder` holds a figure's data (data/3dobjs/base.obj); else what is missing
// ("holds no figure data: ...", to follow the folder's name), with a hint when `folder` is
// the data folder itself.
std::string figure_folder_problem(const std::filesystem::path& folder);
