// File names the studio accepts from a page: a relative name under a folder given at start,
// resolved one name at a time on the real file system so no link or ".." leads out of it.
#pragma once

#include <filesystem>
#include <string>

// The real path of `name` under `root` (every link on the way followed), or empty with the
// reason in `error`. An empty name or "." is the root itself. Each name is looked up where
// the names before it really lead: a link is followed at once, ".." goes to the parent of
// that real folder and never above the root, and ".." after a name that does not exist is
// refused (the file system could not go there either). Names that do not exist yet are
// kept as given, so the result can name a file to be made.
std::filesystem::path confined_path(const std::filesystem::path& root, const std::string& name, std::string& error);

// Opens `name` under `root` for reading; the kernel refuses any way out of the folder where
// it can (so a link swapped in after the check cannot lead out either). -1 with `error`.
int open_confined(const std::filesystem::path& root, const std::string& name, std::string& error);
