// The colour pictures of the figure's surfaces as PNG files for the page, numbered: the
// session's thread adds them while it builds a whole-figure frame, the server's thread serves
// them at /textures/<number>.png. A picture is converted once per file version.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class texture_store {
 public:
  struct picture {
    int number = -1;           // -1: the file cannot be shown
    bool see_through = false;  // some pixel is not opaque
  };
  // The picture of the image file at `path`, converted on its first use (and again when the
  // file changed). A file that cannot be read is reported once through `problem`.
  picture add(const std::string& path, std::string& problem);
  // The PNG bytes of picture `number`; null when there is no such picture.
  std::shared_ptr<const std::string> png(int number) const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, picture> known_;  // by path, modification time and size
  std::vector<std::shared_ptr<const std::string>> pngs_;
};
