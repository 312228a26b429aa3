/*
 * Defines the process-wide plug-in state the header declares: no host interface, no folder, every
 * flag off and shape selection 0 until set.
 */
#include "plugin/common/globals.h"

kelvo_interface* xkelvo = nullptr;

std::string file_path;
std::string targets_path;
bool path_valid = false;

bool preload_flag = false;
bool nopose_flag = false;
bool usexml_flag = false;
bool view_edges_flag = false;
bool make_head_scale_flag = false;
bool use_ball_joint_flag = false;
bool no_attention_flag = false;
int select_shape_flag = 0;

kv::point_class Window_Size(402, 0);
bool side_sync = false;
