// Deformations of the sample figure: each returns the offset of one vertex (metres) for a named
// shape, so that targets move mesh vertices and joint markers alike and the skeleton follows.
#pragma once

#include <string>

#include "figure.h"

namespace sample {

enum class gender { female, male };
enum class age { child, young, old };

v3 female_shape(const figure& f, const vertex& v, double breasts);
v3 male_shape(const figure& f, const vertex& v);
v3 gender_shape(const figure& f, const vertex& v, gender g, age a);
// Whole-figure change from the young adult to a child or an old person (gender added by the caller).
v3 child_shape(const figure& f, const vertex& v);
v3 old_shape(const figure& f, const vertex& v);
// Muscle and weight.
v3 heavy_shape(const figure& f, const vertex& v, gender g);
v3 light_shape(const figure& f, const vertex& v);
v3 muscle_shape(const figure& f, const vertex& v, gender g);
v3 flaccid_shape(const figure& f, const vertex& v, gender g);
// One of the eight muscle/weight words ("flaccid-light" ... "muscle").
v3 tone_weight_shape(const figure& f, const vertex& v, const std::string& word, gender g, age a);
v3 giant_shape(const figure& f, const vertex& v);
v3 dwarf_shape(const figure& f, const vertex& v);

// Ethnic features by ethnic name (any name gives a deterministic, modest set of features).
v3 ethnic_shape(const figure& f, const vertex& v, const std::string& ethnic);

// Shape variants of the extended parameters: set is one of cup, head, head-age, eye, ears, nose,
// mouth, jaw, pelvis-tone, stomach, nates; for cup, k is the size and firmness 0 or 1.
v3 variant_shape(const figure& f, const vertex& v, const std::string& set, int k, int firmness);
v3 genitals_shape(const figure& f, const vertex& v, gender g, age a);
v3 face_angle_shape(const figure& f, const vertex& v, int which);

// Free-form additions by group and target name.
v3 addition_shape(const figure& f, const vertex& v, const std::string& group, const std::string& name);

// Weight 0..1 of a vertex in a body area, shared by the shapes and the region masks.
double breast_weight(const vertex& v);
double front_weight(const vertex& v);
int side_sign(const vertex& v);  // +1 left (+x), -1 right, 0 centre

}  // namespace sample
