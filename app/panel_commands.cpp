// Session commands that work the morph panel: tabs, popup items and slider rows.
#include "app/session_runner.h"

void add_panel_commands(command_table&) {}
