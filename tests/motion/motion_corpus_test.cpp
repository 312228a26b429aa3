// The motion readers' fuzz functions (fuzz/bvh_reader_fuzz.cpp, fuzz/vrma_reader_fuzz.cpp,
// built here without the fuzzing engine under other names) over their corpora and over the
// project's own motion files: each checks the reader's invariants and aborts on a broken one.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

extern "C" int fuzz_bvh_reader(const uint8_t* data, size_t size);
extern "C" int fuzz_vrma_reader(const uint8_t* data, size_t size);

namespace {

std::size_t replay(const std::filesystem::path& folder, const std::string& extension,
                   int (*fuzz)(const uint8_t*, size_t)) {
  std::size_t inputs = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    if (!extension.empty() && e.path().extension() != extension) continue;
    std::ifstream in(e.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::fprintf(stderr, "replaying %s\n", e.path().string().c_str());  // named before a possible abort
    fuzz(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ++inputs;
  }
  return inputs;
}

}  // namespace

TEST(MotionFuzzCorpus, BvhReaderCorpusAndMotionFiles) {
  EXPECT_GE(replay(std::filesystem::path(TAVRIK_SOURCE_DIR) / "fuzz/corpus/bvh_reader", "", fuzz_bvh_reader), 4u);
  EXPECT_EQ(replay(TAVRIK_MOTIONS_DIR, ".bvh", fuzz_bvh_reader), 32u);
}

TEST(MotionFuzzCorpus, VrmaReaderCorpusAndMotionFiles) {
  EXPECT_GE(replay(std::filesystem::path(TAVRIK_SOURCE_DIR) / "fuzz/corpus/vrma_reader", "", fuzz_vrma_reader), 2u);
  EXPECT_EQ(replay(TAVRIK_MOTIONS_DIR, ".vrma", fuzz_vrma_reader), 4u);
}
