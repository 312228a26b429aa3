// A headless host with the built plug-in module loaded, for tests that drive the plug-in
// as the host does. Preferences go to a fresh temporary folder per test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "host/session/host_session.h"

inline std::filesystem::path fresh_temp_folder(const std::string& name) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::filesystem::path p = std::filesystem::temp_directory_path() / "tavrik-tests" /
                            (std::string(info->test_suite_name()) + "." + info->name() + "." + name);
  std::filesystem::remove_all(p);
  std::filesystem::create_directories(p);
  return p;
}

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
