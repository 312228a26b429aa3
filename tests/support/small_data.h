// A small data folder written by the tests: a base mesh of a body sheet, two eye balls and
// six-vertex joint markers, a few detail and additional targets, and group surface files.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace small_data {

// Base-mesh vertex numbers of the folder.
constexpr int body_first = 0;    // 25 body vertices: a 5 x 5 sheet
constexpr int body_count = 25;
constexpr int eye_first = 25;    // 3 + 3 eye-ball vertices
constexpr int marker_first = 31;  // six vertices per joint marker, in `markers` order
// The last vertex belongs to no face.
inline const std::vector<std::string> markers = {"pelvis", "spine3", "neck", "head", "l-upper-leg", "l-knee"};

// One target record in base-mesh units.
struct record {
  int vertex;
  float x, y, z;
};

// The target files written, by path relative to the targets folder.
const std::map<std::string, std::vector<record>>& target_files();

// Writes the folder under `root` (root/data/...). With `surfaces`, every mesh group that
// has faces gets a surface file in the data folder and the eye balls share "eye_ball.klvsfc".
void write(const std::filesystem::path& root, bool surfaces = true);

}  // namespace small_data
