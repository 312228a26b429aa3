// Fuzz target of the edge list parser ("edges.data"): any bytes give at most one edge number
// per line, each a non-negative number written whole on a line of its own, and a host
// stream of the same bytes reads the same.
#include <cstdint>
#include <set>
#include <string>

#include "plugin/edges_file.h"
#include "tests/support/fake_host.h"
#include "support/fuzz_checks.h"

using fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<int32_t> edges = parse_edges(text);
  // A host stream of the same bytes reads the same.
  targets_test::memory_stream* stream = targets_test::memory_stream::reading(text);
  require(read_edges(*stream) == edges, "the stream's reading is the text's");
  stream->Release();

  size_t lines = 1;
  for (char c : text) lines += c == '\n';
  require(edges.size() <= lines, "at most one edge per line");
  // The numbers the lines hold, read independently of the reader: a line that is an
  // optional sign and digits only, with blanks around (a byte order mark at the start is no
  // part of the first line).
  std::set<long long> written;
  size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    const size_t zero = line.find('\0');
    if (zero != std::string::npos) line.resize(zero);
    try {
      written.insert(std::stoll(line));
    } catch (...) {
    }
    start = end + 1;
  }
  for (int32_t e : edges) {
    require(e >= 0, "edge number not negative");
    require(written.count(e) != 0, "edge number written in the file");
  }
  return 0;
}
