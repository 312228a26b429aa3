// The plug-in's main window: the only object the host creates. It owns the target
// registry and the slider panel and runs the user's commands on the figure.
#pragma once

#include "plugin/kelvo/window_interface.h"

class tavrik_window : public window_interface {
 public:
  explicit tavrik_window(kelvo_interface& host);
  ~tavrik_window() override;

  int get_kelvo_version() override { return kelvo_sdk_version; }
  kv::uuid_class get_uuid() override;
  bool is_resizable() override { return true; }
};
