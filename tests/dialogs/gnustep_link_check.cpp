// A program that calls the macOS file dialog, so that linking it against GNUstep resolves
// every class and method the Objective-C++ source uses. Built by scripts/cross-build.sh
// (macos-check); it asks only when given "--ask", since the panels need a display.
#include <cstdio>
#include <cstring>
#include <string>

#include "dialogs/filepath_dialog.h"

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "--ask") != 0) return 0;
  const char* types[] = {"tvk"};
  std::string path;
  const bool open = argc > 2 && std::strcmp(argv[2], "open") == 0;
  const bool chosen = filepath_dialog(nullptr, path, 1, types, open);
  std::printf("%s %s\n", chosen ? "chosen" : "cancelled", path.c_str());
  return chosen ? 0 : 1;
}
