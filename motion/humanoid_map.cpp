#include "motion/humanoid_map.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace motion {

namespace {

// The humanoid's bones in its own order, with the parent each must hang under.
const std::vector<humanoid_bone_rule> humanoid_table = [] {
  std::vector<humanoid_bone_rule> t = {
      {"hips", "", true, false},         {"spine", "hips", true, false},    {"chest", "spine", false, false},
      {"upperChest", "chest", false, true}, {"neck", "upperChest", false, false}, {"head", "neck", true, false},
      {"leftEye", "head", false, false}, {"rightEye", "head", false, false}, {"jaw", "head", false, false},
      {"leftUpperLeg", "hips", true, false},  {"leftLowerLeg", "leftUpperLeg", true, false},
      {"leftFoot", "leftLowerLeg", true, false}, {"leftToes", "leftFoot", false, false},
      {"rightUpperLeg", "hips", true, false}, {"rightLowerLeg", "rightUpperLeg", true, false},
      {"rightFoot", "rightLowerLeg", true, false}, {"rightToes", "rightFoot", false, false},
      {"leftShoulder", "upperChest", false, false}, {"leftUpperArm", "leftShoulder", true, false},
      {"leftLowerArm", "leftUpperArm", true, false}, {"leftHand", "leftLowerArm", true, false},
      {"rightShoulder", "upperChest", false, false}, {"rightUpperArm", "rightShoulder", true, false},
      {"rightLowerArm", "rightUpperArm", true, false}, {"rightHand", "rightLowerArm", true, false},
  };
  // Fingers: three segments each, the first under the hand, each next one needing the last.
  static const char* const sides[] = {"left", "right"};
  static const char* const fingers[][4] = {{"Thumb", "Metacarpal", "Proximal", "Distal"},
                                           {"Index", "Proximal", "Intermediate", "Distal"},
                                           {"Middle", "Proximal", "Intermediate", "Distal"},
                                           {"Ring", "Proximal", "Intermediate", "Distal"},
                                           {"Little", "Proximal", "Intermediate", "Distal"}};
  for (const char* side : sides) {
    for (const auto& f : fingers) {
      std::string parent = std::string(side) + "Hand";
      for (int k = 1; k <= 3; ++k) {
        std::string name = std::string(side) + f[0] + f[k];
        t.push_back({name, parent, false, k > 1});
        parent = name;
      }
    }
  }
  return t;
}();

// The figure's joints by humanoid name: the one table. A row with a side is written for the
// left ("l-" joints, "left" bones) and stands for the right as well ("r-", "right"). In
// finger and toe names, {thumb}, {index}, {middle}, {ring}, {little} and {big} stand for the
// number of the finger or toe that the joints' positions show to be that one. The twist
// joints (upper arm, lower arm, leg) are no humanoid bones: they stay between them.
struct figure_row {
  const char* joint;
  const char* humanoid;
  bool sided;
};
const figure_row figure_table[] = {
    {"pelvis", "hips", false},
    {"spine3", "spine", false},
    {"spine2", "chest", false},
    {"spine1", "upperChest", false},
    {"neck", "neck", false},
    {"head", "head", false},
    {"mouth", "jaw", false},
    {"eye", "Eye", true},
    {"upper-leg", "UpperLeg", true},
    {"knee", "LowerLeg", true},
    {"ankle", "Foot", true},
    {"toe-{big}-1", "Toes", true},
    {"clavicle", "Shoulder", true},
    {"shoulder", "UpperArm", true},
    {"elbow", "LowerArm", true},
    {"hand", "Hand", true},
    {"finger-{thumb}-1", "ThumbMetacarpal", true},
    {"finger-{thumb}-2", "ThumbProximal", true},
    {"finger-{thumb}-3", "ThumbDistal", true},
    {"finger-{index}-1", "IndexProximal", true},
    {"finger-{index}-2", "IndexIntermediate", true},
    {"finger-{index}-3", "IndexDistal", true},
    {"finger-{middle}-1", "MiddleProximal", true},
    {"finger-{middle}-2", "MiddleIntermediate", true},
    {"finger-{middle}-3", "MiddleDistal", true},
    {"finger-{ring}-1", "RingProximal", true},
    {"finger-{ring}-2", "RingIntermediate", true},
    {"finger-{ring}-3", "RingDistal", true},
    {"finger-{little}-1", "LittleProximal", true},
    {"finger-{little}-2", "LittleIntermediate", true},
    {"finger-{little}-3", "LittleDistal", true},
};

using point = std::array<double, 3>;

point minus(const point& a, const point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const point& a, const point& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double distance(const point& a, const point& b) { return std::sqrt(dot(minus(a, b), minus(a, b))); }

// The numbers n of the joints called "<prefix><n><suffix>" whose parent is `parent`.
std::vector<std::pair<std::string, point>> numbered(const std::map<std::string, const joint_place*>& joints,
                                                    const std::string& prefix, const std::string& suffix,
                                                    const std::string& parent) {
  std::vector<std::pair<std::string, point>> out;
  for (const auto& [name, j] : joints) {
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0 || j->parent != parent)
      continue;
    std::string n = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (std::all_of(n.begin(), n.end(), [](char c) { return c >= '0' && c <= '9'; })) out.emplace_back(n, j->position);
  }
  return out;
}

// The fingers of one hand named from their first joints: the thumb's starts nearest the
// wrist; the other four lie in a row across the palm, whose end nearer the thumb is the
// index finger. Empty with a problem when the hand has fingers but not five in that shape.
std::map<std::string, std::string> name_fingers(const std::map<std::string, const joint_place*>& joints,
                                                const std::string& side, std::string& problem) {
  const std::string hand = side + "-hand";
  auto h = joints.find(hand);
  if (h == joints.end()) return {};
  auto bases = numbered(joints, side + "-finger-", "-1", hand);
  if (bases.empty()) return {};
  if (bases.size() != 5) {
    problem = "the hand " + hand + " has " + std::to_string(bases.size()) + " fingers, not five";
    return {};
  }
  const point wrist = h->second->position;
  std::sort(bases.begin(), bases.end(), [&](const auto& a, const auto& b) {
    return distance(a.second, wrist) < distance(b.second, wrist);
  });
  const auto thumb = bases[0];
  std::vector<std::pair<std::string, point>> row(bases.begin() + 1, bases.end());
  // The two first joints farthest apart are the ends of the row.
  std::size_t a = 0, b = 1;
  for (std::size_t i = 0; i < row.size(); ++i)
    for (std::size_t k = i + 1; k < row.size(); ++k)
      if (distance(row[i].second, row[k].second) > distance(row[a].second, row[b].second)) a = i, b = k;
  const point across = minus(row[b].second, row[a].second);
  const double length = std::sqrt(dot(across, across));
  if (!(length > 0)) {
    problem = "the fingers of " + hand + " start at one point";
    return {};
  }
  auto along = [&](const point& p) { return dot(minus(p, row[a].second), across) / length; };
  // Ordered from the thumb's side: the index finger first.
  const bool thumb_at_b = along(thumb.second) > length / 2;
  if (std::abs(along(thumb.second) - length / 2) < 0.05 * length) {
    problem = "the thumb of " + hand + " lies as near the one end of the fingers as the other";
    return {};
  }
  std::sort(row.begin(), row.end(), [&](const auto& p, const auto& q) {
    return thumb_at_b ? along(p.second) > along(q.second) : along(p.second) < along(q.second);
  });
  return {{"{thumb}", thumb.first}, {"{index}", row[0].first}, {"{middle}", row[1].first},
          {"{ring}", row[2].first}, {"{little}", row[3].first}};
}

// The big toe of one foot: the toe whose first joint lies nearest the other foot.
std::map<std::string, std::string> name_toes(const std::map<std::string, const joint_place*>& joints,
                                             const std::string& side, const std::string& other_side) {
  const std::string foot = side + "-ankle";
  auto other = joints.find(other_side + "-ankle");
  if (joints.count(foot) == 0 || other == joints.end()) return {};
  auto toes = numbered(joints, side + "-toe-", "-1", foot);
  if (toes.empty()) return {};
  const point inner = other->second->position;
  auto big = std::min_element(toes.begin(), toes.end(), [&](const auto& p, const auto& q) {
    return distance(p.second, inner) < distance(q.second, inner);
  });
  return {{"{big}", big->first}};
}

std::string replace_all(std::string text, const std::map<std::string, std::string>& words) {
  for (const auto& [word, by] : words)
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + by.size()))
      text.replace(at, word.size(), by);
  return text;
}

