// The file dialog through which the commands ask the user for a file to read or write.
// One source per platform shows that platform's own dialog; all take and give the same.
#pragma once

#include <string>

// Shows an open dialog (`open` true: an existing file to read) or a save dialog (`open`
// false: a name to write) for the `count` file name extensions in `types` (without the dot,
// plain ASCII, e.g. "tvk"). True when the user confirmed a file: `path` is then its full
// path, with "." and the chosen extension appended when the extension occurs nowhere in it.
// False when the dialog was cancelled or could not be shown: `path` is then empty.
// `path` is only written: the dialog does not start from it. The save dialog does not ask
// about replacing an existing file; the callers ask themselves. `host` shows the dialog where
// the host has a dialog service (the headless host); the Windows dialog needs none.
class kelvo_interface;
bool filepath_dialog(kelvo_interface* host, std::string& path, int count, char const** types, bool open);
