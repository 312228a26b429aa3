// Skeletons for the retargeting tests, made here: a small figure in centimetres (ball joints,
// knee and elbow hinges, a twist hinge that is no humanoid bone) and a source made from it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "motion/retarget.h"

namespace retarget_fixture {

using motion::clip;
using motion::figure_skeleton;
using motion::quat;
using motion::vec3;

constexpr double pi = 3.14159265358979323846;
double radians(double degrees);
double degrees(double radians);
vec3 unit(const vec3& v);
quat turn(const vec3& axis, double deg);
double degrees_between(const quat& a, const quat& b);

// A figure in centimetres facing +z, its left at +x; the arms hang 50 degrees from the
// horizontal, 10 degrees forward. Knees and elbows are hinges limited as a body's are; the
// upper arm has a twist hinge that is no humanoid bone.
figure_skeleton small_figure();

// A source whose skeleton is the figure's own (its humanoid bones, named by their humanoid
// names, in centimetres), at rest; the toes end on the floor.
clip clip_of(const figure_skeleton& f);

// A pose of a clip: local turns of named bones (the others at rest), the root at `root`.
motion::pose_frame pose(const clip& c, const std::vector<std::pair<std::string, quat>>& turns, vec3 root);

motion::bone_mapping mapping_of(const clip& c);

// The index of the figure's joint of that name (a test failure when there is none).
int joint(const figure_skeleton& f, const std::string& name);

// A joint's turn in the world in a frame: its ancestors', the top one first, then its own.
quat world_turn(const figure_skeleton& f, const motion::figure_frame& frame, std::size_t j);

}  // namespace retarget_fixture
