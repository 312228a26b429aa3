// The plug-in's own identity: its identifier (also the key of its stored preference) and
// the version numbers it reports to the host.
#pragma once

#include "kelvo/kv_types.h"

inline constexpr kv::uuid_class tavrik_uuid = kv::make_uuid(0x54564b35);  // "TVK5"

inline constexpr int tavrik_major_version = 10;
inline constexpr int tavrik_minor_version = 5;
inline constexpr int tavrik_micro_version = 1;
inline constexpr int tavrik_build_number = 22;
