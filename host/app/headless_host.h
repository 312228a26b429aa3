// The headless host application: one current scene, the message log, scripted answers to
// message boxes and dialogs, text streams, the preference store and the host's two tools.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/scene/scene.h"
#include "host_log.h"
#include "host_tools.h"
#include "kelvo/host_interfaces.h"
#include "kelvo/sdk_ids.h"
#include "preference_store.h"

namespace kvh {

class scripted_dialog;

struct host_options {
  std::filesystem::path preference_folder = default_preference_folder();
  bool with_scene = true;                // false: get_current_scene answers null
  bool with_extend_joint_window = true;  // false: find_plugin does not find it
  bool with_marking_tool = true;         // false: find_plugin does not find it
  bool new_object_becomes_active = true;  // false: creating an object leaves the active one
};

class headless_host final : public kelvo_interface {
 public:
  explicit headless_host(host_options options = {});
  ~headless_host() override;
  headless_host(const headless_host&) = delete;
  headless_host& operator=(const headless_host&) = delete;

  // ---- kelvo_interface
  scene_interface* get_current_scene() override;  // (+1), null without a scene
  void message(const char* text) override;
  bool message_box(const char* text, bool ask) override;
  text_stream_interface* open_text_stream(const char* path, bool read) override;  // (+1)
  plugin_handle_interface* find_plugin(const kv::uuid_class& id) override;        // (+1)
  dialog_interface* create_dialog() override;                                     // (+1)
  preference_store_interface* get_preference_store() override { return &preferences_; }
  window_service_interface* get_window_service() override { return window_service_; }
  bool get_bool_switch() override { return bool_switch_; }
  void set_bool_switch(bool on) override { bool_switch_ = on; }

  // ---- for the runner and tests
  void set_window_service(window_service_interface* service) { window_service_ = service; }
  host_scene* scene() { return scene_.get(); }  // borrowed; null without a scene
  const host_options& options() const { return options_; }
  file_preference_store& preferences() { return preferences_; }
  extend_joint_window_tool& extend_joint_window() { return joint_window_; }
  element_marking_tool& marking_tool() { return marking_tool_; }

  // Scripted answers, taken in order by the questions that come.
  void answer_message_box(bool ok);
  void answer_dialog(std::vector<std::string> strings);  // confirmed, with the items' strings
  void cancel_dialog();
  std::size_t pending_answers() const { return answers_.size(); }
  // A live user in place of the queue: a question that comes when no scripted answer waits
  // goes to `asker` (the dialog is null for a message box), which shows it and returns the
  // user's answer. Without an asker such a question is an error and is cancelled.
  using question_asker = std::function<scripted_answer(const std::string& text, const scripted_dialog* dialog)>;
  void set_question_asker(question_asker asker) { asker_ = std::move(asker); }
  // Called with the path of every file the plug-in opens for reading (for progress).
  void set_read_listener(std::function<void(const std::string&)> listener) { read_listener_ = std::move(listener); }
  void drop_answers() { answers_.clear(); }  // forgets the answers no question took

  const std::vector<log_entry>& log() const { return log_; }
  void clear_log() { log_.clear(); }  // a long run keeps only what it still needs
  // Forgets the entries after the first `n` (work the user did not do, such as keeping a
  // step of the history, leaves no trace in the log).
  void keep_log(std::size_t n) {
    if (n < log_.size()) log_.resize(n);
  }
  // Texts of the error entries, then one per bracket the scene still has open ("scene: 1
  // begin_change without end_change"), so a run that ends with an open bracket fails.
  std::vector<std::string> errors() const;
  std::vector<std::string> messages() const;  // texts of the plain messages
  // Called with each entry as it is added (the runner prints them as they come).
  void set_log_listener(std::function<void(const log_entry&)> listener) { listener_ = std::move(listener); }
  void record_error(const std::string& text);
  void record_note(const std::string& text);  // a notice of the host (a file it could not write, ...)

  // Test hook: text streams opened for writing from now on fail after `bytes` bytes
  // (negative: never).
  void fail_writes_after(long long bytes) { fail_writes_after_ = bytes; }

  // Called by scripted_dialog::ask.
  bool answer_dialog(scripted_dialog& dialog);

 private:
  void add(log_entry e);

  host_options options_;
  ref_ptr<host_scene> scene_;
  std::vector<log_entry> log_;
  std::deque<scripted_answer> answers_;
  std::function<void(const log_entry&)> listener_;
  question_asker asker_;
  std::function<void(const std::string&)> read_listener_;
  file_preference_store preferences_;
  extend_joint_window_tool joint_window_;
  element_marking_tool marking_tool_;
  window_service_interface* window_service_ = nullptr;
  bool bool_switch_ = false;
  long long fail_writes_after_ = -1;
};

}  // namespace kvh
