#include "atomic_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <process.h>
#else
#include <csignal>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace kvh {

namespace {

// Creates a new file only: a file already there is never taken over. (The C library of
// the Windows build may not know the exclusive mode; there the name is tested first.)
std::FILE* create_new(const fs::path& p) {
#ifdef _WIN32
  std::error_code ec;
  if (fs::exists(p, ec)) {
    errno = EEXIST;
    return nullptr;
  }
  return std::fopen(p.string().c_str(), "wb");
#else
  return std::fopen(p.string().c_str(), "wbx");
#endif
}

std::string describe(const fs::path& p, const std::string& what) { return what + " '" + p.string() + "'"; }

long process_id() {
#ifdef _WIN32
  return static_cast<long>(_getpid());
#else
  return static_cast<long>(getpid());
#endif
}

// Whether another process with this id runs now; its temporaries are then left alone.
// (On Windows a file another process has open cannot be removed anyway.)
bool other_process_runs(long pid) {
#ifdef _WIN32
  (void)pid;
  return false;
#else
  if (pid <= 0 || pid == process_id()) return false;
  return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
#endif
}

// The temporaries this process has open: a stale-temporary sweep never removes them (two
// writers of one destination may be open at once).
std::mutex open_mutex;
std::set<fs::path>& open_temporaries() {
  static std::set<fs::path> files;
  return files;
}

// "." + name + ".tmp" + pid + "-" + serial. Names of earlier versions ("." + name + ".tmp" +
// serial) are recognised too; their process id reads as 0.
std::string temporary_prefix(const fs::path& target) { return "." + target.filename().string() + ".tmp"; }

bool temporary_process(const std::string& name, const std::string& prefix, long& pid) {
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
  const std::string rest = name.substr(prefix.size());
  const std::size_t dash = rest.find('-');
  const std::string first = rest.substr(0, dash);
  const std::string second = dash == std::string::npos ? "0" : rest.substr(dash + 1);
  auto digits = [](const std::string& s) {
    return !s.empty() && s.size() < 12 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digits(first) || !digits(second)) return false;
  pid = dash == std::string::npos ? 0 : std::stol(first);
  return true;
}

// Removes the temporaries of `target` that no writer owns any more (left by a writer that
// was killed), so they neither pile up nor fill the folder.
void remove_stale_temporaries(const fs::path& target) {
  const std::string prefix = temporary_prefix(target);
  std::error_code ec;
  fs::directory_iterator it(target.parent_path().empty() ? fs::path(".") : target.parent_path(), ec);
  if (ec) return;
  std::vector<fs::path> stale;
  {
    std::lock_guard<std::mutex> lock(open_mutex);
    for (const fs::directory_entry& e : it) {
      long pid = 0;
      if (!temporary_process(e.path().filename().string(), prefix, pid)) continue;
      if (open_temporaries().count(e.path()) != 0 || other_process_runs(pid)) continue;
      stale.push_back(e.path());
    }
  }
  for (const fs::path& p : stale) fs::remove(p, ec);
}

}  // namespace

fs::path link_target(const fs::path& path) {
  fs::path p = path;
  std::error_code ec;
  for (int hops = 0; hops < 40 && fs::is_symlink(p, ec); ++hops) {
    fs::path next = fs::read_symlink(p, ec);
    if (ec) break;
    p = next.is_absolute() ? next : p.parent_path() / next;
  }
  return p;
}

atomic_file::atomic_file(fs::path destination, long long fail_after)
    : destination_(std::move(destination)), target_(link_target(destination_)), fail_after_(fail_after) {
  static std::atomic<unsigned> serial{0};
  remove_stale_temporaries(target_);
  const std::string stem = temporary_prefix(target_) + std::to_string(process_id()) + "-";
  int reason = 0;
  // Several writers of one destination may be open at once; each gets its own file. The
  // file is created exclusively, so an existing one is never taken over.
  for (int attempt = 0; attempt < 100 && file_ == nullptr; ++attempt) {
    const fs::path candidate = target_.parent_path() / (stem + std::to_string(serial++));
    errno = 0;
    file_ = create_new(candidate);
    if (file_ != nullptr) {
      temporary_ = candidate;
      std::lock_guard<std::mutex> lock(open_mutex);
      open_temporaries().insert(temporary_);
    } else {
      reason = errno;
      if (reason != EEXIST) break;
    }
  }
  if (file_ == nullptr) {
    failed_ = true;
    error_ = describe(destination_, "cannot create a temporary file beside") + " (" +
             std::strerror(reason != 0 ? reason : EEXIST) + ")";
  }
}

atomic_file::~atomic_file() {
  if (!done_) discard();
}

bool atomic_file::write(const char* data, std::size_t size) {
  if (failed_ || file_ == nullptr) return false;
  std::size_t allowed = size;
  if (fail_after_ >= 0 && written_ + static_cast<long long>(size) > fail_after_)
    allowed = static_cast<std::size_t>(fail_after_ - written_);
  std::size_t put = allowed > 0 ? std::fwrite(data, 1, allowed, file_) : 0;
  written_ += static_cast<long long>(put);
  if (put != size) {
    failed_ = true;
    error_ = describe(destination_, "write failed for");
    return false;
  }
  static std::atomic<long long> total{0};
  total += static_cast<long long>(put);
  if (written_hook()) {
    std::fflush(file_);
    written_hook()(total);
  }
  return true;
}

std::function<void(long long)>& atomic_file::written_hook() {
  static std::function<void(long long)> hook;
  return hook;
}

bool atomic_file::commit() {
  if (done_) return !failed_;
  if (file_ != nullptr) {
    bool flushed = std::fflush(file_) == 0;
    bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!failed_ && !(flushed && closed)) {
      failed_ = true;
      error_ = describe(destination_, "write failed for");
    }
  }
  if (failed_) {
    discard();
    return false;
  }
  std::error_code ec;
  // The replacement keeps the permissions the file had (a private file stays private).
  const fs::file_status before = fs::status(target_, ec);
  if (!ec && fs::is_regular_file(before)) fs::permissions(temporary_, before.permissions(), ec);
  ec.clear();
  fs::rename(temporary_, target_, ec);
  if (ec) {
    failed_ = true;
    error_ = describe(destination_, "cannot replace") + " (" + ec.message() + ")";
    discard();
    return false;
  }
  std::lock_guard<std::mutex> lock(open_mutex);
  open_temporaries().erase(temporary_);
  done_ = true;
  return true;
}

void atomic_file::discard() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!temporary_.empty()) {
    std::error_code ec;
    fs::remove(temporary_, ec);
    std::lock_guard<std::mutex> lock(open_mutex);
    open_temporaries().erase(temporary_);
  }
  done_ = true;
}

std::string write_file_atomically(const fs::path& destination, const std::string& content) {
  atomic_file out(destination);
  out.write(content);
  if (out.commit()) return {};
  return out.error();
}

}  // namespace kvh
