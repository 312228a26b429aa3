// The plug-in's line reader over the host's text streams: lines come whole however long,
// with the NUL bytes they hold, numbered from 1; the pure readers' lines of a text in memory
// are the same lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/app/headless_host.h"
#include "common/line_reader.h"
#include "common/text_lines.h"
#include "tests/support/test_folder.h"

using namespace std::string_literals;

TEST(LineReader, LinesComeWholeWithTheirNulBytes) {
  struct case_t {
    std::string content;
    std::vector<std::string> lines;
  };
  const std::string long_line(300000, 'x');
  const case_t cases[] = {
      {"a\nbc\r\n\nd", {"a", "bc", "", "d"}},
      {long_line + "\nnext\n", {long_line, "next"}},
      {std::string(255, 'y') + "\n" + std::string(256, 'z') + "\n", {std::string(255, 'y'), std::string(256, 'z')}},
      {"age 0.\0 9\n\0\n"s, {"age 0.\0 9"s, "\0"s}},
      {"\x7f\x7f\nx\x7f\n", {"\x7f\x7f", "x\x7f"}},
      {"\0\x7f\x7f\nz\n"s, {"\0\x7f\x7f"s, "z"}},
      // a line far longer than the one before it, then a short one again
      {"ab\n" + std::string(100, 'c') + "\nd\n" + std::string(1000, 'e') + "\n", {"ab", std::string(100, 'c'), "d", std::string(1000, 'e')}},
      {"\xEF\xBB\xBFgender 1\n", {"gender 1"}},
      // one '\r' and one byte order mark are dropped, a second one stays
      {"a\r\r\nb\r\n\r\n", {"a\r", "b", ""}},
      {"\xEF\xBB\xBF\xEF\xBB\xBFx\n", {"\xEF\xBB\xBFx"}},
  };
  const std::filesystem::path folder = fresh_test_folder("line_reader");
  kvh::headless_host host;
  for (const case_t& c : cases) {
    const std::filesystem::path file = folder / "f.txt";
    std::ofstream(file, std::ios::binary) << c.content;
    text_stream_interface* s = host.open_text_stream(file.string().c_str(), true);
    ASSERT_NE(s, nullptr);
    line_reader reader(*s);
    std::vector<std::string> lines;
    std::string line;
    while (reader.next(line)) {
      lines.push_back(line);
      EXPECT_EQ(reader.number(), static_cast<int>(lines.size()));
    }
    s->Release();
    EXPECT_EQ(lines, c.lines) << c.content.substr(0, 40);

    // The same bytes in memory, and the stream's text read back whole, give the same lines.
    s = host.open_text_stream(file.string().c_str(), true);
    const std::string streamed = read_stream_text(*s);
    s->Release();
    for (const std::string& text : {c.content, streamed}) {
      text_lines in_memory(text);
      std::vector<std::string> split;
      while (in_memory.next(line)) {
        split.push_back(line);
        EXPECT_EQ(in_memory.number(), static_cast<int>(split.size()));
      }
      EXPECT_EQ(split, c.lines) << text.substr(0, 40);
    }
  }
}
