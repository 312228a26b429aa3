// Small helpers shared by the readers of the resource documents: reading a file into a
// parse buffer and turning a parser failure into a message with a line number.
#pragma once

#include <string>
#include <vector>

namespace kelvo_window {

// The whole file, or throws std::runtime_error("cannot read <path>").
std::string read_file(const std::string& path);

// A zero-terminated, writable copy of `text`, as the in-place XML parser needs it.
std::vector<char> parse_buffer(const std::string& text);

// 1-based line of `where` inside `buffer` (the start when `where` is null or outside).
int line_of(const std::vector<char>& buffer, const char* where);

}  // namespace kelvo_window
