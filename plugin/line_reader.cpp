#include "plugin/line_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "plugin/kelvo/host_interfaces.h"

namespace {
// The host refuses a line that does not fit the buffer and keeps it for the next call; the
// buffer grows up to this size (a line beyond it ends the reading like a failed read).
constexpr std::size_t largest_line = std::size_t(1) << 24;
// The buffer holds this filler wherever the stream has not written: the stream writes the
// line and one NUL after it and leaves the rest, so the last byte that is not the filler is
// the line's end, also when the line itself holds NUL bytes.
constexpr char filler = '\x7f';

// One past the last byte of [0, size) that is not the filler; compares eight bytes at a
// time, since most of a buffer is filler behind a short line.
std::size_t written_end(const char* data, std::size_t size) {
  std::uint64_t fill;
  std::memset(&fill, filler, sizeof fill);
  std::size_t end = size;
  while (end >= sizeof fill) {
    std::uint64_t word;
    std::memcpy(&word, data + end - sizeof fill, sizeof fill);
    if (word != fill) break;
    end -= sizeof fill;
  }
  while (end > 0 && data[end - 1] == filler) --end;
  return end;
}
}  // namespace

bool line_reader::next(std::string& line) {
  if (buffer_.empty()) buffer_.assign(256, filler);
  for (;;) {
    // Only what the last read wrote is put back to the filler: the rest still holds it.
    std::fill(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(written_), filler);
    written_ = buffer_.size();  // until the read is known, all of it may have been written
    if (stream_.read_line(buffer_.data(), static_cast<int>(buffer_.size()))) break;
    if (stream_.is_end() || buffer_.size() >= largest_line) return false;
    buffer_.assign(buffer_.size() * 4, filler);
    written_ = 0;
  }
  const std::size_t end = written_end(buffer_.data(), buffer_.size());
  written_ = end;
  // `end - 1` is the NUL the stream put after the line; for a stream that wrote more than
  // that, the line ends at its first NUL.
  const std::size_t length =
      end > 0 && buffer_[end - 1] == '\0' ? end - 1 : static_cast<std::size_t>(std::find(buffer_.begin(), buffer_.end(), '\0') - buffer_.begin());
  line.assign(buffer_.data(), length);
  ++number_;
  return true;
}
