// The compiled part of the SDK base layer: reference counting, the identifier rule, the
// placeholder trap, and the text lookup of the host interface.
#include <cstdio>
#include <cstdlib>

#include "plugin_interface.h"
#include "window_service.h"

namespace kv {
void placeholder_called(const char* name) {
  std::fprintf(stderr, "Assertion failed: placeholder slot %s was called\n", name);
  std::fflush(stderr);
  std::abort();
}
}  // namespace kv

uint32_t unknown_interface::QueryInterface(const kv::uuid_class& /*id*/, void** /*out*/) { return no_interface; }

int unknown_interface::AddRef() { return ++ref_count; }

int unknown_interface::Release() {
  if (--ref_count == 0) {
    delete this;
    return 0;
  }
  return ref_count;
}

void plugin_interface::modify_joint_matrix(shape_class* shape, void* matrix, void* context) {
  if (shape == nullptr) return;
  if (part_class* part = shape->as_part()) joint_matrix(part, matrix, context);
}

int plugin_interface::version() {
  try {
    return get_kelvo_version();
  } catch (int v) {
    return v;
  }
}

kv::uuid_class plugin_interface::uuid() {
  if (version() < kelvo_uuid_version) return kv::make_uuid(static_cast<uint32_t>(get_id()));
  return get_uuid();
}

// A host without a window service has no string tables: the id is its own text.
const char* kelvo_interface::gettext(const char* id) {
  window_service_interface* service = get_window_service();
  return service != nullptr ? service->gettext(id) : id;
}

bool kelvo_interface::is_key_down(int key) {
  window_service_interface* service = get_window_service();
  return service != nullptr && service->is_key_down(key);
}
