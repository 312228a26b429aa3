// A crash replay: the corpus of every reader's fuzz target (seeds, inputs the campaigns kept
// and the crashes they found) goes through its fuzz function again. Each fuzz function checks
// its reader's invariants itself and aborts on the first broken one, naming it, which ends
// this program and fails the test; a fuzz function returns nothing worth checking.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#define FUZZ_FUNCTION(name) extern "C" int fuzz_##name(const uint8_t* data, size_t size);
FUZZ_FUNCTION(base_mesh)
FUZZ_FUNCTION(skin_file)
FUZZ_FUNCTION(edges_file)
FUZZ_FUNCTION(control_file)
FUZZ_FUNCTION(surface_file)
FUZZ_FUNCTION(pose_file)
FUZZ_FUNCTION(layout_xml)
FUZZ_FUNCTION(string_table)
FUZZ_FUNCTION(session_language)

namespace {

struct reader {
  const char* corpus;
  int (*fuzz)(const uint8_t*, size_t);
};

class FuzzCorpus : public ::testing::TestWithParam<reader> {};

TEST_P(FuzzCorpus, EveryInputReplaysWithoutACrashOrABrokenInvariant) {
  const reader& r = GetParam();
  size_t inputs = 0;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(TAVRIK_FUZZ_CORPUS) / r.corpus)) {
    std::ifstream in(e.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::fprintf(stderr, "replaying %s\n", e.path().string().c_str());  // named before a possible abort
    r.fuzz(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ++inputs;
  }
  EXPECT_GT(inputs, 0u) << "an empty corpus replays nothing";
}

INSTANTIATE_TEST_SUITE_P(Readers, FuzzCorpus,
                         ::testing::Values(reader{"base_mesh", fuzz_base_mesh}, reader{"skin_file", fuzz_skin_file},
                                           reader{"edges_file", fuzz_edges_file},
                                           reader{"control_file", fuzz_control_file},
                                           reader{"surface_file", fuzz_surface_file},
                                           reader{"pose_file", fuzz_pose_file}, reader{"layout_xml", fuzz_layout_xml},
                                           reader{"string_table", fuzz_string_table},
                                           reader{"session_language", fuzz_session_language}),
                         [](const auto& info) { return std::string(info.param.corpus); });

}  // namespace

// Inputs too large for the campaigns' length limit, made here.
TEST(FuzzLargeInput, SkinFileNestedFarDeeperThanAnyFigure) {
  std::string text = "<skinfile>\npart:Tavrik_part:0\n";
  for (int i = 0; i < 200000; ++i) text += "{part:x:0\n";
  fuzz_skin_file(reinterpret_cast<const uint8_t*>(text.data()), text.size());  // aborts on a broken invariant
}
