/*
 * Defines the fixed tables that target file names are matched against and that sliders and the
 * settings file are labelled with. Order inside each table carries meaning, since callers index
 * several tables in parallel by position.
 */
#include "targets/name_tables.h"

const std::array<const char*, 5> ETHNIC = {"africa", "asia", "europe", "america", ""};
// The order child, young, old matches the low, middle and high weights of blend_factors, which the
// gender and genitals morphs apply by index.
const std::array<const char*, 3> genders = {"child", "young", "old"};
// A prefix test in table order meets "flaccid-light" at 0 before the bare "flaccid" at 6, and
// "muscle-heavy" at 5 before "muscle" at 7, so the longer word wins.
const std::array<const char*, 8> tone_weight = {"flaccid-light", "light",  "muscle-light", "flaccid-heavy",
                                                "heavy",         "muscle-heavy", "flaccid", "muscle"};

// Indices 0-5 are duals, each split into a positive and a negative target by dual_words. The three
// "trans" entries share one word and differ only by index. Indices 6-13 are one-sided variants.
const std::array<const char*, 14> std_moves = {"scale-vert", "scale-horiz", "scale-depth", "trans", "trans",
                                               "trans",      "female",      "male",        "child", "old",
                                               "muscle",     "flaccid",     "underweight", "overweight"};
// Entry i and entry i + 4 form a pair: incr/decr, up/down, out/in, forward/backward.
const std::array<const char*, 8> dual_words = {"incr", "up", "out", "forward", "decr", "down", "in", "backward"};
// Index i captions move i of std_moves, which is how the three "trans" entries get distinct
// titles.
const std::array<const char*, 14> detail_slider_titles = {
    "scale vertical", "scale horizontal", "scale depth", "trans vertical", "trans horizontal",
    "trans depth",    "female",           "male",        "child",          "old",
    "muscle",         "flaccid",          "underweight", "overweight"};

const std::array<const char*, 16> DETAIL_REGIONS = {"head",     "ear",      "eye",  "nose",  "mouth", "jaw",
                                                    "neck",     "upperarm", "lowerarm", "hand", "torso", "hip",
                                                    "pelvis",   "upperleg", "lowerleg", "foot"};

// The head, body and limb tables go to micro categories built with body positions 0, 1 and 2, the
// same numbers get_body_position gives such file names.
const std::array<const char*, 42> MICRO_HEAD_REGIONS = {
    "head-upper-skull",         "head-back-skull",          "head-brow",
    "ear-helix",                "ear-inner",                "ear-lobe",
    "ear-tubercle",             "eye-inner-brow-ridge",     "eye-middle-brow-ridge",
    "eye-outer-brow-ridge",     "eye-upper-inner-orbital",  "eye-lower-inner-orbital",
    "eye-upper-middle-orbital", "eye-lower-middle-orbital", "eye-upper-outer-orbital",
    "eye-lower-outer-orbital",  "eye-upper-inner-lid",      "eye-upper-middle-lid",
    "eye-upper-outer-lid",      "eye-lower-inner-lid",      "eye-lower-middle-lid",
    "eye-lower-outer-lid",      "head-cheek-arc",           "head-cheek",
    "head-maxilla",             "head-temple",              "head-zygoma",
    "jaw-chin",                 "jaw-lower-chin",           "jaw-outer-chin",
    "jaw",                      "nose-bridge",              "nose-glabella",
    "nose-philtrum",            "nose-sellion",             "nose-tip",
    "nose-nostril",             "mouth-lower",              "mouth-upper-middle-lip",
    "mouth-lower-middle-lip",   "mouth-upper-lip",          "mouth-lower-lip"};

const std::array<const char*, 34> MICRO_BODY_REGIONS = {
    "neck-upper",           "neck-lower",             "neck-adam-apple",         "upperarm-biceps",
    "upperarm-triceps",     "lowerarm",               "torso-clavicle",          "torso-axilla",
    "torso-upper-shoulder", "torso-front-shoulder",   "torso-back-shoulder",     "torso-trapezious",
    "torso-trapezius",      "torso-ribs",             "torso-upper-pectoralis",  "torso-inner-pectoralis",
    "torso-middle-pectoralis", "torso-outer-pectoralis", "torso-lower-pectoralis", "torso-nipple",
    "torso-upper-middle-back", "torso-lower-back",     "hip",                     "hip-upper-abdomen",
    "hip-navel",            "hip-middle-abdomen",     "hip-lower-abdomen",       "pelvis-genital-area",
    "pelvis-gluteus",       "upperleg-frontal-thigh", "upperleg-thigh-back",     "upperleg-knee",
    "lowerleg",             "lowerleg-calf"};

