// Process-wide state of the plug-in shell: the host interface, the data folder and its
// flags, the window's smallest size and the symmetry switch.
// This folder is the plug-in's ground floor: it includes only itself and the SDK (kelvo).
#pragma once

#include <string>

#include "kelvo/host_interfaces.h"

extern kelvo_interface* xkelvo;  // host interface of the most recently constructed window

extern std::string file_path;     // the chosen install folder; empty when none
extern std::string targets_path;  // file_path / "data" / "targets"
extern bool path_valid;

extern bool preload_flag;
extern bool nopose_flag;
extern bool usexml_flag;
extern bool view_edges_flag;
extern bool make_head_scale_flag;
extern bool use_ball_joint_flag;
extern bool no_attention_flag;
extern int select_shape_flag;

extern kv::point_class Window_Size;  // smallest client size of the main window
extern bool side_sync;               // symmetry mode of the detail sliders
