// The main window's "save" and "load" commands: the morph settings file chosen in the file
// dialog, with the surface and pose files of the same base name beside it.
#include <filesystem>
#include <string>

#include "figure/shapes_class.h"
#include "kelvo/ref_ptr.h"
#include "kelvo/scene_objects.h"
#include "panel/slider_rows.h"
#include "plugin/common/file_checks.h"
#include "plugin/common/report.h"
#include "plugin/dialogs/filepath_dialog.h"
#include "plugin/tavrik_window.h"
#include "sidefiles/save_set.h"
#include "targets/parameters.h"
#include "targets/root_targets_class.h"

namespace fs = std::filesystem;

namespace {

// The side files' base: the settings file's folder joined with its name without extension.
// Saving and loading both use it, so the pose and surfaces found are the ones written.
std::string side_path(const std::string& path) {
  const fs::path p(path);
  return (p.parent_path() / p.stem()).string();
}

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
  std::string tag = fs::path(path).stem().string();
  const std::string side = side_path(path);
  // Every file of the save is written to a staging file first; only when all are complete
  // do they replace the previous ones, the settings file last. A save that fails (or is cut
  // short) leaves the previous settings, surfaces and pose as they were.
  save_set set(host, path);
  const std::string staged = set.place(path);
  text_stream_interface* stream = staged.empty() ? nullptr : host.open_text_stream(staged.c_str(), false);
  if (stream == nullptr) {
    host.message_box("Couldn't save morph.", false);
    return;
  }
  bool failed;
  {
    const kv::ref_ptr<text_stream_interface> ref(stream);
    targets.save_morph(*stream, tag);
    failed = stream->failed();
  }
  failed = failed || !path_exists(staged);
  if (!failed) failed = !session.base.save_surface(side, &set);
  if (!failed) failed = !session.base.save_pose(side, &set);
  if (failed || !set.commit()) host.message_box("Couldn't save morph.", false);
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
  if (figure_exists()) session.base.load_pose(side_path(path));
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
    session.base.set_shapes_surface(scene.get(), path);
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
