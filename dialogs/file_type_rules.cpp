/*
 * Builds the dialog filter text, maps a 1-based filter index to its extension, and appends that
 * extension to a path that lacks it.
 */
#include "dialogs/file_type_rules.h"

std::string make_filter_text(int count, char const** types) {
  std::string filter;
  for (int i = 0; i < count; ++i) {
    const std::string e = types[i];
    filter += e + " file";
    filter += '\0';
    filter += "*." + e;
    filter += '\0';
  }
  filter += '\0';
  return filter;
}

const char* chosen_extension(int count, char const** types, int index) {
  if (index < 1 || index > count) return nullptr;
  return types[index - 1];
}

void apply_extension_rule(std::string& path, const char* extension) {
  if (extension == nullptr || *extension == '\0') return;
  // Any occurrence counts, not only a trailing one: with extension "tvk", the path "a.tvk.bak"
  // stays unchanged.
  if (path.find(extension) != std::string::npos) return;
  path += '.';
  path += extension;
}
