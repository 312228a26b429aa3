// Which humanoid bone each bone of a motion is: the names capture files give their bones
// ("LeftUpLeg", "lThigh", "rig:Hips", ...) read as humanoid names ("leftUpperLeg", "hips").
// Built-in tables know the common naming conventions; a map file names any other one.
//
// Pure: the standard library and the JSON reader only; the caller reads the files.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace motion {

// Source bone name -> humanoid bone name, as a map file gives them.
struct bone_name_table {
  std::map<std::string, std::string> names;
  std::string problem;  // empty when the table is usable
};

// Reads a map file's text: one JSON object {"sourceName": "humanoidName", ...}. The problem
// names what is wrong: text that is no JSON object, a value that is no string, a humanoid
// name the humanoid does not have, or two source bones given one humanoid bone.
bone_name_table read_bone_name_table(const std::string& json_text);

struct bone_mapping {
  std::vector<std::pair<std::string, std::string>> bones;  // (source bone, humanoid), in the source's order
  std::vector<std::string> unmapped;                       // source bones that are no humanoid bone
  std::string problem;  // empty when usable; else the first required humanoid bone no source bone is

  std::string humanoid_of(const std::string& source) const;  // empty when unmapped
  std::string source_of(const std::string& humanoid) const;  // empty when no bone is it
};

// Maps the source's bones. Without a table the built-in conventions are used: names compare
// without case, without a namespace prefix ("rig:", "capture_rig:") and without the
// separators '_', '-', '.' and ' '; the humanoid's own names are known too. With a table,
// its names alone are used (compared the same way). The first bone to claim a humanoid bone
// keeps it; a later one is unmapped.
bone_mapping map_bone_names(const std::vector<std::string>& source_bones, const bone_name_table* table = nullptr);

}  // namespace motion
