// Loads the 64-bit module with LoadLibrary through the host's module loader, as the host
// does, and calls its six exports with a minimal host. Also reads the module's string
// tables and layouts back as resources and compares them with their source files.
// Usage: load_module_test <bundle folder> <resources folder>
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "host/loader/module_loader.h"
#include "plugin/identity.h"
#include "kelvo/sdk_ids.h"
#include "tests/windows/minimal_host.h"

namespace {

// Every check adds to exactly one counter; both go into the last line and the exit code.
int passed = 0, failed = 0;

void check(bool ok, const std::string& what) {
  std::printf("%s: %s\n", ok ? "PASS" : "FAIL", what.c_str());
  (ok ? passed : failed)++;
}

// A missing or unreadable file yields an empty string. The resource checks below count that as a
// failure, never as a match with an empty resource.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

constexpr WORD english = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);  // 1033
constexpr WORD japanese = MAKELANGID(LANG_JAPANESE, 0x01);             // 1041

}  // namespace

int main(int argc, char** argv) {
  // Exit code 2 marks wrong usage, set apart from failed checks, which exit with 1.
  if (argc != 3) {
    std::fprintf(stderr, "usage: load_module_test <bundle folder> <resources folder>\n");
    return 2;
  }
  const std::string bundle = argv[1], resources = argv[2];

  module_loader module;
  std::string error;
  // On failure, load fills error, and the text is added to the check's description so the reason
  // is printed.
  check(module.load(bundle, error), "the module loads with its six exports " + error);
  // Every later step calls into the module, so without it the run stops and reports one failure.
  if (!module.loaded()) {
    std::printf("0 passed, 1 failed\n");
    return 1;
  }
  // The resources are read through this handle, found by the file name the loader gave the module.
  HMODULE dll = GetModuleHandleA("tavrik64.dll");
  check(dll != nullptr, "the module is loaded as tavrik64.dll");

  // The resources, byte for byte.
  static_assert(english == 1033 && japanese == 1041, "language ids");
  // Two languages, each paired with its folder, times two resource names, each paired with its
  // source file: four byte-for-byte comparisons.
  for (const auto& [lang, id] : {std::pair<const char*, WORD>{"en", english}, {"ja", japanese}}) {
    for (const auto& [name, file] : {std::pair<const char*, const char*>{"TEXT", "strings.xml"},
                                     {"WINDOW_ID", "window_id.xml"}}) {
      const std::string expected = read_file(resources + "/" + lang + "/" + file);
      const std::string actual = module_resource(dll, "KVUL", name, id);
      check(!expected.empty() && actual == expected,
            std::string("KVUL ") + name + " in language " + std::to_string(id) + " equals " + lang + "/" + file);
    }
  }

  // Each host answers texts from the module's own table in one language. The Japanese host shows
  // that the name does not follow the text language.
  minimal_host host(parse_string_table(module_resource(dll, "KVUL", "TEXT", english)));
  minimal_host japanese_host(parse_string_table(module_resource(dll, "KVUL", "TEXT", japanese)));

  check(module.has_interface(window_iid, &host), "has_interface accepts the window interface");
  check(!module.has_interface(tavrik_uuid, &host), "has_interface refuses the plug-in's own identifier");
  check(!module.has_interface(extend_joint_window_uuid, &host), "has_interface refuses another identifier");

  // The leading arguments differ between the two calls while the expected name stays the same.
  const char* name = module.get_name(1, 2, &host, nullptr);
  check(name != nullptr && std::string(name) == "Tavrik_a5", std::string("get_name is Tavrik_a5: ") + (name ? name : "null"));
  const char* japanese_name = module.get_name(0, 0, &japanese_host, nullptr);
  check(japanese_name != nullptr && std::string(japanese_name) == "Tavrik_a5", "get_name under a Japanese host is Tavrik_a5");
  check(std::string(host.gettext("no such id")) == "no such id", "a missing id comes back unchanged");

  check(module.get_uuid(1, 2, 3) == tavrik_uuid, "get_uuid returns the plug-in's identifier");
  check(module.is_resident(0, 0, 0), "is_resident answers true");

  // The first two fields are sentinels that must survive. The -1 in the others shows which fields
  // get_info wrote.
  int32_t record[6] = {111, 222, -1, -1, -1, -1};
  module.get_info(record, &host, nullptr);
  check(record[0] == 111 && record[1] == 222, "get_info leaves the host's two fields");
  check(record[2] == 10 && record[3] == 5 && record[4] == 1 && record[5] == 22,
        "get_info writes 10 5 1 22: " + std::to_string(record[2]) + " " + std::to_string(record[3]) + " " +
            std::to_string(record[4]) + " " + std::to_string(record[5]));

  unknown_interface* window = nullptr;
  // The window is stored through the third argument, and the returned value is its reference
  // count.
  const int count = module.create_interface(-5, 77, &window, &host, nullptr);
  check(window != nullptr, "create_interface stores a window");
  check(count == 1, "create_interface returns the reference count 1: " + std::to_string(count));
  if (window != nullptr) {
    // The count runs 1, then 2 after AddRef, then 1 and 0 after the two Releases. At 0 the window
    // is destroyed, so it is not touched afterwards.
    check(window->AddRef() == 2, "the window counts a second reference");
    check(window->Release() == 1, "releasing it leaves one");
    check(window->Release() == 0, "releasing the last destroys the window");
  }
  // Printed, not checked: how many counted window-service calls and messages the module made.
  std::printf("window-service calls beyond text lookup: %d; messages: %zu\n", host.other_calls,
              host.messages.size());

  // Unloading comes after the window's last release, because the window's methods live in the
  // module's code.
  module.unload();
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
