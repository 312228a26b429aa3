// A temporary folder of its own for the running test. ctest runs the cases of one program
// in parallel processes, so a folder shared between cases would let them overwrite each
// other's files. The folders live in the build folder, so two builds (another checkout, the
// sanitizer build) running the same tests at once do not share them either.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

inline std::filesystem::path test_folders_root() {
#ifdef TAVRIK_BINARY_DIR
  return std::filesystem::path(TAVRIK_BINARY_DIR) / "test-folders";
#else
  return std::filesystem::temp_directory_path() / "tavrik-tests";
#endif
}

inline std::filesystem::path fresh_test_folder(const std::string& name) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::filesystem::path p = test_folders_root();
  p /= info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() + "." + name : name;
  std::filesystem::remove_all(p);
  std::filesystem::create_directories(p);
  return p;
}
