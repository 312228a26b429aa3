// Commands whose file side is not written yet: they tell the user so instead of acting.
#include "plugin/tavrik_window.h"

void tavrik_window::save_morph() { host.message("Saving morph settings is not available yet."); }
void tavrik_window::load_morph() { host.message("Loading morph settings is not available yet."); }
void tavrik_window::make_original_target() { host.message("Making a target is not available yet."); }
