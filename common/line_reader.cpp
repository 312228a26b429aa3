#include "common/line_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>


#include "kelvo/host_interfaces.h"

namespace {
// The host refuses a line that does not fit the room offered and keeps it for the next call;
// the buffer grows up to this size (a line beyond it ends the reading like a failed read).
constexpr std::size_t largest_line = std::size_t(1) << 24;
// Each read is offered room for the longest of the last few lines and a word more, starting
// from this much: the line's end is then found within a word or two, and a longer line costs
// a refused call for each doubling of the room before it is read.
constexpr std::size_t first_offer = 64;
// The buffer holds this filler wherever the stream has not written: the stream writes the
// line and one NUL after it and leaves the rest, so the last byte that is not the filler is
// the line's end, also when the line itself holds NUL bytes.
constexpr char filler = '\x7f';

// One past the last byte of [0, size) that is not the filler, compared eight bytes at a time.
std::size_t written_end(const char* data, std::size_t size) {
  std::uint64_t fill;
  std::memset(&fill, filler, sizeof fill);
  std::size_t end = size;
  while (end >= sizeof fill) {
    std::uint64_t word;
    std::memcpy(&word, data + end - sizeof fill, sizeof fill);
    if (word != fill) {
#if defined(__GNUC__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
      // The highest byte that differs from the filler is the word's last written byte.
      return end - static_cast<std::size_t>(__builtin_clzll(word ^ fill)) / 8;
#else
      break;
#endif
    }
    end -= sizeof fill;
  }
  while (end > 0 && data[end - 1] == filler) --end;
  return end;
}
}  // namespace

bool line_reader::next(std::string_view& line) {
  if (buffer_.empty()) {
    buffer_.assign(256, filler);
    offered_ = first_offer;
  }
  for (;;) {
    // Only what the last read wrote is put back to the filler: the rest still holds it.
    std::memset(buffer_.data(), filler, written_);
    written_ = offered_;  // until the read is known, all it was offered may have been written
    if (stream_.read_line(buffer_.data(), static_cast<int>(offered_))) break;
    if (stream_.is_end()) return false;
    if (offered_ < buffer_.size()) {
      offered_ = std::min(buffer_.size(), 2 * offered_);
      continue;
    }
    if (buffer_.size() >= largest_line) return false;
    buffer_.assign(buffer_.size() * 4, filler);
    offered_ = buffer_.size();
    written_ = 0;
  }
  const std::size_t end = written_end(buffer_.data(), offered_);
  written_ = end;
  // `end - 1` is the NUL the stream put after the line; for a stream that wrote more than
  // that, the line ends at its first NUL.
  const char* const data = buffer_.data();
  const std::size_t length = end > 0 && data[end - 1] == '\0'
                                 ? end - 1
                                 : static_cast<std::size_t>(std::find(data, data + offered_, '\0') - data);
  line = std::string_view(data, length);
  // Room for this line, its NUL and a word of filler; a longer line's room shrinks a word
  // per line, so that a single long line does not make every later scan long.
  const std::size_t room = ((length + 8) & ~std::size_t(7)) + 8;
  offered_ = std::min(buffer_.size(), std::max(room, offered_ - 8));
  ++number_;
  return true;
}

bool line_reader::next(std::string& line) {
  std::string_view view;
  if (!next(view)) return false;
  line.assign(view.data(), view.size());
  return true;
}

std::string read_stream_text(text_stream_interface& stream) {
  std::string text;
  bool first = true;
  for_each_line(stream, [&](std::string_view line) {
    // text_lines splits the text into these lines again: a first line that begins with a
    // byte order mark gets one more (text_lines drops one), a line that ends with '\r' one
    // more '\r' (it drops one before the line end).
    if (first && line.substr(0, 3) == "\xEF\xBB\xBF") text += "\xEF\xBB\xBF";
    first = false;
    text.append(line.data(), line.size());
    if (!line.empty() && line.back() == '\r') text += '\r';
    text += '\n';
  });
  return text;
}
