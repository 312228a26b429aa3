// Test helpers for the sample data: an independent reader of the base-mesh dialect and of target
// files, and a way to run the generator into a temporary folder.
#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace sampletest {

namespace fs = std::filesystem;

struct obj_face {
  std::vector<int> v, t;  // zero-based vertex and texture numbers
};
struct obj_group {
  std::string name;
  int mesh_group;  // 0-9 by the loader's match words, -1 for a joint marker group
  std::vector<obj_face> faces;
};
struct obj_mesh {
  std::vector<std::array<double, 3>> v;
  std::vector<std::array<double, 2>> vt;
  std::vector<obj_group> groups;
  // Vertices of mesh group g in host order (ascending base number).
  std::vector<int> group_vertices(int g) const;
  // Vertices of the marker group of a joint name (empty when absent).
  std::vector<int> marker(const std::string& joint) const;
  std::array<double, 3> marker_centre(const std::string& joint) const;
};

// Group of a "g" record text, as the loader chooses it.
int mesh_group_of(const std::string& text);
obj_mesh read_obj(const fs::path& file);

using record = std::pair<int, std::array<double, 3>>;
// Strict reading of a target file: false (with a reason) on any line that is not "int float float float".
bool read_target(const fs::path& file, std::vector<record>& out, std::string* why);

std::string read_file(const fs::path& file);
std::vector<std::string> lines_of(const std::string& text);
// Every regular file under `root`, relative, sorted.
std::vector<std::string> list_files(const fs::path& root);

// The 102 joint names by index, and the names of the joints that have a marker.
const std::vector<std::string>& joint_names();
std::set<std::string> marker_joint_names();

extern const char* const mesh_group_names[10];

// A fresh folder under the system temporary folder, removed by the destructor.
struct temp_dir {
  fs::path path;
  temp_dir();
  ~temp_dir();
};

// Runs the generator with `args`; returns its exit code; stderr text in `err`.
int run_generator(const std::string& args, std::string* err = nullptr);

// The data folder the build wrote.
fs::path built_sample();

// Girth of a closed loop of (x, z) points, with rounded corners as the measuring code does.
double girth(const std::vector<std::array<double, 2>>& pts);

}  // namespace sampletest
