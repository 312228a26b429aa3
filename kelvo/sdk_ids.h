// Identifiers the host's SDK fixes: the window interface (also in the macOS SDK's 28-byte
// form), and the host's own extended-joint window and element-marking tool plug-ins.
#pragma once

#include "kv_types.h"

inline constexpr kv::uuid_class window_iid = kv::make_uuid(0x57494e44);                 // "WIND"
inline constexpr kv::uuid_class elements_preference_uuid = kv::make_uuid(0x454c4d4b);   // "ELMK"
inline constexpr kv::uuid_class extend_joint_window_uuid = kv::make_uuid(0x454a4e54);   // "EJNT"

inline constexpr kv::mac_uuid_class window_iid_mac = kv::mac_form(window_iid);

// Whether an interface identifier names the window interface, in either build's form.
inline bool is_window_interface(const kv::uuid_class& iid) { return iid == window_iid; }
inline bool is_window_interface(const kv::mac_uuid_class& iid) { return iid == window_iid_mac; }
