// Replays the fuzz corpora of the target and settings readers (the seeds, every input the
// campaigns kept and every crash they found) and asserts, input by input, the invariants the
// fuzz targets check of each reader's result (support/reader_invariants.h); a failure names
// the input and the invariant it broke.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/support/reader_invariants.h"

namespace {

int replay(const char* corpus, std::string (*invariants)(const uint8_t*, size_t)) {
  int count = 0;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(TAVRIK_FUZZ_CORPUS) / corpus)) {
    std::ifstream in(e.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(invariants(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), "") << e.path();
    ++count;
  }
  return count;
}

}  // namespace

TEST(FuzzCorpus, TargetReader) { EXPECT_GE(replay("target_reader", target_reader_invariants), 5); }

TEST(FuzzCorpus, SettingsReader) { EXPECT_GE(replay("settings_reader", settings_reader_invariants), 3); }
