/*
 * Stages every generated file under root/.data.partial and on commit swaps that folder in as
 * root/data, keeping the previous data folder aside until the rename succeeds; an object destroyed
 * without committing deletes its staging folder. text and binary both go through write, text first
 * turning each LF into CR LF when asked, and write keeps running totals of files and bytes,
 * overall and per top-level folder.
 */
#include "output.h"

#include <cmath>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace sample {

namespace fs = std::filesystem;

// Rounding happens before the sign test, so tiny negatives become 0 without a minus; 3.07 with 2
// decimals gives q = 307, whole part 3 and remainder 7, padded to 07.
void append_fixed(std::string& out, double v, int decimals) {
  long long scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  long long q = std::llround(v * static_cast<double>(scale));
  if (q < 0) {
    out += '-';
    q = -q;
  }
  out += std::to_string(q / scale);
  if (decimals > 0) {
    out += '.';
    std::string frac = std::to_string(q % scale);
    out.append(static_cast<size_t>(decimals) - frac.size(), '0');
    out += frac;
  }
}

std::string fixed(double v, int decimals) {
  std::string s;
  append_fixed(s, v, decimals);
  return s;
}

output::output(const fs::path& root, bool crlf) : root_(root), staging_(root / ".data.partial"), crlf_(crlf) {
  std::error_code ec;
  fs::create_directories(root_, ec);
  if (ec) throw std::runtime_error("cannot create output folder " + root_.string() + ": " + ec.message());
  // Any staging folder left by an earlier run is wiped first, so its files cannot reach data.
  fs::remove_all(staging_, ec);
  fs::create_directories(staging_, ec);
  if (ec) throw std::runtime_error("cannot create staging folder " + staging_.string() + ": " + ec.message());
}

output::~output() {
  if (!committed_) {
    std::error_code ec;
    fs::remove_all(staging_, ec);
  }
}

void output::folder(const std::string& rel) {
  std::error_code ec;
  fs::create_directories(staging_ / rel, ec);
  if (ec) throw std::runtime_error("cannot create folder " + rel + ": " + ec.message());
}

void output::text(const std::string& rel, const std::string& content) {
  if (!crlf_) return write(rel, content);
  std::string s;
  s.reserve(content.size() + content.size() / 16);
  for (char c : content) {
    if (c == '\n') s += '\r';
    s += c;
  }
  write(rel, s);
}

void output::binary(const std::string& rel, const std::string& bytes) { write(rel, bytes); }

void output::write(const std::string& rel, const std::string& bytes) {
  fs::path p = staging_ / rel;
  std::error_code ec;
  fs::create_directories(p.parent_path(), ec);
  // Binary mode writes the bytes exactly as given, so CR LF line ends come only from text.
  std::ofstream f(p, std::ios::binary);
  if (!f) throw std::runtime_error("cannot write " + rel);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  f.close();
  if (!f) throw std::runtime_error("write failed: " + rel);
  // The key is the first path segment, or two segments under targets: targets/details/zzz.target
  // counts under targets/details and edges.data under ".".
  std::string top = ".";
  auto slash = rel.find('/');
  if (slash != std::string::npos) {
    top = rel.substr(0, slash);
    // count the targets tree per category folder
    if (top == "targets") {
      auto slash2 = rel.find('/', slash + 1);
      if (slash2 != std::string::npos) top = rel.substr(0, slash2);
    }
  }
  auto& e = per_folder_[top];
  // A path written again first has its old size taken back, so the totals reflect only the latest
  // content.
  auto old = sizes_.find(rel);
  if (old != sizes_.end()) {
    e.first -= 1;
    e.second -= old->second;
    bytes_ -= old->second;
    --files_;
  }
  sizes_[rel] = bytes.size();
  ++files_;
  bytes_ += bytes.size();
  e.first += 1;
  e.second += bytes.size();
}

void output::commit() {
  fs::path data = root_ / "data", old = root_ / ".data.old";
  std::error_code ec;
  fs::remove_all(old, ec);
  if (fs::exists(data)) {
    fs::rename(data, old, ec);
    if (ec) throw std::runtime_error("cannot move the old data folder aside: " + ec.message());
  }
  fs::rename(staging_, data, ec);
  if (ec) {
    std::error_code ec2;
    if (fs::exists(old)) fs::rename(old, data, ec2);
    throw std::runtime_error("cannot put the new data folder in place: " + ec.message());
  }
  committed_ = true;
  fs::remove_all(old, ec);
}

}  // namespace sample
