/*
 * Opens the plug-in module file of a bundle folder with the platform's dynamic loader and binds
 * its six exports to the loader's function pointers. load unloads first, checks the file exists,
 * opens it, then binds the exports in the order of module_export_names; a missing export unloads
 * again, so the loader ends either fully bound or empty. unload closes the library and nulls every
 * pointer, and the destructor calls it.
 */
#include "host/loader/module_loader.h"

#include <filesystem>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace fs = std::filesystem;

namespace {

#if defined(_WIN32)
void* open_library(const std::string& path, std::string& error) {
  HMODULE h = LoadLibraryA(path.c_str());
  // The Windows error code from GetLastError goes into the message; no text for it is looked up.
  if (h == nullptr) error = "cannot load module " + path + " (error " + std::to_string(GetLastError()) + ")";
  return reinterpret_cast<void*>(h);
}
void* find_symbol(void* lib, const char* plain, const char* decorated) {
  FARPROC p = GetProcAddress(reinterpret_cast<HMODULE>(lib), plain);
  // Tries the plain name first and falls back to the 32-bit stdcall-decorated one.
  if (p == nullptr) p = GetProcAddress(reinterpret_cast<HMODULE>(lib), decorated);
  return reinterpret_cast<void*>(p);
}
void close_library(void* lib) { FreeLibrary(reinterpret_cast<HMODULE>(lib)); }
#else
void* open_library(const std::string& path, std::string& error) {
  // RTLD_NOW resolves all the module's symbols at load, so a missing dependency fails here rather
  // than at a first call; RTLD_LOCAL keeps its symbols out of later lookups by other libraries.
  void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (h == nullptr) error = std::string("cannot load module: ") + dlerror();
  return h;
}
// Only the plain name is looked up; decorated names occur only in the Windows build.
void* find_symbol(void* lib, const char* plain, const char*) { return dlsym(lib, plain); }
void close_library(void* lib) { dlclose(lib); }
#endif

// Casts the found address to the member's function pointer type F; on failure `out` is left
// untouched and the error names the plain export.
template <class F>
bool bind(void* lib, F& out, const module_export_name& name, std::string& error) {
  void* p = find_symbol(lib, name.plain, name.decorated);
  if (p == nullptr) {
    error = std::string("the module does not export ") + name.plain;
    return false;
  }
  out = reinterpret_cast<F>(p);
  return true;
}

}  // namespace

// The order must match the indices used in load: 0 has_interface through 5 create_interface.
const module_export_name module_export_names[6] = {
    {"has_interface", "_has_interface@8"}, {"get_name", "_get_name@16"}, {"get_uuid", "_get_uuid@16"},
    {"is_resident", "_is_resident@12"},    {"get_info", "_get_info@12"}, {"create_interface", "_create_interface@20"},
};

module_loader::~module_loader() { unload(); }

std::string module_loader::module_file(const std::string& bundle_folder) {
#if defined(_WIN32)
  // A 64-bit process must load the 64-bit module, chosen by pointer size.
  const char* name = sizeof(void*) == 8 ? "tavrik64.dll" : "tavrik.dll";
#else
  const char* name = "tavrik.so";
#endif
  return (fs::path(bundle_folder) / name).string();
}

std::string module_loader::resource_folder(const std::string& bundle_folder) {
  return (fs::path(bundle_folder) / "Resources").string();
}

bool module_loader::load(const std::string& bundle_folder, std::string& error) {
  // Unloading first keeps a second load from leaking the earlier handle or leaving stale pointers.
  unload();
  const std::string file = module_file(bundle_folder);
  std::error_code ec;
  // The error_code overload makes a missing or unreadable path a false result instead of an
  // exception.
  if (!fs::is_regular_file(file, ec)) {
    error = "no module file " + file;
    return false;
  }
  library = open_library(file, error);
  if (library == nullptr) return false;
  const module_export_name* n = module_export_names;
  // The && chain stops at the first missing export, so `error` names that one.
  const bool ok = bind(library, has_interface, n[0], error) && bind(library, get_name, n[1], error) &&
                  bind(library, get_uuid, n[2], error) && bind(library, is_resident, n[3], error) &&
                  bind(library, get_info, n[4], error) && bind(library, create_interface, n[5], error);
  if (!ok) unload();
  return ok;
}

void module_loader::unload() {
  // The null check makes unload safe to call repeatedly, as load and the destructor both do.
  if (library != nullptr) close_library(library);
  library = nullptr;
  has_interface = nullptr;
  get_name = nullptr;
  get_uuid = nullptr;
  is_resident = nullptr;
  get_info = nullptr;
  create_interface = nullptr;
}
