/*
 * Turns image files into numbered PNG pictures and remembers each by a key made of its path, size
 * and modification time. A file is converted again only when one of those changes. A file that
 * fails to convert is remembered with number -1. add and png share one mutex; add holds it only to
 * look up and to store.
 */
#include "app/serve/texture_store.h"

#include <filesystem>

#include "host/export/texture_png.h"

namespace fs = std::filesystem;

texture_store::picture texture_store::add(const std::string& path, std::string& problem) {
  problem.clear();
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  // When the size cannot be read, the time stays the default and the size part is 0, so the key is
  // still built and the failure is cached.
  const auto time = ec ? fs::file_time_type{} : fs::last_write_time(path, ec);
  const std::string key = path + '\n' + std::to_string(ec ? 0 : size) + '\n' +
                          std::to_string(time.time_since_epoch().count());
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto it = known_.find(key);
    if (it != known_.end()) return it->second;
  }
  // Converted outside the lock: the server's thread keeps serving the pictures known already.
  std::string bytes;
  const std::string why = kvh::image_as_png(path, bytes);
  const std::lock_guard<std::mutex> lock(mutex_);
  picture p;
  if (why.empty()) {
    p.number = static_cast<int>(pngs_.size());
    p.see_through = kvh::png_has_alpha(bytes);
    pngs_.push_back(std::make_shared<const std::string>(std::move(bytes)));
  } else {
    problem = why;
  }
  known_[key] = p;
  return p;
}

std::shared_ptr<const std::string> texture_store::png(int number) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (number < 0 || static_cast<std::size_t>(number) >= pngs_.size()) return nullptr;
  return pngs_[static_cast<std::size_t>(number)];
}
