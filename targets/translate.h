// The host's translation of a user-interface text, copied at once (the host's pointer is
// only good until its next call).
#pragma once

#include <string>

#include "kelvo/host_interfaces.h"

inline std::string translate(kelvo_interface& host, const char* id) {
  const char* t = host.gettext(id);
  return t != nullptr ? std::string(t) : std::string();
}
