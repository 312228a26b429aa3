// The window's file commands: "save" and "load" of the morph settings file chosen in the file
// dialog (with the surface and pose files of the same base name beside it), and
// "make-target", which writes the figure's present shape as a target file.
#include <filesystem>
#include <string>

#include "common/file_checks.h"
#include "common/report.h"
#include "dialogs/filepath_dialog.h"
#include "figure/shapes_class.h"
#include "kelvo/ref_ptr.h"
#include "kelvo/scene_objects.h"
#include "plugin/tavrik_window.h"
#include "sidefiles/pose_files.h"
#include "sidefiles/save_set.h"
#include "sidefiles/settings_files.h"
#include "sidefiles/surfaces.h"
#include "targets/root_targets_class.h"

namespace {

// Asks for a settings file in the file dialog; false when cancelled.
bool ask_settings_file(kelvo_interface& host, std::string& path, bool open) {
  const char* types[] = {"tvk"};
  if (!filepath_dialog(&host, path, 1, types, open)) return false;
  if (path.find("tvk") == std::string::npos) path += ".tvk";
  return true;
}

}  // namespace

void tavrik_window::save_morph() {
  std::string path;
  if (!ask_settings_file(host, path, false)) return;
  if (path_exists(path) && !host.message_box("over write?", true)) return;
  save_morph(path);
}

void tavrik_window::save_morph(std::string& path) {
  // A save that fails (or is cut short) leaves the previous settings, surfaces and pose.
  if (!sidefiles::save_settings(host, session, targets, path)) host.message_box("Couldn't save morph.", false);
}

void tavrik_window::load_morph() {
  std::string path;
  if (!ask_settings_file(host, path, true)) return;
  // A save of this file that was cut short is finished (or undone) before it is read.
  if (save_set::recover(host, path)) host.message(("Tavrik: completed an interrupted save of " + path).c_str());
  if (!path_exists(path)) {
    report_text(&host, "Can't found morph file.");
    return;
  }
  const kv::ref_ptr<text_stream_interface> stream(host.open_text_stream(path.c_str(), true));
  if (!stream) return;
  if (load_morph(stream.get(), path.c_str())) return;
  // The pose needs the figure's joints: without a figure there is nothing to pose.
  if (figure_exists()) sidefiles::load_pose(session.base, sidefiles::side_path(path));
}

bool tavrik_window::load_morph(text_stream_interface* stream, const char* path) {
  const kv::ref_ptr<scene_interface> scene(host.get_current_scene());
  if (!scene || stream == nullptr) return true;
  // The whole file is read before anything changes: a file without a single setting (not a
  // settings file, empty, or damaged throughout) leaves the user's figure as it is.
  const settings_content content = targets.read_morph(*stream);
  if (content.entries.empty()) {
    report(&host, "no settings found in [%s].", path);
    return true;
  }
  if (content.bad_lines > 0)
    report(&host, "Skipped %i bad lines in settings file[%s], the first at line %i.", content.bad_lines, path,
           content.first_bad_line);
  if (figure_exists()) {
    load_tavrik();  // the targets again after "clear" or a new folder
    all_reset();
    sidefiles::set_shapes_surface(session.base, scene.get(), path);
  } else {
    create_human_part(path);
    if (!figure_exists()) {
      // No data folder or no base mesh: there is no figure to apply the settings to.
      host.message_box("No human data.", false);
      return true;
    }
  }
  // The popup's rows are rebuilt after the frame, so the frame leaves them alone.
  morph_frame(
      scene.get(), nullptr,
      [&] {
        targets.apply_morph(content);
        for (int i = 0; i < 5; ++i)
          if (parameter_slider* row = parameter_row(i)) row->set_value(session.parameters[i]);
      },
      false);
  if (popup != nullptr) {
    const int item = get_popup_int_value(*popup);
    if (item >= 0) popup_changed(item);
  }
  return false;
}

void tavrik_window::make_original_target() {
  std::string path;
  const char* types[] = {"target"};
  if (!filepath_dialog(&host, path, 1, types, false)) return;
  if (path.find(".target") == std::string::npos) path += ".target";
  if (path_exists(path) && !host.message_box("over write?", true)) return;
  make_original_target(path);
}

void tavrik_window::make_original_target(std::string file) {
  // A write that failed is said, instead of leaving the user to believe the target was made.
  if (!sidefiles::write_target(host, session.base, file)) host.message_box("Couldn't save target.", false);
}
