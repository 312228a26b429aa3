/*
 * Turns the bone names of a motion file into humanoid bone names. key_of() reduces a name to a
 * comparison key, and built_in() builds, once, a map from such keys to humanoid names: it holds
 * the humanoid's own names plus the unsided and left rows, with each left row mirrored to a right
 * one. read_bone_name_table() checks a JSON map file and either returns all of its pairs or none
 * of them. map_bone_names() looks up each source bone (in the table by exact name, then by key)
 * and lets the first bone that reaches a humanoid name keep it. It then reports the first required
 * humanoid bone that no source bone took.
 */
#include "motion/bone_names.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <set>

#include "motion/humanoid_map.h"

namespace motion {

namespace {

// A name as names are compared: lower case, without a namespace prefix (up to the last ':'
// or '|') and without the separators '_', '-', '.' and ' '.
std::string key_of(const std::string& name) {
  // Only the part after the last ':' or '|' is kept. For example, "capture_rig:Left_Up-Leg"
  // becomes "Left_Up-Leg", which the loop turns into "leftupleg". A name that ends in ':' gives an
  // empty key.
  const std::size_t cut = name.find_last_of(":|");
  const std::string bare = cut == std::string::npos ? name : name.substr(cut + 1);
  std::string out;
  for (char c : bare) {
    if (c == '_' || c == '-' || c == '.' || c == ' ') continue;
    // std::tolower must get a value that fits in unsigned char, so a byte above 127 would be
    // undefined as a negative char. That is why the char is cast first.
    out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  return out;
}

// The built-in conventions, keyed as key_of() keys names. Rows with a side are written for
// the left and stand for the right too: "left"/"Left" and "l" in the source name become
// "right"/"r", and the humanoid name's "left" becomes "right".
struct name_row {
  const char* source;
  const char* humanoid;
};
// Sources are already in key_of() form (lower case, no separators), because lookups use key_of()
// of the bone name and must match these strings exactly.
const name_row unsided_rows[] = {
    // The convention with LeftUpLeg, LeftArm and Spine1 ...
    {"hips", "hips"}, {"spine", "spine"}, {"spine1", "chest"}, {"spine2", "upperChest"}, {"neck", "neck"},
    {"head", "head"},
    // ... and the one with hip, abdomen and lThigh.
    {"hip", "hips"}, {"abdomen", "spine"}, {"chest", "chest"},
};
// Every source here starts with "left" or "l", and every humanoid name starts with "left".
// to_right() and built_in() depend on both prefixes.
const name_row left_rows[] = {
    {"leftshoulder", "leftShoulder"}, {"leftarm", "leftUpperArm"}, {"leftforearm", "leftLowerArm"},
    {"lefthand", "leftHand"}, {"leftupleg", "leftUpperLeg"}, {"leftleg", "leftLowerLeg"}, {"leftfoot", "leftFoot"},
    {"lefttoebase", "leftToes"}, {"lefteye", "leftEye"},
    {"lefthandthumb1", "leftThumbMetacarpal"}, {"lefthandthumb2", "leftThumbProximal"},
    {"lefthandthumb3", "leftThumbDistal"}, {"lefthandindex1", "leftIndexProximal"},
    {"lefthandindex2", "leftIndexIntermediate"}, {"lefthandindex3", "leftIndexDistal"},
    {"lefthandmiddle1", "leftMiddleProximal"}, {"lefthandmiddle2", "leftMiddleIntermediate"},
    {"lefthandmiddle3", "leftMiddleDistal"}, {"lefthandring1", "leftRingProximal"},
    {"lefthandring2", "leftRingIntermediate"}, {"lefthandring3", "leftRingDistal"},
    {"lefthandpinky1", "leftLittleProximal"}, {"lefthandpinky2", "leftLittleIntermediate"},
    {"lefthandpinky3", "leftLittleDistal"},
    {"lcollar", "leftShoulder"}, {"lshldr", "leftUpperArm"}, {"lforearm", "leftLowerArm"}, {"lhand", "leftHand"},
    {"lthigh", "leftUpperLeg"}, {"lshin", "leftLowerLeg"}, {"lfoot", "leftFoot"}, {"ltoe", "leftToes"},
    {"lthumb1", "leftThumbMetacarpal"}, {"lthumb2", "leftThumbProximal"}, {"lthumb3", "leftThumbDistal"},
    {"lindex1", "leftIndexProximal"}, {"lindex2", "leftIndexIntermediate"}, {"lindex3", "leftIndexDistal"},
    {"lmid1", "leftMiddleProximal"}, {"lmid2", "leftMiddleIntermediate"}, {"lmid3", "leftMiddleDistal"},
    {"lring1", "leftRingProximal"}, {"lring2", "leftRingIntermediate"}, {"lring3", "leftRingDistal"},
    {"lpinky1", "leftLittleProximal"}, {"lpinky2", "leftLittleIntermediate"}, {"lpinky3", "leftLittleDistal"},
};

// "left" is tested first because "leftarm" also begins with 'l' and would otherwise become
// "reftarm". So "leftupleg" becomes "rightupleg", and "lthigh" becomes "rthigh".
std::string to_right(const std::string& left) {
  if (left.compare(0, 4, "left") == 0) return "right" + left.substr(4);
  return "r" + left.substr(1);  // the "l..." rows
}

// The function-local static is built on the first call and shared after that. Later insertions
// overwrite earlier ones with the same key, so a row wins over a humanoid name whose key is the
// same.
const std::map<std::string, std::string>& built_in() {
  static const std::map<std::string, std::string> table = [] {
    std::map<std::string, std::string> t;
    // The humanoid's own names are keyed the same way, so a source bone named "LeftUpperLeg" or
    // "left_upper_leg" maps to "leftUpperLeg".
    for (const humanoid_bone_rule& rule : humanoid_bones()) t[key_of(rule.name)] = rule.name;
    for (const name_row& r : unsided_rows) t[r.source] = r.humanoid;
    for (const name_row& r : left_rows) {
      t[r.source] = r.humanoid;
      // The humanoid name loses its four-letter "left": "leftShoulder" becomes "rightShoulder".
      t[to_right(r.source)] = "right" + std::string(r.humanoid).substr(4);
    }
    return t;
  }();
  return table;
}

// This is a linear scan with an exact, case-sensitive comparison. Here it serves only as a found
// or not-found test for map-file values.
const humanoid_bone_rule* rule_named(const std::string& name) {
  for (const humanoid_bone_rule& rule : humanoid_bones())
    if (rule.name == name) return &rule;
  return nullptr;
}

}  // namespace

bone_name_table read_bone_name_table(const std::string& json_text) {
  bone_name_table out;
  // With a null callback and exceptions turned off, a parse error gives a discarded value instead
  // of throwing.
  const nlohmann::json j = nlohmann::json::parse(json_text, nullptr, false);
  if (j.is_discarded()) {
    out.problem = "the bone map is not JSON";
    return out;
  }
  if (!j.is_object()) {
    out.problem = "the bone map is not a JSON object {\"source bone\": \"humanoid bone\", ...}";
    return out;
  }
  // This records which source took each humanoid name, so the duplicate message can name both
  // sources.
  std::map<std::string, std::string> claimed;  // humanoid -> source
  // nlohmann::json keeps object keys in a std::map, so the entries arrive sorted by source name.
  // The duplicate message therefore names the earlier key first.
  for (const auto& [source, value] : j.items()) {
    if (!value.is_string()) {
      out.problem = "the bone map gives \"" + source + "\" no humanoid bone name (a string)";
      break;
    }
    const std::string humanoid = value.get<std::string>();
    // Humanoid names must match exactly, case included. Source names, by contrast, are later
    // compared through key_of().
    if (rule_named(humanoid) == nullptr) {
      out.problem = "the bone map names \"" + humanoid + "\" for \"" + source + "\": the humanoid has no such bone";
      break;
    }
    if (auto [at, fresh] = claimed.emplace(humanoid, source); !fresh) {
      out.problem = "the bone map gives the humanoid bone " + humanoid + " twice (\"" + at->second + "\" and \"" +
                    source + "\")";
      break;
    }
    out.names[source] = humanoid;
  }
  // Any problem empties the table, so a caller never gets a partial map together with an error.
  if (!out.problem.empty()) out.names.clear();
  return out;
}

std::string bone_mapping::humanoid_of(const std::string& source) const {
  // Returns the first pair whose source matches, or an empty string.
  for (const auto& [s, h] : bones)
    if (s == source) return h;
  return {};
}

std::string bone_mapping::source_of(const std::string& humanoid) const {
  for (const auto& [s, h] : bones)
    if (h == humanoid) return s;
  return {};
}

// When a table is given, the built-in conventions are not consulted at all. If two table sources
// have the same key, the later one in map order overwrites the earlier in `keyed`.
bone_mapping map_bone_names(const std::vector<std::string>& source_bones, const bone_name_table* table) {
  std::map<std::string, std::string> keyed;
  if (table != nullptr) {
    for (const auto& [source, humanoid] : table->names) keyed[key_of(source)] = humanoid;
  }
  const std::map<std::string, std::string>& names = table != nullptr ? keyed : built_in();

  bone_mapping out;
  std::set<std::string> taken;
  for (const std::string& bone : source_bones) {
    // A map file's exact name first, then the compared form.
    std::string humanoid;
    // The exact match comes first, so a table entry still wins when another entry's name reduces
    // to the same key.
    if (table != nullptr) {
      auto exact = table->names.find(bone);
      if (exact != table->names.end()) humanoid = exact->second;
    }
    if (humanoid.empty()) {
      auto found = names.find(key_of(bone));
      if (found != names.end()) humanoid = found->second;
    }
    // insert() fails when an earlier bone already took the humanoid name. For example, "Hips"
    // followed by "rig:Hips" both key to "hips", so the second goes to unmapped, just like a bone
    // with no match.
    if (!humanoid.empty() && taken.insert(humanoid).second) out.bones.emplace_back(bone, humanoid);
    else out.unmapped.push_back(bone);
  }
  // Only the first missing required bone is reported. bones and unmapped are still filled, so
  // callers must check problem.
  for (const humanoid_bone_rule& rule : humanoid_bones()) {
    if (rule.required && taken.count(rule.name) == 0) {
      out.problem = "no bone of the motion is the humanoid bone " + rule.name;
      break;
    }
  }
  return out;
}

}  // namespace motion
