#include "plugin/line_reader.h"

#include <algorithm>

#include "plugin/kelvo/host_interfaces.h"

namespace {
// The host refuses a line that does not fit the buffer and keeps it for the next call; the
// buffer grows up to this size (a line beyond it ends the reading like a failed read).
constexpr std::size_t largest_line = std::size_t(1) << 24;
// Filled into the buffer before each read: the stream writes the line and one NUL after it
// and leaves the rest, so the last byte that is not the filler is the line's end, also when
// the line itself holds NUL bytes.
constexpr char filler = '\x7f';
}  // namespace

bool line_reader::next(std::string& line) {
  for (;;) {
    std::fill(buffer_.begin(), buffer_.end(), filler);
    if (stream_.read_line(buffer_.data(), static_cast<int>(buffer_.size()))) break;
    if (stream_.is_end() || buffer_.size() >= largest_line) return false;
    buffer_.assign(buffer_.size() * 4, filler);
  }
  std::size_t end = buffer_.size();
  while (end > 0 && buffer_[end - 1] == filler) --end;
  // `end - 1` is the NUL the stream put after the line; for a stream that wrote more than
  // that, the line ends at its first NUL.
  const std::size_t length =
      end > 0 && buffer_[end - 1] == '\0' ? end - 1 : static_cast<std::size_t>(std::find(buffer_.begin(), buffer_.end(), '\0') - buffer_.begin());
  line.assign(buffer_.data(), length);
  ++number_;
  return true;
}
