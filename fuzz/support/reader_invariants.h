// The invariants the fuzz targets of the target and settings readers check of each reader's
// result, callable on their own: the replay tests assert them input by input and name what
// broke, and the fuzz targets abort with it. Each returns the first broken invariant, or ""
// when all hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

std::string target_reader_invariants(const uint8_t* data, size_t size);
std::string settings_reader_invariants(const uint8_t* data, size_t size);
