/*
 * Builds the fixed skeleton table once, from explicit entries for the head and the left limbs, and
 * copies the right arm and leg from the left with an index shift. It serves lookups by name, along
 * with the mesh-group match words.
 */
#include "figure/joint_table.h"

#include "figure/vertex_relation.h"

namespace {

std::array<joint_table_entry, 102> build_table() {
  using K = joint_table_entry;
  std::array<joint_table_entry, 102> t;
  // Each of the 102 indices gets one put, so no entry stays default-constructed.
  auto put = [&](int i, std::string name, int dad, K::kind_t kind, std::vector<int> deps = {}, int anchor = -1) {
    t[i] = joint_table_entry{std::move(name), dad, kind, std::move(deps), anchor};
  };
  put(0, "pelvis", -1, K::ball);
  put(1, "spine3", 0, K::ball);
  put(2, "spine2", 1, K::ball);
  put(3, "spine1", 2, K::ball);
  put(4, "neck", 3, K::ball);
  put(5, "head", 4, K::ball);
  put(6, "l-eye_brow", 5, K::ball, {}, L_EYE_BROW_INDEX);
  put(7, "r-eye_brow", 5, K::ball, {}, R_EYE_BROW_INDEX);
  put(8, "l-eye_inner_brow", 6, K::ball, {}, L_EYE_INNER_BROW_INDEX);
  put(9, "r-eye_inner_brow", 7, K::ball, {}, R_EYE_INNER_BROW_INDEX);
  put(10, "l-eye", 5, K::ball);
  put(11, "l-upper_eyelid", 5, K::axis);
  put(12, "l-lower_eyelid", 5, K::axis);
  put(13, "r-eye", 5, K::ball);
  put(14, "r-upper_eyelid", 5, K::axis);
  put(15, "r-lower_eyelid", 5, K::axis);
  put(16, "mouth", 5, K::ball);
  put(17, "l-lipend", 5, K::ball, {}, L_LIPEND_INDEX);
  put(18, "r-lipend", 5, K::ball, {}, R_LIPEND_INDEX);
  put(19, "l-upper_lipend", 5, K::ball, {}, L_UPPER_LIPEND_INDEX);
  put(20, "r-upper_lipend", 5, K::ball, {}, R_UPPER_LIPEND_INDEX);
  put(21, "l-lower_lipend", 5, K::ball, {}, L_LOWER_LIPEND_INDEX);
  put(22, "r-lower_lipend", 5, K::ball, {}, R_LOWER_LIPEND_INDEX);

  // Left arm, 23 to 43.
  put(23, "l-clavicle", 3, K::ball, {27});
  put(24, "l-shoulder", 23, K::ball, {27, 28});
  // A dad can have a higher index: the elbow hangs from upper arm 27, so parents do not always
  // come before children.
  put(25, "l-elbow", 27, K::flag, {28});
  put(26, "l-hand", 28, K::ball);
  put(27, "l-upper_arm", 24, K::axis);
  put(28, "l-lower_arm", 25, K::axis);
  for (int f = 1; f <= 5; ++f)
    for (int s = 1; s <= 3; ++s) {
      // Three indices per finger: finger 2, segment 3 is 34 with dad 33, and segment 1 hangs from
      // the hand 26.
      const int i = 29 + 3 * (f - 1) + (s - 1);
      put(i, "l-finger-" + std::to_string(f) + "-" + std::to_string(s), s == 1 ? 26 : i - 1,
          s == 1 ? K::ball : K::axis);
    }
  // Right arm: the left arm shifted by 21, the clavicle hanging from spine1 as well.
  for (int i = 23; i <= 43; ++i) {
    const joint_table_entry& l = t[i];
    // Writes land at 44 to 64, above every source, so no source is overwritten before it is read;
    // l-finger-1-2 (30, dad 29) becomes r-finger-1-2 at 51, dad 50. Dependents and anchors are not
    // copied.
    put(i + 21, "r-" + l.name.substr(2), i == 23 ? 3 : l.dad + 21, l.kind);
  }
  // The left dependents 27 and 28, shifted to 48 and 49.
  t[44].dependents = {48};
  t[45].dependents = {48, 49};
  t[46].dependents = {49};

  // Left leg, 65 to 82.
  put(65, "l-upper-leg", 0, K::ball, {67});
  put(66, "l-knee", 67, K::flag, {67});
  put(67, "l-leg-twist", 65, K::axis);
  put(68, "l-ankle", 66, K::ball);
  put(69, "l-toe-1-1", 68, K::ball);
  put(70, "l-toe-1-2", 69, K::axis);
  for (int toe = 2; toe <= 5; ++toe)
    for (int s = 1; s <= 3; ++s) {
      // Toe 1 has only two segments, 69 and 70, so toes 2 to 5 start at 71; toe 5, segment 3 is
      // 82.
      const int i = 71 + 3 * (toe - 2) + (s - 1);
      put(i, "l-toe-" + std::to_string(toe) + "-" + std::to_string(s), s == 1 ? 68 : i - 1,
          s == 1 ? K::ball : K::axis);
    }
  // Right leg: the left leg shifted by 18, the upper leg hanging from the pelvis as well.
  for (int i = 65; i <= 82; ++i) {
    const joint_table_entry& l = t[i];
    put(i + 18, "r-" + l.name.substr(2), i == 65 ? 0 : l.dad + 18, l.kind);
  }
  t[83].dependents = {85};
  t[84].dependents = {85};

  put(101, "upper_center_lip", 5, K::ball, {}, UPPER_CENTER_LIP_INDEX);
  return t;
}

}  // namespace

const std::array<joint_table_entry, 102>& joint_table() {
  static const std::array<joint_table_entry, 102> table = build_table();
  return table;
}

int find_joint(const std::string& name) {
  const auto& t = joint_table();
  // Linear search; the lowest matching index wins.
  for (size_t i = 0; i < t.size(); ++i)
    if (t[i].name == name) return static_cast<int>(i);
  return -1;
}

// group_of in the base-mesh parser takes the first group from index 1 whose match word occurs in a
// name, so the order decides ties. base_body has no match word and is the fallback.
const group_table_entry group_table[10] = {
    {"base_body", nullptr},       {"eyebrow", "eyebrow"},       {"eyelash", "lash"},
    {"l-eye-ball", "l-eye-ball"}, {"r-eye-ball", "r-eye-ball"}, {"upper-teeth", "teeth-up"},
    {"lower-teeth", "teeth-low"}, {"tongue", "tongue"},         {"l-eye-cornea", "l-eye-cornea"},
    {"r-eye-cornea", "r-eye-cornea"},
};
