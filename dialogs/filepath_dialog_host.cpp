// The file dialog of the headless host: the host's dialog service asks for the file (the
// headless host answers from its scripted queue). Same rules as the Windows dialog: the
// extension of the chosen filter is appended to a name that lacks it, for both kinds.
#include "kelvo/host_interfaces.h"
#include "kelvo/ref_ptr.h"
#include "dialogs/file_type_rules.h"
#include "dialogs/filepath_dialog.h"

bool filepath_dialog(kelvo_interface* host, std::string& path, int count, char const** types, bool open) {
  path.clear();
  if (host == nullptr) return false;
  const kv::ref_ptr<dialog_interface> held(host->create_dialog());
  if (!held) return false;

  dialog_interface& dialog = *held;
  dialog.set_title(open ? "Open" : "Save");
  const int item =
      dialog.add_path_item(open ? "Open" : "Save as", open ? dialog_interface::path_file : dialog_interface::path_new_file);
  dialog.set_file_types(item, count, types);
  if (!dialog.ask()) return false;

  const char* chosen = dialog.get_string(item);
  if (chosen == nullptr || *chosen == '\0') return false;
  path = chosen;
  apply_extension_rule(path, chosen_extension(count, types, dialog.get_file_type(item)));
  return true;
}
