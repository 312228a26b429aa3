// Source bone names read as humanoid bones: both built-in capture conventions, namespace
// prefixes and case, the humanoid's own names, map files and their faults, and the message
// for a motion that lacks a bone the humanoid requires.
#include <gtest/gtest.h>

#include "motion/bone_names.h"

using motion::bone_name_table;
using motion::map_bone_names;
using motion::read_bone_name_table;

namespace {

// The required bones and a few more in the convention with LeftUpLeg and LeftArm.
const std::vector<std::string> up_leg_names = {
    "Hips",     "Spine",         "Spine1",      "Spine2",       "Neck",         "Head",        "LeftShoulder",
    "LeftArm",  "LeftForeArm",   "LeftHand",    "LeftHandThumb1", "LeftHandIndex3", "RightShoulder", "RightArm",
    "RightForeArm", "RightHand", "RightHandPinky2", "LeftUpLeg", "LeftLeg", "LeftFoot", "LeftToeBase",
    "RightUpLeg", "RightLeg",    "RightFoot",   "RightToeBase", "HeadTop_End"};

// The same in the convention with hip, abdomen and lThigh.
const std::vector<std::string> thigh_names = {"hip",    "abdomen", "chest",  "neck",    "head",   "lCollar", "lShldr",
                                              "lForeArm", "lHand", "rCollar", "rShldr", "rForeArm", "rHand",
                                              "lThigh", "lShin",   "lFoot",  "rThigh",  "rShin",  "rFoot",
                                              "lIndex2"};

// Prepends the prefix to each name, keeping their order, to build namespaced variants of a name
// list.
std::vector<std::string> with_prefix(const std::vector<std::string>& names, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& n : names) out.push_back(prefix + n);
  return out;
}

TEST(BoneNames, both_conventions_map_every_bone_they_name_under_any_prefix_and_case) {
  // expected holds only a sample of the mapping, while unmapped must match exactly, in the order
  // the names were given.
  struct convention_case {
    const char* what;
    std::vector<std::string> names;
    std::vector<std::pair<std::string, std::string>> expected;  // (source, humanoid)
    std::vector<std::string> unmapped;
  };
  const convention_case cases[] = {
      {"up-leg names",
       up_leg_names,
       {{"Hips", "hips"},
        {"Spine1", "chest"},
        {"Spine2", "upperChest"},
        {"LeftArm", "leftUpperArm"},
        {"RightForeArm", "rightLowerArm"},
        {"LeftUpLeg", "leftUpperLeg"},
        {"RightLeg", "rightLowerLeg"},
        {"LeftToeBase", "leftToes"},
        {"LeftHandThumb1", "leftThumbMetacarpal"},
        {"LeftHandIndex3", "leftIndexDistal"},
        {"RightHandPinky2", "rightLittleIntermediate"}},
       {"HeadTop_End"}},
      {"up-leg names with a namespace",
       with_prefix(up_leg_names, "rig:"),
       {{"rig:Hips", "hips"}, {"rig:RightShoulder", "rightShoulder"}, {"rig:LeftFoot", "leftFoot"}},
       {"rig:HeadTop_End"}},
      {"up-leg names with a hyphenated namespace",
       with_prefix(up_leg_names, "capture_rig:"),
       {{"capture_rig:Spine", "spine"}, {"capture_rig:RightHand", "rightHand"}},
       {"capture_rig:HeadTop_End"}},
      {"thigh names",
       thigh_names,
       {{"hip", "hips"},
        {"abdomen", "spine"},
        {"chest", "chest"},
        {"lCollar", "leftShoulder"},
        {"rShldr", "rightUpperArm"},
        {"lForeArm", "leftLowerArm"},
        {"rThigh", "rightUpperLeg"},
        {"lShin", "leftLowerLeg"},
        {"rFoot", "rightFoot"},
        {"lIndex2", "leftIndexIntermediate"}},
       {}},
      {"thigh names in capitals with a namespace",
       with_prefix({"HIP", "ABDOMEN", "NECK", "HEAD", "LSHLDR", "LFOREARM", "LHAND", "RSHLDR", "RFOREARM", "RHAND",
                    "LTHIGH", "LSHIN", "LFOOT", "RTHIGH", "RSHIN", "RFOOT"},
                   "Actor1:"),
       {{"Actor1:HIP", "hips"}, {"Actor1:RSHIN", "rightLowerLeg"}, {"Actor1:LHAND", "leftHand"}},
       {}},
      {"the humanoid's own names",
       {"hips", "spine", "head", "LeftUpperLeg", "left_lower_leg", "leftFoot", "rightUpperLeg", "rightLowerLeg",
        "rightFoot", "leftUpperArm", "leftLowerArm", "leftHand", "rightUpperArm", "rightLowerArm", "rightHand"},
       {{"LeftUpperLeg", "leftUpperLeg"}, {"left_lower_leg", "leftLowerLeg"}},
       {}},
  };
  // SCOPED_TRACE names the case in any failure inside the loop, since the cases share one test.
  for (const convention_case& c : cases) {
    SCOPED_TRACE(c.what);
    const motion::bone_mapping m = map_bone_names(c.names);
    // An empty problem means the mapping was accepted; each case names every bone a motion needs.
    EXPECT_EQ(m.problem, "");
    for (const auto& [source, humanoid] : c.expected) EXPECT_EQ(m.humanoid_of(source), humanoid) << source;
    EXPECT_EQ(m.unmapped, c.unmapped);
    // The sum ties the two lists to the input: with the 26 up-leg names, 25 mapped bones plus
    // HeadTop_End make 26.
    EXPECT_EQ(m.bones.size() + m.unmapped.size(), c.names.size());
  }
}

