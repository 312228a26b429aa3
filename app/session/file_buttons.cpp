/*
 * Drives the plug-in window's file-asking buttons in a headless host by queuing the dialog answers
 * before the click, and uses this to carry the figure's settings files through glTF exports.
 * click_with_file checks the button, queues a file answer and, when the target exists, an
 * overwrite answer, clicks, and then checks that the plug-in used every queued answer.
 * capture_settings saves into a scratch folder and reads the files back. load_exported_figure
 * writes the files kept in a glTF into a scratch folder and loads the .tvk from there.
 */
#include "app/session/file_buttons.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

#include "host/export/scene_export.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder under the system's temporary folder, removed with its files at the end.
class scratch_folder {
 public:
  // Tries up to 16 random names. create_directory reports false for a name that already exists, so
  // a collision simply moves on to the next name; the constructor throws only after all 16 tries
  // fail.
  scratch_folder() {
    std::random_device random;
    for (int attempt = 0; attempt < 16 && path_.empty(); ++attempt) {
      fs::path p = fs::temp_directory_path() / ("kelvo-host-" + std::to_string(random()));
      std::error_code ec;
      if (fs::create_directory(p, ec)) path_ = p;
    }
    if (path_.empty()) throw std::runtime_error("cannot make a temporary folder");
  }
  // Removal errors go into `ec`, so the destructor never throws.
  ~scratch_folder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  // Copying is disabled so that two objects can never remove the same folder.
  scratch_folder(const scratch_folder&) = delete;
  scratch_folder& operator=(const scratch_folder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Reads the whole file as bytes; a file that cannot be opened yields an empty string.
std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

std::string click_with_file(session_context& r, const std::string& button, const std::string& file,
                            const std::string& final_path, const std::string& overwrite) {
  // The answer is checked before anything is queued, so a bad answer leaves the host untouched.
  if (overwrite != "ok" && overwrite != "cancel") return "expected the overwrite answer ok or cancel";
  const kv::control_record* rec = nullptr;
  try {
    // An unknown button name makes state() throw, and the exception becomes the returned message.
    rec = &r.session.driver().state(button);
  } catch (const std::exception& e) {
    return e.what();
  }
  if (!rec->shown || !rec->active) return "the button '" + button + "' cannot be clicked now (hidden or inactive)";
  kvh::headless_host& host = r.session.host();
  // Only answers queued by this call are judged. Example: 0 pending before, a file and an
  // overwrite answer queued, and the plug-in asks only for the file, so 1 is left and the message
  // names 1 answer.
  const size_t before = host.pending_answers();
  host.answer_dialog({file});
  std::error_code ec;
  // The overwrite answer is queued only when `final_path` is given and exists; load passes an
  // empty path.
  if (!final_path.empty() && fs::exists(final_path, ec)) host.answer_message_box(overwrite == "ok");
  const action_result clicked = r.session.driver().click(button);
  if (!clicked.ok()) return clicked.error;
  const size_t left = host.pending_answers();
  if (left > before)
    return "the plug-in did not ask for " + std::to_string(left - before) + " of the scripted answers to '" + button + "'";
  return "";
}

std::string capture_settings(session_context& r, std::vector<std::pair<std::string, std::string>>& files) {
  scratch_folder scratch;
  const fs::path tvk = scratch.path() / "figure.tvk";
  std::string problem = click_with_file(r, "save", tvk.string(), tvk.string(), "ok");
  if (!problem.empty()) return "cannot keep the settings in the export: " + problem;
  if (!fs::is_regular_file(tvk)) return "cannot keep the settings in the export: the plug-in wrote no settings file";
  // Only figure.tvk must exist; the other names are collected only when the plug-in wrote them.
  for (const char* name : {"figure.tvk", "figure.klvmtn", "figure.xmlklvmtn"}) {
    const fs::path p = scratch.path() / name;
    if (fs::is_regular_file(p)) files.emplace_back(name, read_text(p));
  }
  return "";
}

std::string load_exported_figure(session_context& r, const std::string& glb) {
  std::vector<std::pair<std::string, std::string>> files;
  if (std::string problem = kvh::read_gltf_settings(glb, files); !problem.empty()) return problem;
  std::string tvk;
  try {
    // The folder is made inside the try, so a failure to create it is returned as a message. It
    // also outlives the load click, because the return happens inside its scope.
    scratch_folder scratch;
    for (const auto& [name, text] : files) {
      std::ofstream out(scratch.path() / name, std::ios::binary);
      out << text;
      if (!out) return "cannot write the settings of " + glb + " into a temporary folder";
      // If several .tvk files are kept, the last one is loaded.
      if (fs::path(name).extension() == ".tvk") tvk = (scratch.path() / name).string();
    }
    if (tvk.empty()) return glb + " keeps no settings file (.tvk)";
    return click_with_file(r, "load", tvk, "", "ok");
  } catch (const std::exception& e) {
    return e.what();
  }
}
