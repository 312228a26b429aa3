/*
 * Default answers for the optional hooks: load reports failure, a slider is visible, untitled and
 * spans 0 to 1 from 0, no parameter or mirror exists, and parameter changes and saving do nothing.
 */
#include "targets/top_targets_base.h"

bool top_targets_base::load(const std::filesystem::path&, const std::string&) { return false; }
void top_targets_base::set_current(int item) { current = item; }
int top_targets_base::get_current() { return current; }
bool top_targets_base::is_view_slider(int) { return true; }
const char* top_targets_base::get_slider_title(kelvo_interface&, int) { return ""; }
vec3 top_targets_base::get_slider_span(int) { return vec3(0, 0, 1); }
void top_targets_base::morph_by_parameters(int) {}
void top_targets_base::save_morph(text_stream_interface&) {}
int top_targets_base::get_parameter(const std::string&) { return -1; }

int top_targets_base::get_mirror_slider(int) { return -1; }
