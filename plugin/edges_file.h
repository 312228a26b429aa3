// The edge list file "edges.data" of the data folder: the body mesh's edge numbers the
// host's element-marking tool marks when the figure is built.
#pragma once

#include <cstdint>
#include <vector>

#include <string_view>

class text_stream_interface;

// The edge numbers of the text: one whole, non-negative integer per line; other lines are
// skipped (a file of no edge numbers is no error: nothing is marked).
std::vector<int32_t> parse_edges(std::string_view text);
// The same for the rest of a host stream.
std::vector<int32_t> read_edges(text_stream_interface& stream);
