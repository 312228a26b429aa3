// The six functions the host looks for in a module, with C linkage and the platform's
// standard calling convention for exports: the contract between host and module, so a host
// needs only this folder. Nothing else is exported.
#pragma once

#include <cstdint>

#include "host_interfaces.h"
#include "unknown_interface.h"

#if defined(_WIN32)
// The Windows builds export through a module-definition file (resources/windows/*.def), so
// the 32-bit names come out exactly as "_name@bytes"; dllexport here would export other
// spellings of the same names as well.
#define TAVRIK_EXPORT extern "C"
#define TAVRIK_CALL __stdcall
#else
#define TAVRIK_EXPORT extern "C" __attribute__((visibility("default")))
#define TAVRIK_CALL
#endif

// The host passes interface identifiers in its SDK's form: 16 bytes, or 28 on macOS.
#if defined(__APPLE__)
using interface_id_class = kv::mac_uuid_class;
#else
using interface_id_class = kv::uuid_class;
#endif

TAVRIK_EXPORT bool TAVRIK_CALL has_interface(const interface_id_class& iid, kelvo_interface* host);
TAVRIK_EXPORT const char* TAVRIK_CALL get_name(int, int, kelvo_interface* host, void* reserved);
// The host takes the identifier by value as a plain 16-byte record; the member functions of
// kv::uuid_class do not change that layout.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif
TAVRIK_EXPORT kv::uuid_class TAVRIK_CALL get_uuid(int, int, int);
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
TAVRIK_EXPORT bool TAVRIK_CALL is_resident(int, int, int);
TAVRIK_EXPORT void TAVRIK_CALL get_info(int32_t* record, kelvo_interface* host, void* reserved);
TAVRIK_EXPORT int TAVRIK_CALL create_interface(int, int, unknown_interface** out, kelvo_interface* host,
                                               void* reserved);

// Signatures of the exports, for hosts that look them up by name.
using has_interface_fn = bool(TAVRIK_CALL*)(const interface_id_class&, kelvo_interface*);
using get_name_fn = const char*(TAVRIK_CALL*)(int, int, kelvo_interface*, void*);
using get_uuid_fn = kv::uuid_class(TAVRIK_CALL*)(int, int, int);
using is_resident_fn = bool(TAVRIK_CALL*)(int, int, int);
using get_info_fn = void(TAVRIK_CALL*)(int32_t*, kelvo_interface*, void*);
using create_interface_fn = int(TAVRIK_CALL*)(int, int, unknown_interface**, kelvo_interface*, void*);
