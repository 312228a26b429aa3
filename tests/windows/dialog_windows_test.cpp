// The Windows file dialog's use of the common dialogs. The program is linked with scripted
// GetOpenFileNameA/GetSaveFileNameA in place of comdlg32's (built with _COMDLG32_, so the
// header declares them as ordinary functions): they record the dialog record they are given
// and answer as a user would.
#include <windows.h>
#include <commdlg.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "dialogs/filepath_dialog.h"

namespace {

struct scripted_answer {
  BOOL confirm = TRUE;
  std::string name;  // written into the file name buffer
  DWORD filter = 1;  // the filter the user ends with
};

struct seen_record {
  const char* kind = nullptr;
  OPENFILENAMEA record{};
  std::string filter;        // up to and including the closing double 0 byte
  std::string initial_name;  // the buffer's content on entry
};

scripted_answer answer;
seen_record seen;
int calls = 0;

BOOL run(const char* kind, LPOPENFILENAMEA record) {
  ++calls;
  seen.kind = kind;
  seen.record = *record;
  seen.filter.clear();
  for (const char* p = record->lpstrFilter; p != nullptr; ++p) {
    seen.filter += *p;
    if (*p == '\0' && p > record->lpstrFilter && p[-1] == '\0') break;
  }
  seen.initial_name = record->lpstrFile != nullptr ? record->lpstrFile : "";
  if (!answer.confirm) return FALSE;
  if (answer.name.size() + 1 > record->nMaxFile) return FALSE;  // as the dialog does: too long
  std::memcpy(record->lpstrFile, answer.name.c_str(), answer.name.size() + 1);
  record->nFilterIndex = answer.filter;
  return TRUE;
}

int passed = 0, failed = 0;
void check(bool ok, const std::string& what) {
  std::printf("%s: %s\n", ok ? "PASS" : "FAIL", what.c_str());
  (ok ? passed : failed)++;
}

bool record_is_plain(const OPENFILENAMEA& r) {
  // Every field but size, file buffer, its size, filter and filter index is 0.
  OPENFILENAMEA expected{};
  expected.lStructSize = r.lStructSize;
  expected.lpstrFile = r.lpstrFile;
  expected.nMaxFile = r.nMaxFile;
  expected.lpstrFilter = r.lpstrFilter;
  expected.nFilterIndex = r.nFilterIndex;
  return std::memcmp(&expected, &r, sizeof r) == 0;
}

}  // namespace

extern "C" WINBOOL WINAPI GetOpenFileNameA(LPOPENFILENAMEA record) { return run("open", record); }
extern "C" WINBOOL WINAPI GetSaveFileNameA(LPOPENFILENAMEA record) { return run("save", record); }

int main() {
  using namespace std::string_literals;
  const char* tvk[] = {"tvk"};
  const char* two[] = {"tvk", "target"};
  std::string path;

  // Opening a settings file.
  answer = {TRUE, "C:\\figures\\body.tvk", 1};
  path = "left over";
  check(filepath_dialog(nullptr, path, 1, tvk, true), "open: confirmed");
  check(std::string(seen.kind) == "open", "open: GetOpenFileNameA is asked");
  check(path == "C:\\figures\\body.tvk", "open: the chosen path: " + path);
  check(seen.record.lStructSize == sizeof(OPENFILENAMEA), "the record carries its own size");
  check(seen.record.nMaxFile == 260, "the file name buffer holds 260 characters");
  check(seen.initial_name.empty(), "the file name buffer starts empty");
  check(seen.filter == "tvk file\0*.tvk\0\0"s, "the filter is: tvk file, 0, *.tvk, 0, 0");
  check(seen.record.nFilterIndex == 1, "filter index 1 on entry");
  check(seen.record.Flags == 0 && seen.record.hwndOwner == nullptr, "no flags, no owner");
  check(record_is_plain(seen.record), "every other field is 0");

  // Saving: the extension of the chosen filter is appended when missing.
  answer = {TRUE, "C:\\figures\\body", 1};
  bool chosen = filepath_dialog(nullptr, path, 1, tvk, false);
  check(chosen && path == "C:\\figures\\body.tvk", "save: body becomes body.tvk: " + path);
  check(std::string(seen.kind) == "save", "save: GetSaveFileNameA is asked");
  check(record_is_plain(seen.record), "save: every other field is 0");
  answer = {TRUE, "C:\\figures\\body.tvk", 1};
  chosen = filepath_dialog(nullptr, path, 1, tvk, false);
  check(chosen && path == "C:\\figures\\body.tvk", "save: body.tvk stays: " + path);
  answer = {TRUE, "C:\\figures\\tvk_model", 1};
  chosen = filepath_dialog(nullptr, path, 1, tvk, false);
  check(chosen && path == "C:\\figures\\tvk_model", "save: tvk_model stays: " + path);

  // Several extensions: the selected filter's extension, not the first.
  answer = {TRUE, "C:\\limbs\\arm", 2};
  chosen = filepath_dialog(nullptr, path, 2, two, false);
  check(chosen && path == "C:\\limbs\\arm.target", "two filters: the second gives .target: " + path);
  check(seen.filter == "tvk file\0*.tvk\0target file\0*.target\0\0"s, "two filters in order");
  answer = {TRUE, "C:\\limbs\\arm", 2};
  chosen = filepath_dialog(nullptr, path, 2, two, true);
  check(chosen && path == "C:\\limbs\\arm.target", "the rule applies to the open dialog too: " + path);

  // Cancel and failure.
  answer = {FALSE, "", 1};
  path = "C:\\old.tvk";
  check(!filepath_dialog(nullptr, path, 1, tvk, true) && path.empty(), "open cancelled: false, empty path");
  path = "C:\\old.tvk";
  check(!filepath_dialog(nullptr, path, 1, tvk, false) && path.empty(), "save cancelled: false, empty path");
  answer = {TRUE, "C:\\" + std::string(270, 'x'), 1};
  path = "C:\\old.tvk";
  check(!filepath_dialog(nullptr, path, 1, tvk, false) && path.empty(), "a name longer than the buffer fails");

  check(calls == 9, "one dialog per call: " + std::to_string(calls));
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
