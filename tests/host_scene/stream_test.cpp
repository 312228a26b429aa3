// Text streams on real files: line ends stripped on reading, and writes that replace the
// destination only when complete.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "tests/support/scene_fixture.h"

using namespace kvh;
using namespace kvh_test;

namespace {

std::vector<std::string> read_lines(kelvo_interface& host, const fs::path& p, int buffer_size = 256) {
  std::vector<std::string> lines;
  text_stream_interface* s = host.open_text_stream(p.string().c_str(), true);
  if (s == nullptr) return {"<null>"};
  std::vector<char> buffer(static_cast<std::size_t>(buffer_size));
  while (!s->is_end()) {
    std::fill(buffer.begin(), buffer.end(), '#');
    if (!s->read_line(buffer.data(), buffer_size)) break;
    // The line ends at the NUL the stream put after it: the last one before the untouched '#'.
    const auto end = std::find(buffer.rbegin(), buffer.rend(), '\0');
    lines.emplace_back(buffer.data(), static_cast<std::size_t>(buffer.rend() - end - 1));
  }
  s->Release();
  return lines;
}

}  // namespace

TEST(text_stream_reading, line_ends_are_stripped) {
  struct example {
    std::string content;
    std::vector<std::string> lines;
  };
  const example examples[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\n\r\nc\n", {"a", "", "c"}},
      {"x\ry\n", {"x\ry"}},  // a lone CR is part of the line
      {"a\nb\r", {"a", "b"}},  // a last line without a line feed loses its CR too
      {"", {}},
      {"\xEF\xBB\xBFgender 1\n\xEF\xBB\xBF\n", {"gender 1", "\xEF\xBB\xBF"}},  // a byte-order mark only at the start
      {std::string("age 0.\0 9\nb\n", 12), {std::string("age 0.\0 9", 9), "b"}},  // NUL bytes stay in the line
  };
  temp_folder dir;
  headless_host host;
  for (const example& e : examples) {
    write_all(dir / "f.txt", e.content);
    EXPECT_EQ(read_lines(host, dir / "f.txt"), e.lines) << e.content;
  }
}

TEST(text_stream_reading, rewind_long_lines_and_missing_files) {
  temp_folder dir;
  headless_host host;
  write_all(dir / "f.txt", "0123456789\nend\n");
  text_stream_interface* s = host.open_text_stream((dir / "f.txt").string().c_str(), true);
  // A line is never cut: without room for it and its NUL the read fails and the line stays next.
  char small[10];
  EXPECT_FALSE(s->read_line(small, sizeof small));
  EXPECT_FALSE(s->is_end());
  char buffer[32];
  ASSERT_TRUE(s->read_line(buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "0123456789");
  s->rewind();
  ASSERT_TRUE(s->read_line(buffer, sizeof buffer));
  ASSERT_TRUE(s->read_line(buffer, sizeof buffer));
  EXPECT_FALSE(s->read_line(buffer, sizeof buffer));
  EXPECT_TRUE(s->is_end());
  s->rewind();
  ASSERT_TRUE(s->read_line(buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "0123456789");
  s->Release();

  EXPECT_EQ(host.open_text_stream((dir / "none.txt").string().c_str(), true), nullptr);
  EXPECT_EQ(host.open_text_stream(dir.path().string().c_str(), true), nullptr);  // a folder
}

TEST(text_stream_writing, the_file_appears_only_when_the_stream_is_released) {
  temp_folder dir;
  headless_host host;
  const fs::path target = dir / "out.txt";
  write_all(target, "old\n");
  text_stream_interface* s = host.open_text_stream(target.string().c_str(), false);
  ASSERT_NE(s, nullptr);
  s->write("first").write(" line").end_line().write("second").end_line();
  EXPECT_EQ(read_all(target), "old\n");  // not yet
  EXPECT_FALSE(s->failed());
  s->Release();
  EXPECT_EQ(read_all(target), "first line\nsecond\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);  // no temporary left
}

TEST(text_stream_writing, an_interrupted_write_keeps_the_old_file) {
  temp_folder dir;
  headless_host host;
  const fs::path target = dir / "settings.tvk";
  write_all(target, "previous content\n");
  host.fail_writes_after(10);
  text_stream_interface* s = host.open_text_stream(target.string().c_str(), false);
  ASSERT_NE(s, nullptr);
  s->write("0123456789abcdef").end_line();
  EXPECT_TRUE(s->failed());
  s->Release();
  EXPECT_EQ(read_all(target), "previous content\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
  EXPECT_EQ(host.log().back().kind, log_entry::note);  // the host says why the file was not written
}

TEST(text_stream_writing, a_stream_into_a_missing_folder_is_null) {
  temp_folder dir;
  headless_host host;
  EXPECT_EQ(host.open_text_stream((dir / "no" / "such.txt").string().c_str(), false), nullptr);
  EXPECT_TRUE(host.errors().empty());
}
