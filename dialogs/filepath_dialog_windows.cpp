// The file dialog on Windows: the common open and save dialogs of comdlg32.
#include "dialogs/filepath_dialog.h"

#include <windows.h>
#include <commdlg.h>

#include "dialogs/file_type_rules.h"

bool filepath_dialog(kelvo_interface* /*host*/, std::string& path, int count, char const** types, bool open) {
  const std::string filter = make_filter_text(count, types);
  char file[260] = {0};  // starts empty; a longer name makes the dialog fail

  OPENFILENAMEA record = {};  // every field not set below stays 0: no owner, no flags
  record.lStructSize = sizeof record;
  record.lpstrFile = file;
  record.nMaxFile = sizeof file;
  record.lpstrFilter = filter.c_str();
  record.nFilterIndex = 1;

  const BOOL confirmed = open ? GetOpenFileNameA(&record) : GetSaveFileNameA(&record);
  if (!confirmed) {
    path.clear();
    return false;
  }
  path = file;
  apply_extension_rule(path, chosen_extension(count, types, static_cast<int>(record.nFilterIndex)));
  return true;
}
