#include "app/serve/confined_path.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#if defined(__linux__) && defined(SYS_openat2)
#include <linux/openat2.h>
#endif

namespace fs = std::filesystem;

namespace {

bool inside(const fs::path& real, const fs::path& base) {
  const fs::path rel = real.lexically_relative(base);
  return !rel.empty() && *rel.begin() != "..";
}

// confined_path, with the folder's real path in `base` (open_confined opens under it).
fs::path resolve_confined(const fs::path& root, const std::string& name, std::string& error, fs::path& base) {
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
  base = fs::canonical(fs::absolute(root, ec), ec);
  if (ec) {
    error = "the folder " + root.string() + " cannot be reached: " + ec.message();
    return {};
  }
  const std::string outside = "\"" + name + "\" is outside the folder " + root.string();
  fs::path current = base;  // real (no links, no "..") while `missing` is false
  bool missing = false;
  for (const fs::path& part : relative) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (missing) {
        error = "\"" + name + "\" goes back out of a folder that does not exist";
        return {};
      }
      if (current == base) {
        error = outside;
        return {};
      }
      current = current.parent_path();
      continue;
    }
    fs::path next = current / part;
    if (!missing) {
      const fs::file_status status = fs::symlink_status(next, ec);
      if (status.type() == fs::file_type::not_found) {
        missing = true;
      } else if (ec) {
        error = "\"" + name + "\" cannot be reached: " + ec.message();
        return {};
      } else if (status.type() == fs::file_type::symlink) {
        // Where the link really leads, links inside it followed too; a link to nothing is
        // refused, since writing through it would make a file wherever it points.
        next = fs::canonical(next, ec);
        if (ec) {
          error = "\"" + name + "\" leads through a link to nothing";
          return {};
        }
        if (!inside(next, base)) {
          error = outside;
          return {};
        }
      }
    }
    current = std::move(next);
  }
  return current;
}

}  // namespace

fs::path confined_path(const fs::path& root, const std::string& name, std::string& error) {
  fs::path base;
  return resolve_confined(root, name, error, base);
}

int open_confined(const fs::path& root, const std::string& name, std::string& error) {
  fs::path base;
  const fs::path real = resolve_confined(root, name, error, base);
  if (!error.empty()) return -1;
  const fs::path rel = real.lexically_relative(base);
#if defined(__linux__) && defined(SYS_openat2)
  const int dir = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) {
    error = "the folder " + root.string() + " cannot be opened: " + std::strerror(errno);
    return -1;
  }
  open_how how{};
  how.flags = O_RDONLY | O_CLOEXEC;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  const int fd = static_cast<int>(::syscall(SYS_openat2, dir, rel.c_str(), &how, sizeof how));
  const int err = errno;
  ::close(dir);
  if (fd >= 0) return fd;
  if (err != ENOSYS && err != EPERM) {
    error = "\"" + name + "\" cannot be opened: " + std::strerror(err);
    return -1;
  }
#endif
  // Without openat2 (older kernels, or a sandbox that forbids it): the checked real path,
  // whose last name must not have become a link since.
  const int fd2 = ::open(real.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd2 < 0) error = "\"" + name + "\" cannot be opened: " + std::strerror(errno);
  return fd2;
}
