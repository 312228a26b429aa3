/*
 * Implements the headless host's side of the plug-in interface: messages, message boxes and
 * dialogs all become entries in one ordered log, and each entry is passed to the log listener as
 * it is added. Questions take their answers from the front of the scripted queue, in order. When
 * the queue is empty, an installed asker answers instead; without one, the question is logged as
 * an error and cancelled. The scene, when the options ask for one, is created at construction and
 * detached at destruction.
 */
#include "headless_host.h"

#include "host/streams/text_stream.h"
#include "scripted_dialog.h"

namespace kvh {

// preferences_ reads options_.preference_folder, which is already set because options_ is declared
// before preferences_ and so is initialised first.
headless_host::headless_host(host_options options)
    : options_(std::move(options)),
      preferences_(options_.preference_folder, [this](const std::string& e) { record_note(e); }) {
  if (options_.with_scene) {
    // Scene errors become log errors prefixed "scene: ", so errors() reports them alongside the
    // host's own.
    scene_ = ref_ptr<host_scene>(host_scene::create(this, [this](const std::string& e) { record_error("scene: " + e); }));
    scene_->set_new_object_becomes_active(options_.new_object_becomes_active);
  }
}

headless_host::~headless_host() {
  if (scene_) scene_->detach_host();  // a scene still referenced elsewhere must not call back here
}

scene_interface* headless_host::get_current_scene() {
  if (!scene_) return nullptr;
  // The AddRef is the caller's own reference (the interface's "+1"); the host keeps its separate
  // reference in scene_.
  scene_->AddRef();
  return scene_.get();
}

void headless_host::add(log_entry e) {
  log_.push_back(std::move(e));
  // The listener gets the entry as stored, after the push_back, so it sees exactly what log() will
  // hold.
  if (listener_) listener_(log_.back());
}

void headless_host::record_error(const std::string& text) { add({log_entry::error, text, false, false}); }

void headless_host::record_note(const std::string& text) { add({log_entry::note, text, false, false}); }

void headless_host::message(const char* text) { add({log_entry::message, text != nullptr ? text : "", false, false}); }

bool headless_host::message_box(const char* text, bool ask) {
  std::string shown = text != nullptr ? text : "";
  // A box that does not ask is logged with answer true and returns true without taking any
  // scripted answer.
  if (!ask) {
    add({log_entry::message_box, shown, false, true});
    return true;
  }
  // The asker is consulted only when the queue is empty, so a queued answer always wins over it.
  if (answers_.empty() && asker_) {
    const scripted_answer a = asker_(shown, nullptr);
    add({log_entry::message_box, shown, true, a.ok});
    return a.ok;
  }
  if (answers_.empty()) {
    record_error("no scripted answer for the message box \"" + shown + "\"; answered Cancel");
    add({log_entry::message_box, shown, true, false});
    return false;
  }
  // A dialog answer at the front is not popped here: it stays queued for the dialog it was
  // scripted for, and this box is cancelled.
  scripted_answer a = answers_.front();
  if (a.kind != scripted_answer::message_box) {
    record_error("the message box \"" + shown + "\" came where a dialog answer was scripted; answered Cancel");
    add({log_entry::message_box, shown, true, false});
    return false;
  }
  answers_.pop_front();
  add({log_entry::message_box, shown, true, a.ok});
  return a.ok;
}

bool headless_host::answer_dialog(scripted_dialog& dialog) {
  std::string shown = "\"" + dialog.title() + "\"";
  for (const auto& item : dialog.items()) shown += " [" + item.label + ": " + item.text + "]";
  // The asker's answer is pushed onto the queue and then goes through the same checks and pop as a
  // scripted one.
  if (answers_.empty() && asker_) answers_.push_back(asker_(shown, &dialog));
  if (answers_.empty() || answers_.front().kind != scripted_answer::dialog) {
    record_error(std::string(answers_.empty() ? "no scripted answer" : "a message-box answer was scripted") +
                 " for the dialog " + shown + "; cancelled");
    add({log_entry::dialog, shown, true, false});
    return false;
  }
  scripted_answer a = answers_.front();
  answers_.pop_front();
  // set_strings fills the items in order, ignores surplus strings and leaves later items as they
  // were; the log then shows the items before and after "->".
  if (a.ok) dialog.set_strings(a.strings);
  if (a.ok) {
    shown += " ->";
    for (const auto& item : dialog.items()) shown += " [" + item.label + ": " + item.text + "]";
  }
  add({log_entry::dialog, shown, true, a.ok});
  return a.ok;
}

void headless_host::answer_message_box(bool ok) { answers_.push_back({scripted_answer::message_box, ok, {}}); }

void headless_host::answer_dialog(std::vector<std::string> strings) {
  answers_.push_back({scripted_answer::dialog, true, std::move(strings)});
}

// A cancel is a dialog answer with ok false, so a message box refuses it just as it refuses a
// confirmation.
void headless_host::cancel_dialog() { answers_.push_back({scripted_answer::dialog, false, {}}); }

std::vector<std::string> headless_host::errors() const {
  std::vector<std::string> out;
  for (const log_entry& e : log_)
    if (e.kind == log_entry::error) out.push_back(e.text);
  if (scene_)
    for (const std::string& open : scene_->open_brackets()) out.push_back("scene: " + open);
  return out;
}

std::vector<std::string> headless_host::messages() const {
  std::vector<std::string> out;
  for (const log_entry& e : log_)
    if (e.kind == log_entry::message) out.push_back(e.text);
  return out;
}

text_stream_interface* headless_host::open_text_stream(const char* path, bool read) {
  // A null or empty path returns null without calling the read listener or touching the file
  // system.
  if (path == nullptr || *path == '\0') return nullptr;
  if (read) {
    if (read_listener_) read_listener_(path);
    return file_text_stream::open_for_reading(path);
  }
  // Write streams get the fail_writes_after_ value current at opening, and report their write
  // problems as host notes.
  return file_text_stream::open_for_writing(path, fail_writes_after_, [this](const std::string& e) { record_note(e); });
}

plugin_handle_interface* headless_host::find_plugin(const kv::uuid_class& id) {
  // Each lookup returns a new handle that borrows the host's own tool object, so every handle for
  // an id drives the same tool.
  if (id == extend_joint_window_uuid && options_.with_extend_joint_window)
    return new tool_handle(id, &joint_window_, nullptr);
  if (id == elements_preference_uuid && options_.with_marking_tool) return new tool_handle(id, nullptr, &marking_tool_);
  return nullptr;
}

// The dialog keeps this host and asks it for an answer when its ask() is called.
dialog_interface* headless_host::create_dialog() { return new scripted_dialog(*this); }

}  // namespace kvh
