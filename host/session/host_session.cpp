/*
 * Owns one headless run: the window service, the host wired to it, a driver over it, the loaded
 * module and the plug-in window. load() must succeed before open_window(). adopt_window() takes a
 * ready window instead. Teardown closes the window before the driver is reset and the module
 * unloaded.
 */
#include "host/session/host_session.h"

#include "kelvo/sdk_ids.h"
#include "kelvo/window_interface.h"

host_session::host_session(session_options options) : options_(std::move(options)) {
  // The service is built first because the host and the driver are both handed it.
  service_ = std::make_unique<headless_window_service>(module_loader::resource_folder(options_.bundle_folder),
                                                       options_.language, options_.windows);
  host_ = std::make_unique<kvh::headless_host>(options_.host);
  host_->set_window_service(service_.get());
  driver_ = std::make_unique<window_driver>(*service_);
}

host_session::~host_session() {
  // The window is released while the module is still loaded.
  close_window();
  driver_.reset();
  module_.unload();
}

bool host_session::load(std::string& error) {
  if (!module_.load(options_.bundle_folder, error)) return false;
  if (!module_.has_interface(window_iid, host_.get())) {
    error = "the module offers no window";
    return false;
  }
  return true;
}

bool host_session::open_window(std::string& error) {
  if (!module_.loaded()) {
    error = "the module is not loaded";
    return false;
  }
  unknown_interface* created = nullptr;
  // The call's return value is kept as the creation reference count. Success is judged only by
  // whether created was filled.
  created_count_ = module_.create_interface(0, 0, &created, host_.get(), nullptr);
  if (created == nullptr) {
    error = "the module created no window";
    return false;
  }
  // The module's window derives from window_interface; the base-class pointer it hands
  // over is that object.
  adopt_window(static_cast<window_interface*>(created), created_count_);
  return true;
}

void host_session::adopt_window(window_interface* created, int references) {
  window_ = created;
  created_count_ = references;
  // Registered before initialize, so the service already knows the window during initialisation.
  service_->register_top_window(*window_);
  window_->initialize(nullptr);
}

void host_session::close_window() {
  if (window_ == nullptr) return;
  service_->destroy_window(*window_);
  // The service forgets the window before the host's reference goes. Setting null makes a second
  // close a no-op.
  window_->Release();
  window_ = nullptr;
}

std::string host_session::product_name() {
  const char* name = module_.get_name(0, 0, host_.get(), nullptr);
  // A null name from the module becomes an empty string.
  return name != nullptr ? name : "";
}

void host_session::version(int32_t record[6]) { module_.get_info(record, host_.get(), nullptr); }
