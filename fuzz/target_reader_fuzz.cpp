// Fuzz target of the `.target` parser: any bytes parsed as a target file give one record per
// line of the file (a line whose index cannot be read and has no record before it to lend
// one gives none, and says so) and finite offsets; a target loading a host stream of the same
// bytes gets the same records and is marked as read at weight 0; each line given to the line
// parser on its own is told apart as empty, end or record.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "figure/shapes_class.h"
#include "neutral/number_text.h"
#include "support/fuzz_checks.h"
#include "support/reader_invariants.h"
#include "targets/target_class.h"
#include "tests/support/fake_host.h"
#include "tests/support/process_session.h"

namespace {

// This binary's figure session.
figure_session& session = process_session();
shapes_class& base = session.base;

const char_in_set<blank_chars> separator;

// The lines a target file's reader takes records from: every line that is not empty, up to
// the first that holds only separators.
size_t record_lines(const std::string& text) {
  size_t count = 0;
  size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;  // a byte order mark is no line's
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    size_t last = end;
    if (last > start && text[last - 1] == '\r') --last;  // the stream drops a line's "\r\n"
    bool blank = true;
    for (size_t i = start; i < last; ++i) blank = blank && separator(text[i]);
    if (last > start && blank) break;
    if (last > start) ++count;
    start = end + 1;
  }
  return count;
}

}  // namespace

std::string target_reader_invariants(const uint8_t* data, size_t size) {
  base.scale = 100;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<target_record> records;
  const bool error = parse_target(text, 100, records);
  for (const target_record& r : records)
    if (!fuzz::finite(r.second)) return "finite offsets";
  const size_t lines = record_lines(text);
  if (records.size() > lines) return "no more records than lines";
  if (records.size() < lines && !error) return "a line without a record is reported";

  targets_test::memory_stream* stream = targets_test::memory_stream::reading(text);
  target_class t;
  const bool streamed_error = t.load(stream);
  stream->Release();
  if (t.need_load || t.value != 0) return "a read target is marked as read, at weight 0";
  if (streamed_error != error || t.records.size() != records.size()) return "the stream's reading is the text's";
  for (size_t i = 0; i < records.size(); ++i)
    if (t.records[i].first != records[i].first || !(t.records[i].second == records[i].second))
      return "the stream's reading is the text's";

  // The whole input as one line, separators and all.
  target_record rec(3, vec3(1, 2, 3));
  bool line_error = false;
  const target_line kind = parse_target_line(text.data(), text.size(), rec, true, 100.0f, line_error);
  bool blank = true;
  for (char c : text) blank = blank && separator(c);
  if ((kind == target_line::skip) != text.empty()) return "only an empty line is skipped";
  if ((kind == target_line::end) != (!text.empty() && blank)) return "a line of separators only, and no other, ends the file";
  if (kind == target_line::no_record) return "a line always has the previous record to fall back on here";
  if (!fuzz::finite(rec.second)) return "a line's offsets are finite";
  return "";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string broken = target_reader_invariants(data, size);
  if (!broken.empty()) fuzz::fail(broken.c_str());
  return 0;
}
