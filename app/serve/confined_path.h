// File names the studio accepts from a page: a relative name under a folder given at start.
// Anything that would leave the folder (an absolute path, "..", a link pointing out) is refused.
#pragma once

#include <filesystem>
#include <string>

// The full path of `name` under `root`, or empty with the reason in `error`. An empty name
// or "." is the root itself.
std::filesystem::path confined_path(const std::filesystem::path& root, const std::string& name, std::string& error);
