// Name tables of the morph targets: the words that target file names are read by, the
// region names of the detail categories, slider titles and the extended-parameter tables.
#pragma once

#include <array>

#include "kelvo/kv_types.h"

// Ethnic groups of the macro model; the last, unnamed, group takes every other ethnic.
extern const std::array<const char*, 5> ETHNIC;
// Age words of a gender, in weight order.
extern const std::array<const char*, 3> genders;
// Muscle/weight words; each longer word stands before any word that is its prefix.
extern const std::array<const char*, 8> tone_weight;

// Move words of a detail side: three scale duals, three trans duals, eight variants.
extern const std::array<const char*, 14> std_moves;
// Direction words of a dual: 0-3 bind the positive target, 4-7 the negative one.
extern const std::array<const char*, 8> dual_words;
// Caption of each move of a detail side.
extern const std::array<const char*, 14> detail_slider_titles;

// Region names given to the detail and micro categories at construction.
extern const std::array<const char*, 16> DETAIL_REGIONS;
extern const std::array<const char*, 42> MICRO_HEAD_REGIONS;
extern const std::array<const char*, 34> MICRO_BODY_REGIONS;
extern const std::array<const char*, 34> MICRO_LIMB_REGIONS;

// Genitals targets of the details folder.
extern const char* const FEMALE_CHILD;
extern const char* const FEMALE_YOUNG;
extern const char* const FEMALE_OLD;
extern const char* const MALE_CHILD;
extern const char* const MALE_YOUNG;
extern const char* const MALE_OLD;

// One extended parameter: its settings-file key, its slider caption and its span
// (minimum, default, maximum).
struct extend_parameter_entry {
  const char* key;
  const char* title;
  vec3 span;
};
constexpr int EXTEND_PARAMETER_COUNT = 14;
extern const std::array<extend_parameter_entry, EXTEND_PARAMETER_COUNT> extend_parameter_table;
// Order in which the settings file lists the extended parameters (indices into the table).
extern const std::array<int, EXTEND_PARAMETER_COUNT> extend_parameter_save_order;

// One set of shape variants: name, index of its extended parameter, number of targets, kind
// (0 one-sided numbered variants, 1 the breast cup scheme, 2 two-sided pair).
struct extend_part_parameters {
  const char* name;
  int parameter;
  int count;
  int kind;
};
extern const std::array<extend_part_parameters, 11> ex_params;