const humanoid_bone_rule* rule_of(const std::string& name) {
  for (const humanoid_bone_rule& r : humanoid_table)
    if (r.name == name) return &r;
  return nullptr;
}

}  // namespace

const std::vector<humanoid_bone_rule>& humanoid_bones() { return humanoid_table; }

std::string humanoid_map::joint_of(const std::string& humanoid) const {
  for (const humanoid_bone& b : bones)
    if (b.humanoid == humanoid) return b.joint;
  return {};
}

std::string humanoid_map::humanoid_of(const std::string& joint) const {
  for (const humanoid_bone& b : bones)
    if (b.joint == joint) return b.humanoid;
  return {};
}

humanoid_map map_humanoid(const std::vector<joint_place>& joints) {
  humanoid_map out;
  std::map<std::string, const joint_place*> by_name;
  for (const joint_place& j : joints) by_name[j.name] = &j;

  // Each humanoid name with the figure's joint the table gives it.
  std::map<std::string, std::string> wanted;
  const struct {
    const char *prefix, *word, *other;
  } sides[] = {{"l", "left", "r"}, {"r", "right", "l"}};
  std::map<std::string, std::map<std::string, std::string>> numbers;  // by side
  for (const auto& side : sides) {
    numbers[side.prefix] = name_fingers(by_name, side.prefix, out.problem);
    if (!out.problem.empty()) return out;
    for (const auto& toe : name_toes(by_name, side.prefix, side.other)) numbers[side.prefix].insert(toe);
  }
  for (const figure_row& row : figure_table) {
    if (!row.sided) {
      wanted[row.humanoid] = row.joint;
      continue;
    }
    for (const auto& side : sides) {
      std::string joint = std::string(side.prefix) + "-" + row.joint;
      if (joint.find('{') != std::string::npos) {
        joint = replace_all(joint, numbers[side.prefix]);
        if (joint.find('{') != std::string::npos) continue;  // that finger or toe is not known
      }
      std::string humanoid = std::string(side.word) + row.humanoid;
      wanted[humanoid] = joint;
    }
  }
  for (const humanoid_bone_rule& rule : humanoid_table) {
    auto w = wanted.find(rule.name);
    if (w != wanted.end() && by_name.count(w->second)) {
      out.bones.push_back({rule.name, w->second});
    } else if (rule.required) {
      out.problem = "the figure has no joint for the humanoid bone " + std::string(rule.name) +
                    (w != wanted.end() ? " (" + w->second + ")" : "");
      return out;
    }
  }

  // Each bone's nearest humanoid ancestor must be the parent the table asks for, or that
  // parent's nearest present ancestor when the parent is optional and missing.
  for (const humanoid_bone& bone : out.bones) {
    const humanoid_bone_rule* rule = rule_of(bone.humanoid);
    std::string expected = rule->parent;
    while (!expected.empty() && out.joint_of(expected).empty()) {
      if (rule->needs_parent && expected == rule->parent) {
        out.problem = "the humanoid bone " + bone.humanoid + " (" + bone.joint + ") needs its parent " + expected;
        return out;
      }
      expected = rule_of(expected)->parent;
    }
    std::string found;
    std::string up = by_name.at(bone.joint)->parent;
    for (int guard = 0; !up.empty() && guard < 10000; ++guard) {
      found = out.humanoid_of(up);
      if (!found.empty()) break;
      auto p = by_name.find(up);
      up = p != by_name.end() ? p->second->parent : std::string();
    }
    if (found != expected) {
      out.problem = "the humanoid bone " + bone.humanoid + " (" + bone.joint + ") hangs under " +
                    (found.empty() ? std::string("no humanoid bone") : found) + ", not under " +
                    (expected.empty() ? std::string("nothing") : expected);
      return out;
    }
  }
  return out;
}

}  // namespace motion
