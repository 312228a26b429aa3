// The humanoid bone map: which of the figure's joints is the hips, the left upper arm, the
// right index finger's middle segment, ... as avatar formats name them (the names of the
// VRM humanoid, which engines' humanoid rigs share). One table holds the figure's joint
// names; which finger is the thumb and which the little finger, and which toe is the big
// one, are read from the joints' positions, since the figure numbers its fingers and toes
// without saying which end is which.
//
// Pure: it includes nothing of the host or the plug-in; the caller hands it the joints.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace motion {

// One joint of a figure: its name, its parent joint's name ("" at the top) and its place at
// rest (any unit and frame, the same for all joints).
struct joint_place {
  std::string name;
  std::string parent;
  std::array<double, 3> position{};
};

struct humanoid_bone {
  std::string humanoid;  // "hips", "leftUpperArm", "rightLittleDistal", ...
  std::string joint;     // the figure's joint
};

struct humanoid_map {
  std::vector<humanoid_bone> bones;  // in the order of the humanoid table
  std::string problem;               // empty when the map is usable

  // The joint of a humanoid bone; empty when the figure has none.
  std::string joint_of(const std::string& humanoid) const;
  // The humanoid name of a joint; empty for a joint that is no humanoid bone.
  std::string humanoid_of(const std::string& joint) const;
};

// Maps the figure's joints. Optional bones the figure lacks are left out. The problem names
// a required bone that is missing, a humanoid bone whose nearest humanoid ancestor is not
// the parent the humanoid table asks for, or fingers and toes whose order cannot be read.
humanoid_map map_humanoid(const std::vector<joint_place>& joints);

// The humanoid table itself: every bone name, its parent ("" for hips), whether a figure
// must have it, and whether it may stand only where its parent stands too.
struct humanoid_bone_rule {
  std::string name;
  std::string parent;
  bool required;
  bool needs_parent;
};
const std::vector<humanoid_bone_rule>& humanoid_bones();

}  // namespace motion
