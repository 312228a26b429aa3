// Fuzz target of the host's surface file parser (".klvsfc"): any bytes either parse or are
// refused with a reason (a bad record's line is a line of the text); a parsed file taken into
// a surface gives finite settings and switches of 0 or 1, and the text the surface writes
// parses and is taken back into the same surface.
#include <cstdint>
#include <filesystem>
#include <string>

#include "host/scene/surface.h"
#include "support/fuzz_checks.h"

using fuzz::require;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // The folder of a surface file nobody writes: image paths are resolved against it and
  // written relative to it.
  static const fs::path folder = fs::temp_directory_path() / "tavrik-fuzz-surface";
  const kvh::parsed<kvh::surface_text> read = kvh::parse_surface(text);
  if (!read.result.ok()) {
    require(!read.result.error.empty(), "a refused surface file says why");
    require(read.result.line >= 0 && read.result.line <= fuzz::line_count(text), "a refused record's line is a line of the text");
    return 0;
  }
  kvh::surface_object* surface = kvh::surface_object::create("parsed", false);
  surface->take(read.value, folder);
  for (int which = 0; which < 2; ++which) require(fuzz::finite(surface->get_setting(which)), "finite setting");
  for (int i = 0; i < surface->layer_count(); ++i)
    for (int which = 0; which < 2; ++which) {
      const int s = surface->layer(i)->get_switch(which);
      require(s == 0 || s == 1, "switch 0 or 1");
    }

  const std::string written = surface->to_text(folder);
  const kvh::parsed<kvh::surface_text> again = kvh::parse_surface(written);
  require(again.result.ok(), "a written surface parses");
  kvh::surface_object* reread = kvh::surface_object::create("reread", false);
  reread->take(again.value, folder);
  require(reread->to_text(folder) == written, "write then read gives the same surface");
  reread->Release();
  surface->Release();
  return 0;
}
