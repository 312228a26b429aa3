// The edge list file "edges.data" of the data folder: the body mesh's edge numbers the
// host's element-marking tool marks when the figure is built.
#pragma once

#include <cstdint>
#include <vector>

class text_stream_interface;

// The edge numbers of the stream: one whole, non-negative integer per line; other lines are
// skipped.
std::vector<int32_t> read_edges(text_stream_interface& stream);
