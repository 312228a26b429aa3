// One run of the headless host with the plug-in loaded: the host application, its window
// service, the module, and the plug-in's main window. The runner and the tests use it.
#pragma once

#include <memory>
#include <string>

#include "host/app/headless_host.h"
#include "host/loader/module_loader.h"
#include "host/window/headless_window_service.h"
#include "host/window/window_driver.h"

struct session_options {
  std::string bundle_folder;      // the module's bundle folder (module file + Resources)
  std::string language = "en";    // "en" or "ja"
  kvh::host_options host;         // scene, tools, preference folder
  window_service_options windows;
};

class host_session {
 public:
  explicit host_session(session_options options);
  ~host_session();  // closes the window, then unloads the module
  host_session(const host_session&) = delete;
  host_session& operator=(const host_session&) = delete;

  // Loads the module and checks that it offers the window interface. False with `error`.
  bool load(std::string& error);
  // Creates the plug-in's window through the module, registers it with the window service
  // and initialises it. False with `error` when the module refuses.
  bool open_window(std::string& error);
  // Takes a window made by the caller (carrying one reference) as the plug-in's window:
  // registers it with the window service and initialises it. Tests that build the window
  // in-process use this instead of the module's create_interface.
  void adopt_window(window_interface* created, int references);
  // Releases the host's reference to the window.
  void close_window();

  kvh::headless_host& host() { return *host_; }
  headless_window_service& windows() { return *service_; }
  window_driver& driver() { return *driver_; }
  module_loader& module() { return module_; }
  window_interface* window() { return window_; }  // null until opened
  int window_references_at_creation() const { return created_count_; }

  // The product name and the version record the module reports.
  std::string product_name();
  void version(int32_t record[6]);

 private:
  session_options options_;
  std::unique_ptr<headless_window_service> service_;
  std::unique_ptr<kvh::headless_host> host_;
  std::unique_ptr<window_driver> driver_;
  module_loader module_;
  window_interface* window_ = nullptr;
  int created_count_ = 0;
};
