// Test doubles for the window service tests: a host interface that only hands out the
// window service, and a window that records the call-backs it receives.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "host/window/headless_window_service.h"
#include "host/window/window_driver.h"
#include "kelvo/window_interface.h"

namespace window_test {

// Built from the TAVRIK_BUNDLE_DIR macro, which the build has to define for this header to
// compile; the path is not checked for existence.
inline std::string bundle_resources() { return std::string(TAVRIK_BUNDLE_DIR) + "/Resources"; }

// A host for code that only needs the window service: every other query gives nullptr or false and
// every other call does nothing, so a tested path that asks for a scene, dialog, stream, plugin or
// preference store gets null back.
class service_host : public kelvo_interface {
 public:
  explicit service_host(window_service_interface& s) : service(s) {}
  scene_interface* get_current_scene() override { return nullptr; }
  void message(const char*) override {}
  bool message_box(const char*, bool) override { return false; }
  text_stream_interface* open_text_stream(const char*, bool) override { return nullptr; }
  plugin_handle_interface* find_plugin(const kv::uuid_class&) override { return nullptr; }
  dialog_interface* create_dialog() override { return nullptr; }
  preference_store_interface* get_preference_store() override { return nullptr; }
  window_service_interface* get_window_service() override { return &service; }
  bool get_bool_switch() override { return false; }
  void set_bool_switch(bool) override {}

 private:
  // Held by reference, so the service passed in must outlive this host.
  window_service_interface& service;
};

// One call-back as the window saw it: what, the control's layout id, the wrapper it got,
// and the control's value read back through the window at that moment.
struct event {
  std::string what;
  std::string id;
  // The control object the call-back was handed, kept as a raw pointer; it is only valid while
  // that control lives.
  handler_interface* wrapper = nullptr;
  // 0 for the initialize_ and clicked call-backs, which read nothing back.
  double value = 0;
};

// Appends one event per initialize_ and value call-back, in the order the service calls them, so
// tests can compare `events` against an expected sequence.
class recording_window : public window_interface {
 public:
  using window_interface::window_interface;
  int get_kelvo_version() override { return kelvo_sdk_version; }

  void initialize_push_button(push_button_class& c, void*) override { note("init push_button", c, 0); }
  void initialize_checkbox(checkbox_class& c, void*) override { note("init checkbox", c, 0); }
  void initialize_number(number_class& c, void*) override { note("init number", c, 0); }
  void initialize_popup_menu(popup_menu_class& c, void*) override { note("init popup_menu", c, 0); }
  void initialize_static_text(static_text_class& c, void*) override { note("init static_text", c, 0); }
  void initialize_slider(slider_class& c, void*) override { note("init slider", c, 0); }
  void initialize_tab(tab_class& c, void*) override { note("init tab", c, 0); }

  void push_button_clicked(push_button_class& c, void*) override { note("clicked", c, 0); }
  // The value is read through the window's own getter during the call-back, so the event shows
  // what the service holds at that moment, widened to double.
  void checkbox_value_changed(checkbox_class& c, void*) override { note("checkbox", c, get_check_box_int_value(c)); }
  void popup_menu_value_changed(popup_menu_class& c, void*) override { note("popup", c, get_popup_int_value(c)); }
  void number_value_changed(number_class& c, void*) override { note("number", c, get_number_float_value(c)); }
  void tab_value_changed(tab_class& c, void*) override { note("tab", c, get_tab_int_value(c)); }

  // The point is stored before on_press runs, so the hook already sees the current press in
  // `presses`; an empty on_press is skipped, and the press is always reported as handled.
  bool mouse_down(int, kv::point_class p, int, int, bool, void*) override {
    presses.push_back(p);
    if (on_press) on_press(p);
    return true;
  }
  // Only counts the calls, so a test can check how often the service idled this window.
  void idle(void*) override { ++idles; }

  std::vector<event> events;
  std::vector<kv::point_class> presses;
  // Optional hook a test sets to react to a press, for instance by changing controls mid-call.
  std::function<void(const kv::point_class&)> on_press;
  int idles = 0;

 private:
  void note(const char* what, control_base_class& c, double value) {
    events.push_back(event{what, get_control_idname(c), &c, value});
  }
};

// A window built under a parent with its own id; it only counts its idle calls, so tests can tell
// whether idling reached the child as well as the parent.
class child_window : public window_interface {
 public:
  child_window(window_interface& parent, int id) : window_interface(parent, id) {}
  int get_kelvo_version() override { return kelvo_sdk_version; }
  void idle(void*) override { ++idles; }
  int idles = 0;
};

// A created control whose handler call-backs are logged.
template <class Wrapper>
class logged : public Wrapper {
 public:
  // The log comes first and is held by reference, so it must outlive the control; the remaining
  // arguments go unchanged to the Wrapper's constructor.
  template <class... Args>
  logged(std::vector<std::string>& log_, Args&&... args) : Wrapper(std::forward<Args>(args)...), log(log_) {}
  // Logs an entry such as "clicked 3 value 0.500000" (std::to_string prints six decimals) and
  // reports the call-back as handled.
  bool clicked(int v, void*) override {
    log.push_back("clicked " + std::to_string(v) + " value " + value_text());
    return true;
  }
  bool value_changed(int v, void*) override {
    log.push_back("value_changed " + std::to_string(v) + " value " + value_text());
    return true;
  }

 private:
  // Always reads the control as a number through the window's service, whatever kind of control
  // Wrapper is.
  std::string value_text() {
    window_service_interface& s = this->window.service();
    return std::to_string(s.get_number_float_value(this->control));
  }
  std::vector<std::string>& log;
};

// A resource folder of its own, for documents the real bundle does not have.
class scratch_resources {
 public:
  // The folder name carries a random_device number, so scratch folders of the same name from
  // separate runs are unlikely to collide; it is created at once, parent folders included.
  explicit scratch_resources(const std::string& name)
      : root(std::filesystem::temp_directory_path() /
             ("tavrik_window_" + name + "_" + std::to_string(std::random_device{}()))) {
    std::filesystem::create_directories(root);
  }
  // Removal errors are swallowed through the error_code, so a folder that is already gone or
  // locked does not make the destructor throw.
  ~scratch_resources() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  // Creates any missing folders on the way; binary mode writes the text byte for byte with no
  // newline translation, and an existing file is overwritten.
  void write(const std::string& relative, const std::string& text) const {
    const std::filesystem::path file = root / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  std::string path() const { return root.string(); }

 private:
  std::filesystem::path root;
};

}  // namespace window_test
