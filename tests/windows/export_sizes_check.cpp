// Compile-time check of the 32-bit exports: the bytes each export takes from the stack,
// computed from the argument types declared in kelvo/exports.h, equal the number in its
// decorated name in the module-definition file. Built for the 32-bit target only; a
// mismatch stops the build.
#include <type_traits>

#include "kelvo/exports.h"
#include "def_export_bytes.h"  // generated from resources/windows/tavrik.def

namespace {

static_assert(sizeof(void*) == 4, "the decorated names belong to the 32-bit build");

// One argument occupies its size rounded up to 4-byte stack slots; a reference is a pointer.
template <class T>
struct slot_bytes {
  static constexpr int value = static_cast<int>((sizeof(T) + 3) / 4 * 4);
};
template <class T>
struct slot_bytes<T&> {
  static constexpr int value = static_cast<int>(sizeof(void*));
};

// A class result larger than 8 bytes is returned through a hidden pointer argument that the
// callee pops with the others.
template <class R>
constexpr int hidden_result_bytes() {
  if constexpr (std::is_class_v<R>) {
    return sizeof(R) > 8 ? static_cast<int>(sizeof(void*)) : 0;
  } else {
    return 0;
  }
}

template <class R, class... A>
constexpr int stack_bytes(R(TAVRIK_CALL*)(A...)) {
  return hidden_result_bytes<R>() + (0 + ... + slot_bytes<A>::value);
}

static_assert(stack_bytes(has_interface_fn{}) == def_bytes_has_interface, "has_interface");
static_assert(stack_bytes(get_name_fn{}) == def_bytes_get_name, "get_name");
static_assert(stack_bytes(get_uuid_fn{}) == def_bytes_get_uuid, "get_uuid");
static_assert(stack_bytes(is_resident_fn{}) == def_bytes_is_resident, "is_resident");
static_assert(stack_bytes(get_info_fn{}) == def_bytes_get_info, "get_info");
static_assert(stack_bytes(create_interface_fn{}) == def_bytes_create_interface, "create_interface");

// The functions themselves have the declared types.
static_assert(std::is_same_v<decltype(&has_interface), has_interface_fn>);
static_assert(std::is_same_v<decltype(&get_name), get_name_fn>);
static_assert(std::is_same_v<decltype(&get_uuid), get_uuid_fn>);
static_assert(std::is_same_v<decltype(&is_resident), is_resident_fn>);
static_assert(std::is_same_v<decltype(&get_info), get_info_fn>);
static_assert(std::is_same_v<decltype(&create_interface), create_interface_fn>);

}  // namespace
