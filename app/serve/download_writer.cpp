/*
 * Writes a download by having a session line save it into a new, randomly named folder inside the
 * files folder's downloads/. Each file the line left there is then renamed up into downloads/, so
 * a name already there is replaced rather than opened. The table gives, per page name, the file
 * name and the text around the path in that line. The scratch folder and anything left in it are
 * removed when write_download returns, on every return path.
 */
#include "app/serve/download_writer.h"

#include <random>

namespace fs = std::filesystem;

namespace {

// The session line is `before` + "downloads/<scratch>/" + file + an optional " of <only>" +
// `after`. For example, png with only "@7" gives "render downloads/.writing-N/figure.png of @7
// front side"; the tvk entry never gets " of".
const download_kind downloads[] = {
    {"glb", "figure.glb", "export glb ", "", true},
    {"obj", "figure.obj", "export obj ", "", true},
    {"tvk", "settings.tvk", "save ", " ok", false},
    {"png", "figure.png", "render ", " front side", true},
    {"vrm", "figure.vrm", "export vrm ", "", true},
};

// A folder of its own for one download's files, inside `folder`; removed with what is left
// in it at the end.
class download_folder {
 public:
  // Tries up to 16 random names and keeps the first one that create_directory actually made, so an
  // existing folder is never taken over. After 16 failures path_ stays empty, which the caller
  // checks.
  explicit download_folder(const fs::path& folder) {
    std::random_device random;
    for (int attempt = 0; attempt < 16 && path_.empty(); ++attempt) {
      const fs::path p = folder / (".writing-" + std::to_string(random()));
      std::error_code ec;
      if (fs::create_directory(p, ec)) path_ = p;
    }
  }
  ~download_folder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  download_folder(const download_folder&) = delete;
  download_folder& operator=(const download_folder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

}  // namespace

// Exact match against the table in order; an unknown name gives nullptr.
const download_kind* find_download(const std::string& what) {
  for (const download_kind& k : downloads)
    if (what == k.what) return &k;
  return nullptr;
}

bool has_figure(kvh::host_scene* scene) {
  if (scene == nullptr) return false;
  for (kvh::scene_shape* shape : scene->shapes())
    if (shape->kind() == kvh::shape_kind::polygon_mesh) return true;
  return false;
}

std::string write_download(const fs::path& files_folder, const download_kind& kind, std::string& url,
                           const std::function<std::string(const std::string& line)>& run, const std::string& only) {
  std::error_code ec;
  // canonical resolves links in the files folder's own path and fails when it does not exist, so
  // downloads/ is judged at its real place.
  const fs::path out = fs::canonical(files_folder, ec);
  if (ec) return "the files folder cannot be reached: " + ec.message();
  const fs::path folder = out / "downloads";
  // symlink_status looks at the entry itself and does not follow a link, so a link named downloads
  // is refused here.
  const fs::file_status status = fs::symlink_status(folder, ec);
  if (status.type() == fs::file_type::symlink)
    return "downloads/ in the files folder is a link; downloads are written only into a real folder there";
  if (status.type() == fs::file_type::not_found) {
    fs::create_directory(folder, ec);
    if (ec) return "cannot make the folder downloads/: " + ec.message();
  } else if (status.type() != fs::file_type::directory) {
    return "downloads in the files folder is not a folder";
  }
  download_folder scratch(folder);
  if (scratch.path().empty()) return "cannot make a folder for the download in downloads/";
  const std::string relative = "downloads/" + scratch.path().filename().string() + "/" + kind.file;
  const std::string of = only.empty() || !kind.needs_figure ? std::string() : " of " + only;
  const std::string problem = run(std::string(kind.before) + relative + of + kind.after);
  if (!problem.empty()) return problem;
  // An empty answer from run is not enough: the named file must exist as a regular file in the
  // scratch folder.
  if (!fs::is_regular_file(scratch.path() / kind.file)) return std::string("the download wrote no ") + kind.file;
  // Side files the line wrote beside the main file move too; rename swaps out a file or link of
  // the same name instead of writing into it.
  for (const fs::directory_entry& entry : fs::directory_iterator(scratch.path(), ec)) {
    const fs::path to = folder / entry.path().filename();
    // A directory is not replaced by rename onto it, so this case is reported first.
    if (fs::symlink_status(to, ec).type() == fs::file_type::directory)
      return "cannot put " + entry.path().filename().string() + " in downloads/: a folder has that name";
    fs::rename(entry.path(), to, ec);
    if (ec) return "cannot put " + entry.path().filename().string() + " in downloads/: " + ec.message();
  }
  if (ec) return "cannot read the download's folder: " + ec.message();
  // Only the main file's URL is given back, at the place the rename just put it.
  url = std::string("/files/downloads/") + kind.file;
  return "";
}
