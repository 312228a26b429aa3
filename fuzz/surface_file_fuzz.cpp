// Fuzz target of the host's surface files (".klvsfc"): any bytes either load or leave the
// surface as it was; a loaded surface has finite settings and switches of 0 or 1, and
// writing it and reading it back gives the same surface.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "host/scene/surface.h"
#include "support/fuzz_checks.h"

using fuzz::require;
namespace fs = std::filesystem;

namespace {

const fs::path& folder() {
  static const fs::path f = [] {
    fs::path p = fs::temp_directory_path() / ("tavrik-fuzz-surface-" + std::to_string(::getpid()));
    fs::create_directories(p);
    return p;
  }();
  return f;
}

void write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path file = folder() / "input.klvsfc";
  write(file, std::string(reinterpret_cast<const char*>(data), size));

  kvh::surface_object* surface = kvh::surface_object::create("before", false);
  const std::string before = surface->to_text(folder());
  if (!surface->load(file.string().c_str())) {
    require(!surface->last_error().empty(), "a failed load says why");
    require(surface->to_text(folder()) == before, "a failed load changes nothing");
    surface->Release();
    return 0;
  }
  for (int which = 0; which < 2; ++which) require(fuzz::finite(surface->get_setting(which)), "finite setting");
  for (int i = 0; i < surface->layer_count(); ++i)
    for (int which = 0; which < 2; ++which) {
      const int s = surface->layer(i)->get_switch(which);
      require(s == 0 || s == 1, "switch 0 or 1");
    }

  const std::string written = surface->to_text(folder());
  const fs::path again = folder() / "again.klvsfc";
  write(again, written);
  kvh::surface_object* reread = kvh::surface_object::create("reread", false);
  require(reread->load(again.string().c_str()), "a written surface loads");
  require(reread->to_text(folder()) == written, "write then read gives the same surface");
  reread->Release();
  surface->Release();
  return 0;
}
