// The data folder: choosing it, checking it for the base mesh, storing it in the host's
// preference record, restoring it, and the flags its marker files and "kelvo.cnt" turn on.
#include <filesystem>
#include <string>
#include <vector>

#include "kelvo/host_interfaces.h"
#include "kelvo/ref_ptr.h"
#include "common/file_checks.h"
#include "plugin/control_file.h"
#include "plugin/identity.h"
#include "plugin/tavrik_window.h"

namespace fs = std::filesystem;

namespace {

// Appends "data" and "targets" with std::filesystem, so a folder "k" gives "k/data/targets" with
// the platform's separator.
std::string targets_folder_of(const std::string& folder) { return (fs::path(folder) / "data" / "targets").string(); }

}  // namespace

// Asks for a folder in a host dialog that starts at the current path; cancelling changes nothing,
// and a folder counts only when it holds data/3dobjs/base.obj.
void tavrik_window::get_path() {
  const kv::ref_ptr<dialog_interface> dialog(host.create_dialog());
  if (!dialog) return;
  dialog->set_title("tavrik path");
  const int item = dialog->add_path_item("path", dialog_interface::path_folder);
  dialog->set_string(item, session.file_path.c_str());
  if (!dialog->ask()) return;
  const char* chosen = dialog->get_string(item);
  // A null answer becomes an empty path, which fails the check below and so goes to
  // init_preference.
  session.file_path = chosen != nullptr ? chosen : "";
  if (path_exists(fs::path(session.file_path) / "data" / "3dobjs" / "base.obj")) {
    session.targets_path = targets_folder_of(session.file_path);
    clear();
    session.path_valid = true;
    if (path_text != nullptr) {
      window_interface::set_title(*path_text, session.file_path.c_str());
      window_interface::invalidate(*path_text);
    }
    // This must follow path_valid = true: regist_preference deletes the stored record instead of
    // writing it while the path is invalid.
    regist_preference();
    // Every button the window governs becomes usable, as when the window opens with a
    // known folder; otherwise "clear" and the buttons shown later while editing ("finish",
    // "alu", "reset" ...) would stay inactive until the window is opened again.
    for (push_button_class* b : {new_button, load_button, save_button, set_button, clear_button, init_button,
                                 make_target_button, finish_button, reset_button, r_l_button, l_r_button})
      activate_control(b, true, false);
    // set_flags does nothing unless path_valid is set, so it runs last.
    set_flags();
  } else {
    // A folder without the base mesh forgets the path, removes the stored record and deactivates
    // the file buttons.
    init_preference();
  }
}

void tavrik_window::init_preference() {
  session.file_path.clear();
  if (preference_store_interface* store = host.get_preference_store()) store->delete_record(tavrik_uuid);
  session.path_valid = false;
  // Only these four buttons are turned off here.
  for (push_button_class* b : {new_button, load_button, save_button, set_button}) activate_control(b, false, true);
  if (path_text != nullptr) {
    window_interface::set_title(*path_text, "");
    window_interface::invalidate(*path_text);
  }
}

void tavrik_window::regist_preference() {
  preference_store_interface* store = host.get_preference_store();
  if (store == nullptr) return;
  if (!session.path_valid) {
    store->delete_record(tavrik_uuid);
    return;
  }
  const kv::ref_ptr<record_stream_interface> record(store->open_for_writing(tavrik_uuid));
  if (!record) return;
  // Room for the path, its terminating zero and some spare bytes.
  record->reserve(static_cast<int>(session.file_path.size()) + 10);
  record->write_text(session.file_path.c_str());
  // The zero marks where get_preference stops reading.
  record->write_char(0);
}

// Restores the path from the stored record without checking that base.obj still exists; with no
// store or no record only path_valid is cleared and file_path stays.
void tavrik_window::get_preference() {
  preference_store_interface* store = host.get_preference_store();
  const kv::ref_ptr<record_stream_interface> record(store != nullptr ? store->open_for_reading(tavrik_uuid) : nullptr);
  if (!record) {
    session.path_valid = false;
    return;
  }
  record->rewind();
  const int n = record->size();
  std::string text;
  text.reserve(static_cast<size_t>(n) + 1);
  char c = 0;
  // Stops at the record's size, a failed read or the first zero, so a record of "abc" and a zero
  // gives "abc".
  for (int i = 0; i < n && record->read_char(c) && c != 0; ++i) text += c;
  session.path_valid = true;
  session.file_path = text;
  session.targets_path = targets_folder_of(session.file_path);
}

// Resets the flags, then turns on preload, nopose and usexml for marker files that exist under
// data, before kelvo.cnt is read.
void tavrik_window::set_flags() {
  if (!session.path_valid) return;
  session.preload_flag = session.nopose_flag = session.usexml_flag = session.view_edges_flag =
      session.make_head_scale_flag = session.use_ball_joint_flag = false;
  // 1 selects the body when the control file names no shape.
  session.select_shape_flag = 1;
  const fs::path data = fs::path(session.file_path) / "data";
  session.preload_flag = path_exists(data / "preload");
  session.nopose_flag = path_exists(data / "nopose");
  session.usexml_flag = path_exists(data / "usexml");
  const fs::path control = data / "kelvo.cnt";
  // A missing control file or host interface leaves only the marker flags.
  if (!path_exists(control) || session.xkelvo == nullptr) return;
  const kv::ref_ptr<text_stream_interface> stream(session.xkelvo->open_text_stream(control.string().c_str(), true));
  if (!stream) return;
  // Switches only turn flags on; the marker files' flags stay on whatever the file says.
  const control_switches s = read_control_file(*stream);
  session.preload_flag = session.preload_flag || s.preload;
  session.nopose_flag = session.nopose_flag || s.nopose;
  session.usexml_flag = session.usexml_flag || s.use_xml;
  session.view_edges_flag = session.view_edges_flag || s.view_edges;
  session.make_head_scale_flag = session.make_head_scale_flag || s.make_head_scale;
  session.use_ball_joint_flag = session.use_ball_joint_flag || s.use_ball_joint;
  session.no_attention_flag = session.no_attention_flag || s.no_attention;
  // A line such as "select_shape non" sets -1; no such line keeps 1.
  if (s.select_shape.has_value()) session.select_shape_flag = *s.select_shape;
}
