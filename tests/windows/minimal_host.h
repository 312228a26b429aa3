// A minimal host for running the Windows module inside a test program: texts come from the
// module's own "TEXT" string table resource, messages are kept, everything else is neutral.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "kelvo/host_interfaces.h"
#include "kelvo/window_service.h"

// The bytes of one resource of `module`, empty when it has none of that type, name and language.
std::string module_resource(HMODULE module, const char* type, const char* name, WORD language);

// The id/value pairs of a string table document (`<string id='..' value='..'/>` elements).
std::map<std::string, std::string> parse_string_table(const std::string& document);

// One object is both the host and its window service: get_window_service hands out this, valid
// only while the host lives.
class minimal_host : public kelvo_interface, public window_service_interface {
 public:
  // The table is moved in and never changed afterwards, so the pointers gettext returns stay valid
  // for the host's lifetime.
  explicit minimal_host(std::map<std::string, std::string> strings) : table(std::move(strings)) {}

  // Both message and message_box append here, in call order.
  std::vector<std::string> messages;  // message output and message boxes, in order
  // Only the out-of-line operations in the source file raise this; the inline no-op setters and
  // show or hide do not.
  int other_calls = 0;                // window-service operations asked beyond text lookup

  // kelvo_interface
  scene_interface* get_current_scene() override { return nullptr; }
  void message(const char* text) override { messages.emplace_back(text); }
  // Records the text and answers false whatever the second argument is.
  bool message_box(const char* text, bool) override {
    messages.emplace_back(text);
    return false;
  }
  // These factories answer null, so a module asking for a text stream, plug-in or dialog gets
  // none.
  text_stream_interface* open_text_stream(const char*, bool) override { return nullptr; }
  plugin_handle_interface* find_plugin(const kv::uuid_class&) override { return nullptr; }
  dialog_interface* create_dialog() override { return nullptr; }
  // The store is a member, so each host has its own records; the two hosts in the load test share
  // nothing.
  preference_store_interface* get_preference_store() override { return &preferences; }
  window_service_interface* get_window_service() override { return this; }
  bool get_bool_switch() override { return bool_switch; }
  // The switch only round-trips: it starts false and get returns the last value set.
  void set_bool_switch(bool on) override { bool_switch = on; }

  // window_service_interface: text lookup answers from the table, the id when it lacks it.
  const char* gettext(const char* id) override;
  // No key is ever down.
  bool is_key_down(int) override { return false; }
  kv::window_handle create_child_window(window_interface&, window_interface&, int) override;
  // Setters, destroy and default handling do nothing, and they are not counted.
  void destroy_window(window_interface&) override {}
  void default_handling(window_interface&, int) override {}
  bool load_kvul(window_interface&, const char*, layout_sink_interface&) override;
  kv::rectangle_class get_layout_bounds(window_interface&) override;
  void set_trigger(window_interface&, int) override {}
  kv::point_class get_client_size(window_interface&) override;
  void set_client_size(window_interface&, const kv::point_class&) override {}
  void set_minimum_size(window_interface&, const kv::point_class&) override {}
  void set_maximum_size(window_interface&, const kv::point_class&) override {}
  kv::rectangle_class get_frame_rectangle(window_interface&) override;
  void set_frame_rectangle(window_interface&, const kv::rectangle_class&) override {}
  // Answers false even after show, since show changes nothing.
  bool is_shown(window_interface&) override { return false; }
  void show(window_interface&) override {}
  void hide(window_interface&) override {}
  void set_title(window_interface&, const char*) override {}
  void invalidate(window_interface&) override {}
  const char* get_control_idname(kv::control_handle) override;
  void set_active(kv::control_handle, bool) override {}
  void show(kv::control_handle) override {}
  void hide(kv::control_handle) override {}
  void invalidate(kv::control_handle) override {}
  kv::point_class get_position(kv::control_handle) override;
  void set_position(kv::control_handle, const kv::point_class&) override {}
  kv::point_class get_size(kv::control_handle) override;
  void set_size(kv::control_handle, const kv::point_class&) override {}
  const char* get_title(kv::control_handle) override;
  void set_title(kv::control_handle, const char*) override {}
  void set_items(kv::control_handle, const char*) override {}
  void delete_control(kv::control_handle) override {}
  void select(kv::control_handle, bool, bool) override {}
  int get_check_box_int_value(kv::control_handle) override;
  int get_popup_int_value(kv::control_handle) override;
  void set_popup_int_value(kv::control_handle, int) override {}
  int get_tab_int_value(kv::control_handle) override;
  void set_tab_int_value(kv::control_handle, int) override {}
  float get_number_float_value(kv::control_handle) override;
  void set_number_float_value(kv::control_handle, float) override {}
  void set_number_columns(kv::control_handle, int) override {}
  void set_number_fraction(kv::control_handle, int) override {}
  float get_slider_float_value(kv::control_handle) override;
  void set_slider_float_value(kv::control_handle, float) override {}
  void set_slider_range(kv::control_handle, float, float) override {}
  kv::control_handle create_control(window_interface&, control_kind, int, int, int, int, int, const char*, bool,
                                    bool) override;
  void set_handler(kv::control_handle, handler_interface*) override {}
  kv::tracker_handle create_mouse_tracker(window_interface&, const kv::point_class&) override;
  void set_tracker_handler(kv::tracker_handle, tracker_sink_interface*) override {}

 private:
  // Stored records kept in memory for the program's run.
  class memory_preferences : public preference_store_interface {
   public:
    record_stream_interface* open_for_writing(const kv::uuid_class& id) override;
    record_stream_interface* open_for_reading(const kv::uuid_class& id) override;
    void delete_record(const kv::uuid_class& id) override;

   private:
    // The key is the raw bytes of a record's uuid; the value is the bytes last written under it.
    std::map<std::string, std::string> records;
  };

  // id to value, as parsed from the module's string table; looked up by gettext.
  std::map<std::string, std::string> table;
  memory_preferences preferences;
  // Holds the value behind get_bool_switch and set_bool_switch.
  bool bool_switch = false;
};
