// Replays the fuzz corpora through the two fuzz functions, built here without the fuzzing
// engine; a failed invariant inside them aborts the test program.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "plugin/common/globals.h"

extern "C" int fuzz_target_reader(const uint8_t* data, size_t size);
extern "C" int fuzz_settings_reader(const uint8_t* data, size_t size);

namespace {

int replay(const char* corpus, int (*fuzz)(const uint8_t*, size_t)) {
  int count = 0;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(TAVRIK_FUZZ_CORPUS) / corpus)) {
    std::ifstream in(e.path(), std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(fuzz(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0) << e.path();
    ++count;
  }
  return count;
}

}  // namespace

TEST(FuzzCorpus, TargetReader) { EXPECT_GE(replay("target_reader", fuzz_target_reader), 5); }

TEST(FuzzCorpus, SettingsReader) {
  EXPECT_GE(replay("settings_reader", fuzz_settings_reader), 3);
  xkelvo = nullptr;
}