const std::array<const char*, 34> MICRO_LIMB_REGIONS = {
    "hand-palm",       "hand-finger-1-1", "hand-finger-1-2", "hand-finger-1-3", "hand-finger-2-1", "hand-finger-2-2",
    "hand-finger-2-3", "hand-finger-3-1", "hand-finger-3-2", "hand-finger-3-3", "hand-finger-4-1", "hand-finger-4-2",
    "hand-finger-4-3", "hand-finger-5-1", "hand-finger-5-2", "hand-finger-5-3", "foot-core",       "foot-ankle",
    "foot-heel",       "foot-toe-1-1",    "foot-toe-1-2",    "foot-toe-1-3",    "foot-toe-2-1",    "foot-toe-2-2",
    "foot-toe-2-3",    "foot-toe-3-1",    "foot-toe-3-2",    "foot-toe-3-3",    "foot-toe-4-1",    "foot-toe-4-2",
    "foot-toe-4-3",    "foot-toe-5-1",    "foot-toe-5-2",    "foot-toe-5-3"};

// The genitals class builds its targets in this order, female 0-2 then male 3-5, and its morph
// indexes them that way.
const char* const FEMALE_CHILD = "female_child";
const char* const FEMALE_YOUNG = "female_young";
const char* const FEMALE_OLD = "female_old";
const char* const MALE_CHILD = "male_child";
const char* const MALE_YOUNG = "male_young";
const char* const MALE_OLD = "male_old";

// Position here is the index into the session's extend_parameters; genitals morph reads index 0.
// The middle of each span equals extend_parameter_defaults at that index, for example 0.5 for
// breastSize and breastFirmness and 0 elsewhere.
const std::array<extend_parameter_entry, EXTEND_PARAMETER_COUNT> extend_parameter_table = {{
    {"genitals", "Gender:Genitalia", vec3(-1, 0, 1)},
    {"breastSize", "Breast", vec3(0, 0.5f, 1)},
    {"breastFirmness", "Breast:firmness", vec3(0, 0.5f, 1)},
    {"head", "Head:Shape", vec3(0, 0, 1)},
    {"headAge", "Head:Age", vec3(-1, 0, 1)},
    {"faceAngle", "Face:angle", vec3(-1, 0, 1)},
    {"eyes", "Face:Eyes", vec3(0, 0, 1)},
    {"ears", "Face:Ears", vec3(0, 0, 1)},
    {"nose", "Face:Nose", vec3(0, 0, 1)},
    {"mouth", "Face:Mouth", vec3(0, 0, 1)},
    {"jaw", "Face:Jaw", vec3(0, 0, 1)},
    {"pelvisTone", "Pelvis:Tone", vec3(-1, 0, 1)},
    {"stomach", "Pelvis:Stomach", vec3(-1, 0, 1)},
    {"buttocks", "Pelvis:Buttocks", vec3(-1, 0, 1)},
}};

// genitals, breastSize, breastFirmness, stomach, nose, mouth, eyes, ears, head, headAge,
// faceAngle, jaw, pelvisTone, buttocks
const std::array<int, EXTEND_PARAMETER_COUNT> extend_parameter_save_order = {0, 1, 2, 12, 8, 9, 6, 7, 3, 4, 5, 10, 11, 13};

// Each parameter field indexes extend_parameter_table. Two-sided pairs (kind 2) sit on parameters
// spanning -1 to 1: headAge, pelvisTone, stomach and buttocks. Numbered variants (kind 0) sit on
// parameters spanning 0 to 1. For example, "eye" drives parameter 6 with 30 targets.
const std::array<extend_part_parameters, 11> ex_params = {{
    {"cup", 1, 16, 1},
    {"head", 3, 8, 0},
    {"head-age", 4, 2, 2},
    {"eye", 6, 30, 0},
    {"ears", 7, 8, 0},
    {"nose", 8, 12, 0},
    {"mouth", 9, 13, 0},
    {"jaw", 10, 7, 0},
    {"pelvis-tone", 11, 2, 2},
    {"stomach", 12, 2, 2},
    {"nates", 13, 2, 2},
}};
