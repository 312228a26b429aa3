#include "plugin/tavrik_window.h"

#include "plugin/globals.h"
#include "plugin/identity.h"

tavrik_window::tavrik_window(kelvo_interface& host_) : window_interface(host_) { xkelvo = &host_; }

tavrik_window::~tavrik_window() = default;

kv::uuid_class tavrik_window::get_uuid() { return tavrik_uuid; }
