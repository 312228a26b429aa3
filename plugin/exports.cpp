// The module's entry points: what the host asks before and when it creates the window.
#include "kelvo/exports.h"

#include "plugin/identity.h"
#include "kelvo/sdk_ids.h"
#include "plugin/tavrik_window.h"

bool TAVRIK_CALL has_interface(const interface_id_class& iid, kelvo_interface* /*host*/) {
  return is_window_interface(iid);
}

const char* TAVRIK_CALL get_name(int, int, kelvo_interface* host, void* /*reserved*/) {
  return host->gettext("product_name");
}

kv::uuid_class TAVRIK_CALL get_uuid(int, int, int) { return tavrik_uuid; }

bool TAVRIK_CALL is_resident(int, int, int) { return true; }

void TAVRIK_CALL get_info(int32_t* record, kelvo_interface* /*host*/, void* /*reserved*/) {
  // The first two fields belong to the host.
  record[2] = tavrik_major_version;
  record[3] = tavrik_minor_version;
  record[4] = tavrik_micro_version;
  record[5] = tavrik_build_number;
}

int TAVRIK_CALL create_interface(int, int, unknown_interface** out, kelvo_interface* host, void* /*reserved*/) {
  tavrik_window* window = new tavrik_window(*host);
  *out = window;
  return window->AddRef();
}
