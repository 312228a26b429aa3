// Replays the UV reader's fuzz corpus: every saved input must run through cleanly.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/app/headless_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
kvh::headless_host& uv_fuzz_host();

namespace {

std::vector<std::string> corpus() {
  std::vector<std::string> inputs;
  for (const auto& entry : std::filesystem::directory_iterator(TAVRIK_FUZZ_CORPUS)) {
    std::ifstream in(entry.path(), std::ios::binary);
    inputs.emplace_back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  return inputs;
}

int run(const std::string& bytes) {
  return LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

TEST(FuzzCorpus, UvReader) {
  size_t inputs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(TAVRIK_FUZZ_CORPUS)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0)
        << entry.path();
    ++inputs;
  }
  EXPECT_GT(inputs, 0u);
}

// A fuzzing run feeds millions of inputs to one harness: the host it keeps must not grow
// with them (its log of message boxes, answers no question took).
TEST(FuzzCorpus, UvReaderHarnessStateStaysBounded) {
  const std::vector<std::string> inputs = corpus();
  ASSERT_FALSE(inputs.empty());
  for (const std::string& bytes : inputs) {
    run(bytes);
    const std::size_t log = uv_fuzz_host().log().size();
    for (int i = 0; i < 20; ++i) ASSERT_EQ(run(bytes), 0);
    EXPECT_EQ(uv_fuzz_host().log().size(), log);
    EXPECT_LE(uv_fuzz_host().pending_answers(), 1u);
  }
}