// The first name that reaches hips keeps it. The later other:Hips would map to hips on its own,
// but here it is left unmapped after HeadTop_End, in input order.
TEST(BoneNames, a_second_bone_claiming_a_humanoid_bone_stays_unmapped) {
  std::vector<std::string> names = up_leg_names;
  names.push_back("other:Hips");
  const motion::bone_mapping m = map_bone_names(names);
  EXPECT_EQ(m.source_of("hips"), "Hips");
  EXPECT_EQ(m.unmapped, (std::vector<std::string>{"HeadTop_End", "other:Hips"}));
}

// Each case drops one needed bone from the up-leg list and expects the problem to name its
// humanoid bone, not the source name.
TEST(BoneNames, a_motion_without_a_required_bone_is_refused_naming_the_bone) {
  const struct {
    const char* missing;
    const char* humanoid;
  } cases[] = {{"Hips", "hips"},         {"Spine", "spine"},          {"Head", "head"},
               {"LeftUpLeg", "leftUpperLeg"}, {"RightLeg", "rightLowerLeg"}, {"LeftFoot", "leftFoot"},
               {"RightArm", "rightUpperArm"}, {"LeftForeArm", "leftLowerArm"}, {"RightHand", "rightHand"}};
  for (const auto& c : cases) {
    std::vector<std::string> names;
    for (const std::string& n : up_leg_names)
      if (n != c.missing) names.push_back(n);
    // The message is compared whole, so the humanoid name must be its last word.
    EXPECT_EQ(map_bone_names(names).problem, std::string("no bone of the motion is the humanoid bone ") + c.humanoid)
        << c.missing;
  }
  // Optional bones may be missing.
  EXPECT_EQ(map_bone_names({"Hips", "Spine", "Head", "LeftUpLeg", "LeftLeg", "LeftFoot", "RightUpLeg", "RightLeg",
                            "RightFoot", "LeftArm", "LeftForeArm", "LeftHand", "RightArm", "RightForeArm", "RightHand"})
                .problem,
            "");
}

// A table read from JSON maps source names to humanoid names. Passed to map_bone_names, it is used
// instead of the built-in conventions, while case and namespace prefix are still ignored.
TEST(BoneNames, a_map_file_names_another_convention_and_replaces_the_built_in_tables) {
  const bone_name_table table = read_bone_name_table(R"({
      "Pelvis": "hips", "Torso": "spine", "Skull": "head",
      "ThighL": "leftUpperLeg", "CalfL": "leftLowerLeg", "FootL": "leftFoot",
      "ThighR": "rightUpperLeg", "CalfR": "rightLowerLeg", "FootR": "rightFoot",
      "ArmL": "leftUpperArm", "ElbowL": "leftLowerArm", "WristL": "leftHand",
      "ArmR": "rightUpperArm", "ElbowR": "rightLowerArm", "WristR": "rightHand"})");
  ASSERT_EQ(table.problem, "");
  // Sixteen names: the fifteen bones of the map, some in another case or under a prefix, plus
  // Neck, which the map does not list.
  const motion::bone_mapping m =
      map_bone_names({"Pelvis", "torso", "x:Skull", "ThighL", "CalfL", "FootL", "ThighR", "CalfR", "FootR", "ArmL",
                      "ElbowL", "WristL", "ArmR", "ElbowR", "WristR", "Neck"},
                     &table);
  EXPECT_EQ(m.problem, "");
  EXPECT_EQ(m.humanoid_of("torso"), "spine");  // compared without case
  EXPECT_EQ(m.humanoid_of("x:Skull"), "head");  // and without a prefix
  EXPECT_EQ(m.unmapped, std::vector<std::string>{"Neck"});  // a built-in name, but the map has it not
}

// Each case gives a map text and the exact problem expected. A refused map must also leave no
// names, even when entries before the fault were valid.
TEST(BoneNames, a_bad_map_file_is_refused_with_what_is_wrong_and_no_names) {
  const struct {
    const char* text;
    const char* problem;
  } cases[] = {
      {"{\"Hips\": \"hips\",", "the bone map is not JSON"},
      {"[\"Hips\", \"hips\"]", "the bone map is not a JSON object {\"source bone\": \"humanoid bone\", ...}"},
      {"{\"Hips\": \"hips\", \"Spine\": 3}", "the bone map gives \"Spine\" no humanoid bone name (a string)"},
      {"{\"Hips\": \"hips\", \"Tail\": \"tail\"}", "the bone map names \"tail\" for \"Tail\": the humanoid has no such bone"},
      {"{\"Hips\": \"Hips\"}", "the bone map names \"Hips\" for \"Hips\": the humanoid has no such bone"},
      {"{\"Hips\": \"hips\", \"Pelvis\": \"hips\"}",
       "the bone map gives the humanoid bone hips twice (\"Hips\" and \"Pelvis\")"},
  };
  // The "Hips": "Hips" case shows that humanoid names in a map must match in case, while source
  // names are compared without it.
  for (const auto& c : cases) {
    const bone_name_table t = read_bone_name_table(c.text);
    EXPECT_EQ(t.problem, c.problem) << c.text;
    EXPECT_TRUE(t.names.empty()) << c.text;
  }
}

}  // namespace
