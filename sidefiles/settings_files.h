// The files of one save: the morph settings file (.tvk) with the surface and pose files of
// the same base name beside it, written all or nothing; and a target file of the figure's
// present shape. The window's commands ask for the names and say what failed.
#pragma once

#include <string>

class kelvo_interface;
class figure_session;
class root_targets_class;
class shapes_class;

namespace sidefiles {

// The side files' base for a settings file: its folder joined with its name without the
// extension. Saving and loading both use it, so the pose and surfaces found are the ones
// written.
std::string side_path(const std::string& settings_path);

// Writes the settings of `targets` to `path` and the surfaces and pose of the session's
// figure beside it. Every file goes to a staging file first and replaces the previous one
// only when all are complete (the settings file last); false when any failed, leaving the
// previous files as they were.
bool save_settings(kelvo_interface& host, figure_session& session, root_targets_class& targets,
                   const std::string& path);

// Writes the change of `base` since its last snapshot as a target file at `file`; false when
// the file could not be opened or written (a failed write leaves the previous file).
bool write_target(kelvo_interface& host, shapes_class& base, const std::string& file);

}  // namespace sidefiles
