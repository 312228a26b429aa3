// A headless host with the built plug-in module loaded, for tests that drive the plug-in
// as the host does. Preferences go to a fresh temporary folder per test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "host/session/host_session.h"
#include "tests/support/test_folder.h"


inline std::unique_ptr<host_session> make_session(const std::filesystem::path& prefs, const std::string& language = "en",
                                                  kv::point_class start = kv::point_class(40, 40)) {
  session_options o;
  o.bundle_folder = TAVRIK_BUNDLE_DIR;
  o.language = language;
  o.host.preference_folder = prefs;
  o.windows.start_position = start;
  auto s = std::make_unique<host_session>(o);
  std::string error;
  EXPECT_TRUE(s->load(error)) << error;
  return s;
}
