// A small host for the target tests, benchmarks and fuzz drivers: messages are kept, text
// streams read and write real files (counting the opens per path), and gettext looks ids up
// in a table of its own (the id itself when missing).
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "kelvo/host_interfaces.h"
#include "kelvo/window_service.h"
#include "tests/support/memory_stream.h"

namespace targets_test {

// The one memory stream of the tests, also under this namespace (targets_test::memory_stream).
using ::memory_stream;

// Every window and control call here does nothing and returns an empty value (false, 0, nullptr or
// a default point or rectangle), so code under test never gets a real window, control or tracker;
// gettext is the only call with behaviour.
class stub_window_service final : public window_service_interface {
 public:
  // Keyed by message id; tests fill it to check which translated text a message was built from.
  std::map<std::string, std::string> translations;
  // Looks the id up by its string value; on a hit it returns a pointer into the stored string,
  // which stays valid while that entry is unchanged.
  const char* gettext(const char* id) override {
    auto it = translations.find(id);
    return it != translations.end() ? it->second.c_str() : id;
  }
  bool is_key_down(int) override { return false; }
  kv::window_handle create_child_window(window_interface&, window_interface&, int) override { return nullptr; }
  void destroy_window(window_interface&) override {}
  void default_handling(window_interface&, int) override {}
  // Loading a layout always reports failure, so callers take their no-layout path.
  bool load_kvul(window_interface&, const char*, layout_sink_interface&) override { return false; }
  kv::rectangle_class get_layout_bounds(window_interface&) override { return {}; }
  void set_trigger(window_interface&, int) override {}
  kv::point_class get_client_size(window_interface&) override { return {}; }
  void set_client_size(window_interface&, const kv::point_class&) override {}
  void set_minimum_size(window_interface&, const kv::point_class&) override {}
  void set_maximum_size(window_interface&, const kv::point_class&) override {}
  kv::rectangle_class get_frame_rectangle(window_interface&) override { return {}; }
  void set_frame_rectangle(window_interface&, const kv::rectangle_class&) override {}
  bool is_shown(window_interface&) override { return false; }
  void show(window_interface&) override {}
  void hide(window_interface&) override {}
  void set_title(window_interface&, const char*) override {}
  void invalidate(window_interface&) override {}
  const char* get_control_idname(kv::control_handle) override { return nullptr; }
  void set_active(kv::control_handle, bool) override {}
  void show(kv::control_handle) override {}
  void hide(kv::control_handle) override {}
  void invalidate(kv::control_handle) override {}
  kv::point_class get_position(kv::control_handle) override { return {}; }
  void set_position(kv::control_handle, const kv::point_class&) override {}
  kv::point_class get_size(kv::control_handle) override { return {}; }
  void set_size(kv::control_handle, const kv::point_class&) override {}
  const char* get_title(kv::control_handle) override { return nullptr; }
  void set_title(kv::control_handle, const char*) override {}
  void set_items(kv::control_handle, const char*) override {}
  void delete_control(kv::control_handle) override {}
  void select(kv::control_handle, bool, bool) override {}
  int get_check_box_int_value(kv::control_handle) override { return 0; }
  int get_popup_int_value(kv::control_handle) override { return 0; }
  void set_popup_int_value(kv::control_handle, int) override {}
  int get_tab_int_value(kv::control_handle) override { return 0; }
  void set_tab_int_value(kv::control_handle, int) override {}
  float get_number_float_value(kv::control_handle) override { return 0; }
  void set_number_float_value(kv::control_handle, float) override {}
  void set_number_columns(kv::control_handle, int) override {}
  void set_number_fraction(kv::control_handle, int) override {}
  float get_slider_float_value(kv::control_handle) override { return 0; }
  void set_slider_float_value(kv::control_handle, float) override {}
  void set_slider_range(kv::control_handle, float, float) override {}
  // Returns a null handle, so code that creates controls must cope with nullptr here.
  kv::control_handle create_control(window_interface&, control_kind, int, int, int, int, int, const char*, bool, bool) override { return nullptr; }
  void set_handler(kv::control_handle, handler_interface*) override {}
  kv::tracker_handle create_mouse_tracker(window_interface&, const kv::point_class&) override { return nullptr; }
  void set_tracker_handler(kv::tracker_handle, tracker_sink_interface*) override {}
};

// A host whose messages, message boxes and text streams the tests can inspect afterwards; scene,
// plug-in, dialog and preference lookups all return nullptr.
class fake_host final : public kelvo_interface {
 public:
  std::vector<std::string> messages;
  std::map<std::string, int> opens;  // read opens per path
  stub_window_service service;

  scene_interface* get_current_scene() override { return nullptr; }
  void message(const char* text) override { messages.emplace_back(text); }
  // Recorded in the same list as plain messages, and answered false every time, so code asking a
  // yes/no question always takes the false branch.
  bool message_box(const char* text, bool) override {
    messages.emplace_back(text);
    return false;
  }
  // Writing streams go straight to a memory stream and are not counted. For reading, the open is
  // counted before the file is tried, so a missing file still adds one and returns nullptr. The
  // whole file is read in binary mode, with no newline translation, and served from memory.
  text_stream_interface* open_text_stream(const char* path, bool read) override {
    if (!read) return memory_stream::writing(path);
    ++opens[path];
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    std::ostringstream content;
    content << in.rdbuf();
    return memory_stream::reading(content.str());
  }
  plugin_handle_interface* find_plugin(const kv::uuid_class&) override { return nullptr; }
  dialog_interface* create_dialog() override { return nullptr; }
  preference_store_interface* get_preference_store() override { return nullptr; }
  // Points at the member service, so it is valid only while this host lives.
  window_service_interface* get_window_service() override { return &service; }
  bool get_bool_switch() override { return false; }
  void set_bool_switch(bool) override {}

  // Counts whole-message matches only. For example, with messages {"a", "b", "a"}, count("a")
  // gives 2 and count("b") gives 1.
  int count(const std::string& text) const {
    int n = 0;
    for (const std::string& m : messages) n += m == text;
    return n;
  }
  // Looks up by path.string(), so the spelling must match what was passed to open_text_stream:
  // "dir/x" and "./dir/x" are counted apart. A path never opened gives 0.
  int opens_of(const std::filesystem::path& path) const {
    auto it = opens.find(path.string());
    return it != opens.end() ? it->second : 0;
  }
};

}  // namespace targets_test
