// Session commands around files: morph settings, new targets and poses.
#include "app/session_runner.h"

void add_file_commands(command_table&) {}
