// tavrik-motions: writes the project's own motions (walk, wave, squat, jump) as BVH and
// VRMA files into a folder; the build runs it into TAVRIK_MOTIONS_DIR. Each file is written
// to a temporary name beside it and renamed, so a reader never sees half a file.
// Usage: tavrik-motions --out FOLDER [--quiet]
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "motions.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  std::string out;
  bool quiet = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--out" && i + 1 < argc) out = argv[++i];
    else if (a == "--quiet") quiet = true;
    else {
      std::fprintf(stderr, "usage: tavrik-motions --out FOLDER [--quiet]\n");
      return 2;
    }
  }
  if (out.empty()) {
    std::fprintf(stderr, "usage: tavrik-motions --out FOLDER [--quiet]\n");
    return 2;
  }
  std::error_code ec;
  fs::create_directories(out, ec);
  if (ec) {
    std::fprintf(stderr, "tavrik-motions: cannot make %s: %s\n", out.c_str(), ec.message().c_str());
    return 1;
  }
  int count = 0;
  for (const std::string& name : motions::names())
    for (const motions::motion_file& f : motions::files(name)) {
      if (f.bytes.empty()) {
        std::fprintf(stderr, "tavrik-motions: could not make %s\n", f.name.c_str());
        return 1;
      }
      const fs::path target = fs::path(out) / f.name;
      const fs::path temporary = fs::path(out) / ("." + f.name + ".writing");
      {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(f.bytes.data(), static_cast<std::streamsize>(f.bytes.size()));
        if (!file.flush()) {
          std::fprintf(stderr, "tavrik-motions: cannot write %s\n", temporary.string().c_str());
          return 1;
        }
      }
      fs::rename(temporary, target, ec);
      if (ec) {
        std::fprintf(stderr, "tavrik-motions: cannot write %s: %s\n", target.string().c_str(), ec.message().c_str());
        return 1;
      }
      ++count;
    }
  if (!quiet) std::printf("tavrik-motions: %d files in %s\n", count, out.c_str());
  return 0;
}
