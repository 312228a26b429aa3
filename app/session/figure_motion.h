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

// A motion read and its bones mapped, not yet on a figure: what the `motion` command keeps.
struct loaded_motion {
  motion::clip clip;
  motion::bone_mapping mapping;
  motion::retarget_options options;
};

// Reads the motion file (a VRMA by its glb bytes, else BVH text) and the map file (paths as
// given) and maps the bones. Empty on success, else why not (the line of the BVH or the glTF
// path of the VRMA at fault, a required bone no source bone is); `out` is set only on success.
std::string read_motion(const motion_request& request, loaded_motion& out);

struct figure_motion {
  kvh::scene_motion scene;            // per frame the joint values and the hips' travel
  std::vector<std::string> unmapped;  // source bones that are no humanoid bone
  std::size_t mapped = 0;             // source bones that are humanoid bones
  double scale = 1;                   // figure hip height / source hip height
};

// Retargets a read motion onto the figure being edited as it is now. Empty on success, else
// why not; `out` is set only on success.
std::string motion_on_figure(host_session& session, const loaded_motion& motion, figure_motion& out);

// Both: reads the motion and retargets it onto the figure being edited.
std::string read_figure_motion(host_session& session, const motion_request& request, figure_motion& out);
