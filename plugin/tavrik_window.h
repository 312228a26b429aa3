// The plug-in's main window: the only object the host creates. It takes over the controls
// of its layout, owns its figure session, the target registry and the pool of slider rows,
// and runs the user's commands on its figure.
//
// Its methods are defined in several files of this folder, one per concern; each section
// below names its file. Its controls' classes live in panel/ and tell it what the user did
// through the callbacks of `row_events`.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "kelvo/scene_guards.h"
#include "kelvo/window_interface.h"
#include "panel/slider_rows.h"
#include "targets/figure_session.h"
#include "targets/root_targets_class.h"

class tavrik_window : public window_interface {
 public:
  // The host's window events and the controls' set-up (plugin/tavrik_window.cpp).
  explicit tavrik_window(kelvo_interface& host);
  ~tavrik_window() override;

  void current_joint_value_changed(bool& done, scene_interface* scene, int n, part_class* const* parts,
                                   void* context) override;
  int get_kelvo_version() override { return kelvo_sdk_version; }
  void shapes_being_deleted(bool& done, scene_interface* scene, int n, shape_class* const* shapes,
                            void* context) override;
  kv::uuid_class get_uuid() override;
  void initialize(void* context) override;
  void idle(void* context) override;
  bool is_resizable() override { return true; }
  void push_button_clicked(push_button_class& button, void* context) override;          // plugin/commands.cpp
  void checkbox_value_changed(checkbox_class& box, void* context) override;             // plugin/commands.cpp
  void popup_menu_value_changed(popup_menu_class& popup, void* context) override;       // plugin/panel_rebuild.cpp
  void initialize_push_button(push_button_class& button, void* context) override;
  void initialize_checkbox(checkbox_class& box, void* context) override;
  void initialize_number(number_class& field, void* context) override;
  void initialize_popup_menu(popup_menu_class& popup, void* context) override;
  void initialize_static_text(static_text_class& text, void* context) override;

  // Data folder and preference (plugin/data_folder.cpp).
  void get_path();
  void set_flags();
  void regist_preference();
  void get_preference();
  void init_preference();

  // Figure creation (plugin/figure_creation.cpp).
  bool load_tavrik();
  void create_human_part(const char* surface);

  // Commands shared by several buttons (plugin/commands.cpp).
  void finish();
  using window_interface::clear;  // the host's clear event keeps its own handler
  void clear();
  void all_reset();
  void reset_rows(scene_interface* scene);
  void copy_sides(scene_interface* scene, bool left_to_right);

  // The slider panel (plugin/panel_rebuild.cpp).
  void set_para_slider_active(bool active);
  void tab_changed(int tab);
  void popup_changed(int item);
  void slider_reflesh();

  // The window's frame and the morph frame (plugin/morph_frame.cpp).
  // The window's frame: busy for as long as it lives, so row events arriving meanwhile are
  // dropped, and the scene inside one change until end_change() or the frame's end.
  class frame {
   public:
    frame(tavrik_window& window, scene_interface* scene);
    ~frame();
    void end_change();
    frame(const frame&) = delete;
    frame& operator=(const frame&) = delete;

   private:
    tavrik_window& window_;
    kv::scene_change change_;
  };
  // One morph frame: `step` moves the categories, then the figure is updated (marking the
  // vertices it moves in vertex-selection mode), the rows refreshed when asked and the
  // measurements shown. A failure is reported as `failure`, or passed on when that is null.
  void morph_frame(scene_interface* scene, const char* failure, const std::function<void()>& step,
                   bool refresh_rows = true);

  // Row events and the morphs they run (plugin/row_events.cpp).
  void dragged(int index, float value);
  void clicked(int index, float value);
  void parameter_dragged(int index, float value);
  void parameter_clicked(int index, float value);
  void morph_body(scene_interface* scene, int index, float value);
  void morph_by_parameter(scene_interface* scene, int index, float value);

  // Morph settings and target files (plugin/file_commands.cpp).
  void save_morph();
  void save_morph(std::string& path);  // the settings file at `path`, then its side files
  void load_morph();
  // Applies an open settings file; true when nothing was applied (no figure, or no setting
  // in the file, which is then said and leaves the figure as it was).
  bool load_morph(text_stream_interface* stream, const char* path);
  void make_original_target();
  void make_original_target(std::string file);  // writes the present shape as a target at `file`

  // Whether the figure exists in the scene (its "scale" and "trans" parts are set)
  // (plugin/tavrik_window.cpp).
  bool figure_exists() const;

  // This window's figure: host, data folder, flags, shape parameters and the figure model.
  // Every event the host sends the window makes it current while it runs (session_scope).
  figure_session session;
  // What the panel's rows and tabs call: the row events and tab changes below.
  panel_events row_events;

  parameter_slider* gender_slider = nullptr;
  parameter_slider* age_slider = nullptr;
  parameter_slider* tone_slider = nullptr;
  parameter_slider* weight_slider = nullptr;
  parameter_slider* height_slider = nullptr;
  static_text_class* male_label = nullptr;
  static_text_class* old_label = nullptr;
  static_text_class* muscle_label = nullptr;
  static_text_class* heavy_label = nullptr;
  static_text_class* high_label = nullptr;
  class sliders sliders;
  static_text_class* path_text = nullptr;
  push_button_class* new_button = nullptr;
  push_button_class* load_button = nullptr;
  push_button_class* save_button = nullptr;
  push_button_class* init_button = nullptr;
  push_button_class* set_button = nullptr;
  push_button_class* reset_button = nullptr;
  push_button_class* r_l_button = nullptr;
  push_button_class* l_r_button = nullptr;
  push_button_class* make_target_button = nullptr;
  push_button_class* finish_button = nullptr;
  checkbox_class* sym_mode_box = nullptr;
  menu_class* menu = nullptr;
  popup_menu_class* popup = nullptr;
  // Built with the session current: its categories start from the session's values.
  root_targets_class targets = registry_for(session);
  bool was_shown = false;
  bool busy = false;

 private:
  static root_targets_class registry_for(figure_session& s);
  push_button_class* clear_button = nullptr;  // "clear": only its active state is ever changed
  parameter_slider* parameter_row(int index);
  // Helpers on possibly missing layout controls.
  void show_control(control_base_class* c, bool shown, bool redraw);
  void activate_control(control_base_class* c, bool active, bool redraw);
};
