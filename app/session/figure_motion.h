// The motion the figure plays, as the animation exports take it: a motion file (BVH text or
// VRMA bytes) read, its bones mapped to the humanoid and retargeted onto the figure being
// edited, each frame as the joint values the host poses and the hips' travel.
#pragma once

#include <string>
#include <vector>

#include "host/export/gltf_animation.h"
#include "host/session/host_session.h"
#include "motion/retarget.h"

struct motion_request {
  std::string file;
  double unit = 0.01;  // metres per unit of a BVH file
  char up = 'y';       // a BVH file's up axis
  std::string map_file;
  motion::retarget_options options;
};

// The words of a motion after its file, as the `motion` command takes them; `file` is set
// from words[0]. Empty on success, else what was expected.
extern const char* const motion_words_usage;
std::string parse_motion_words(const std::vector<std::string>& words, motion_request& out);

struct figure_motion {
  kvh::scene_motion scene;            // per frame the joint values and the hips' travel
  std::vector<std::string> unmapped;  // source bones that are no humanoid bone
  std::size_t mapped = 0;             // source bones that are humanoid bones
  double scale = 1;                   // figure hip height / source hip height
};

// Reads the motion file (a VRMA by its glb bytes, else BVH text) and the map file (paths as
// given), maps the bones and retargets the motion onto the figure being edited. Empty on
// success, else why not (the line of the BVH or the glTF path of the VRMA at fault, a
// required bone no source bone is); `out` is set only on success.
std::string read_figure_motion(host_session& session, const motion_request& request, figure_motion& out);
