// Whole-file writes: temporaries left by a killed writer are swept, a live writer's are
// not; the replaced file keeps its permissions and its symbolic link; a temporary that
// cannot be made is reported with its real reason.
#include <gtest/gtest.h>

#include <cstring>

#include "host/streams/atomic_file.h"
#include "tests/support/scene_fixture.h"

using namespace kvh;
using namespace kvh_test;

namespace {

std::vector<std::string> hidden_files(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string()[0] == '.') names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

TEST(atomic_file, temporaries_of_killed_writers_are_swept_before_writing) {
  temp_folder t;
  write_all(t / "f.txt", "old");
  // Left by writers that were killed: this version's names (a process id that runs no
  // more) and the older serial-only names, enough to use up every serial tried.
  for (int i = 0; i < 150; ++i) write_all(t / (".f.txt.tmp" + std::to_string(i)), "partial");
  write_all(t / ".f.txt.tmp2147483646-7", "partial");
  // Not temporaries of f.txt.
  for (const char* other : {".g.txt.tmp1", ".f.txt.tmpx", ".f.txt.tmp1-2-3", "f.txt.tmp1"}) write_all(t / other, "x");
  EXPECT_EQ(write_file_atomically(t / "f.txt", "new"), "");
  EXPECT_EQ(read_all(t / "f.txt"), "new");
  EXPECT_EQ(hidden_files(t.path()), (std::vector<std::string>{".f.txt.tmp1-2-3", ".f.txt.tmpx", ".g.txt.tmp1"}));
  EXPECT_TRUE(fs::exists(t / "f.txt.tmp1"));
}

TEST(atomic_file, an_open_writer_keeps_its_temporary_while_another_writes) {
  temp_folder t;
  atomic_file first(t / "f.txt");
  ASSERT_TRUE(first.is_open());
  ASSERT_TRUE(first.write("first"));
  EXPECT_EQ(write_file_atomically(t / "f.txt", "second"), "");
  ASSERT_TRUE(first.commit()) << first.error();
  EXPECT_EQ(read_all(t / "f.txt"), "first");
  EXPECT_TRUE(hidden_files(t.path()).empty());
}

#ifndef _WIN32
TEST(atomic_file, replacing_keeps_permissions_and_writes_through_links) {
  temp_folder t;
  write_all(t / "private.txt", "old");
  fs::permissions(t / "private.txt", fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(write_file_atomically(t / "private.txt", "new"), "");
  EXPECT_EQ(fs::status(t / "private.txt").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  // A link (relative, through a second link) to a file in another folder: the link stays,
  // the file it leads to gets the content, and no temporary is left in either folder.
  fs::create_directories(t / "real");
  write_all(t / "real" / "shared.txt", "old");
  fs::create_symlink("real/shared.txt", t / "hop");
  fs::create_symlink("hop", t / "link.txt");
  EXPECT_EQ(write_file_atomically(t / "link.txt", "new"), "");
  EXPECT_TRUE(fs::is_symlink(t / "link.txt"));
  EXPECT_TRUE(fs::is_symlink(t / "hop"));
  EXPECT_EQ(read_all(t / "real" / "shared.txt"), "new");
  EXPECT_TRUE(hidden_files(t.path()).empty());
  EXPECT_TRUE(hidden_files(t / "real").empty());
}
#endif

TEST(atomic_file, a_temporary_that_cannot_be_made_is_reported_with_its_reason) {
  temp_folder t;
  write_all(t / "plain", "a file, not a folder");
  struct case_t {
    fs::path destination;
    int reason;
  };
  const case_t cases[] = {{t / "missing" / "f.txt", ENOENT}, {t / "plain" / "f.txt", ENOTDIR}};
  for (const case_t& c : cases) {
    atomic_file out(c.destination);
    EXPECT_FALSE(out.is_open());
    EXPECT_EQ(out.error(), "cannot create a temporary file beside '" + c.destination.string() + "' (" +
                               std::strerror(c.reason) + ")");
  }
}
