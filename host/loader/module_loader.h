// Loads the plug-in module from its bundle folder and gives access to its six exports.
// The module is unloaded when the loader is destroyed.
#pragma once

#include <string>

#include "kelvo/exports.h"

// An export by the plain name most builds give it and by the name the 32-bit Windows
// build gives it (the standard calling convention's "_name@<argument bytes>"), which the
// loader tries when the plain name is missing.
struct module_export_name {
  const char* plain;
  const char* decorated;
};
// The six exports in the order of `module_loader`'s members.
extern const module_export_name module_export_names[6];

class module_loader {
 public:
  module_loader() = default;
  ~module_loader();
  module_loader(const module_loader&) = delete;
  module_loader& operator=(const module_loader&) = delete;

  // Loads the module file of the bundle folder (e.g. ".../tavrik.plugin"). False with a
  // message in `error` when the folder, the file or one of the exports is missing.
  bool load(const std::string& bundle_folder, std::string& error);
  void unload();
  bool loaded() const { return library != nullptr; }

  // The module file inside a bundle folder.
  static std::string module_file(const std::string& bundle_folder);
  // The resource folder inside a bundle folder.
  static std::string resource_folder(const std::string& bundle_folder);

  has_interface_fn has_interface = nullptr;
  get_name_fn get_name = nullptr;
  get_uuid_fn get_uuid = nullptr;
  is_resident_fn is_resident = nullptr;
  get_info_fn get_info = nullptr;
  create_interface_fn create_interface = nullptr;

 private:
  void* library = nullptr;
};
