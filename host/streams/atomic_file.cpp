#include "atomic_file.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace fs = std::filesystem;

namespace kvh {

namespace {
std::string describe(const fs::path& p, const std::string& what) { return what + " '" + p.string() + "'"; }
}  // namespace

atomic_file::atomic_file(fs::path destination, long long fail_after)
    : destination_(std::move(destination)), fail_after_(fail_after) {
  static std::atomic<unsigned> serial{0};
  fs::path folder = destination_.parent_path();
  std::string stem = "." + destination_.filename().string() + ".tmp";
  // Several writers of one destination may be open at once; each gets its own file.
  for (int attempt = 0; attempt < 100 && file_ == nullptr; ++attempt) {
    fs::path candidate = folder / (stem + std::to_string(serial++));
    std::error_code ec;
    if (fs::exists(candidate, ec)) continue;
    file_ = std::fopen(candidate.string().c_str(), "wb");
    if (file_ != nullptr) temporary_ = candidate;
  }
  if (file_ == nullptr) {
    failed_ = true;
    error_ = describe(destination_, std::string("cannot create a file beside") + " (" + std::strerror(errno) + ")");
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
  return true;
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
  fs::rename(temporary_, destination_, ec);
  if (ec) {
    failed_ = true;
    error_ = describe(destination_, "cannot replace") + " (" + ec.message() + ")";
    discard();
    return false;
  }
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
