// The platform-independent parts of the file dialog: the Windows filter text built from a
// list of extensions, and the rule that gives a chosen name its extension.
#pragma once

#include <string>

// The filter text of the Windows common dialogs: for each extension e, "e file", a 0 byte,
// "*.e", a 0 byte; then one more 0 byte. The 0 bytes are part of the returned string.
std::string make_filter_text(int count, char const** types);

// The extension of the 1-based filter `index` the user ended with; null when `index` lies
// outside the list (the dialog reported no usable filter).
const char* chosen_extension(int count, char const** types, int index);

// Appends "." and `extension` to `path` unless `extension` occurs anywhere in `path`
// (so "tvk_model" stays as it is). A null or empty extension leaves `path` unchanged.
void apply_extension_rule(std::string& path, const char* extension);
