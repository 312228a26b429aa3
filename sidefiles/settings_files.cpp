/*
 * Writes one settings save, or a target file of the figure's present shape. save_settings asks a
 * save_set for the staging name of the settings file first, writes the morph settings there
 * through a host text stream, then stages the surfaces and pose through the same set, and commits
 * only when every step succeeded. write_target writes straight to its file, without a save set.
 */
#include "sidefiles/settings_files.h"

#include <filesystem>

#include "common/file_checks.h"
#include "kelvo/ref_ptr.h"
#include "kelvo/scene_objects.h"
#include "sidefiles/pose_files.h"
#include "sidefiles/save_set.h"
#include "sidefiles/surfaces.h"
#include "sidefiles/target_writer.h"
#include "targets/figure_session.h"
#include "targets/root_targets_class.h"

namespace fs = std::filesystem;

namespace sidefiles {

// For "/a/b/fig.tvk" this gives "/a/b/fig", the base the side files add their suffixes to.
std::string side_path(const std::string& settings_path) {
  const fs::path p(settings_path);
  return (p.parent_path() / p.stem()).string();
}

bool save_settings(kelvo_interface& host, figure_session& session, root_targets_class& targets,
                   const std::string& path) {
  std::string tag = fs::path(path).stem().string();
  const std::string side = side_path(path);
  // Any early return leaves the set uncommitted, so its destructor removes the staging files and
  // the previous files stay.
  save_set set(host, path);
  // The settings file must be the first one placed so that it is put in place last; an empty name
  // means the journal could not be written.
  const std::string staged = set.place(path);
  text_stream_interface* stream = staged.empty() ? nullptr : host.open_text_stream(staged.c_str(), false);
  if (stream == nullptr) return false;
  bool failed;
  {
    // The block releases the stream before the staged file is checked and the side files are
    // written.
    const kv::ref_ptr<text_stream_interface> ref(stream);
    targets.save_morph(*stream, tag);
    failed = stream->failed();
  }
  // A stream that reports no failure still counts as failed when no staging file exists.
  failed = failed || !path_exists(staged);
  if (!failed) failed = !sidefiles::save_surface(session.base, side, &set);
  if (!failed) failed = !sidefiles::save_pose(session.base, side, &set);
  return !failed && set.commit();
}

bool write_target(kelvo_interface& host, shapes_class& base, const std::string& file) {
  const kv::ref_ptr<text_stream_interface> stream(host.open_text_stream(file.c_str(), false));
  if (!stream) return false;
  sidefiles::write_original_target(base, kv::ref_ptr<scene_interface>(host.get_current_scene()).get(), stream.get());
  // A write that failed leaves the previous file in place when the stream is released.
  return !stream->failed();
}

}  // namespace sidefiles
