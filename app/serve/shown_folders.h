// The server's folders as the pages know them: the data folder, the files folder, the motions
// folder and the system's temporary folder are named "<data>", "<out>", "<motions>" and
// "<temporary>" in what pages see.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

class shown_folders {
 public:
  shown_folders() = default;
  shown_folders(const std::filesystem::path& files_folder, const std::filesystem::path& data_folder,
                const std::filesystem::path& motions_folder = {});
  // `text` with every full path of those folders (as given and with links resolved)
  // replaced by its shown name.
  std::string shown(std::string text) const;

 private:
  std::vector<std::pair<std::string, std::string>> names_;  // full path -> as shown, longest first
};
