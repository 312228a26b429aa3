// The skin file's text rules: the "<skinfile>" line, block headers "type:name:count" with an
// optional "{", vertex lines "vertex:count:" followed by weight:reference: bindings, and the
// "{" / "}" lines that open child blocks and close a block.
#include "figure/skin_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "neutral/number_text.h"

namespace {

// Blocks nest as deep as the figure's objects, a few dozen levels; a file nesting deeper
// than this is broken and ends the reading instead of exhausting the stack.
constexpr int max_depth = 256;

// A decimal integer field closed by ':' (or by the end of the line); the text after the
// ':' or null when the field does not convert.
const char* read_int_field(const char* p, int& value) {
  const char* end = p;
  while (*end != 0 && *end != ':') ++end;
  if (!parse_int_field(p, end, value)) return nullptr;
  return *end == ':' ? end + 1 : end;
}

}  // namespace

const char* read_skin_weight(const char* text, float& value) {
  const char* p = text;
  while (*p != 0 && std::strchr("0123456789eE-+.", *p) != nullptr) ++p;
  float v = 0;
  value = parse_float_field(text, p, v) ? v : std::nanf("");
  if (*p == ':') ++p;
  return p;
}

const char* read_joint_reference(const char* text, std::string& reference, bool& closed) {
  closed = false;
  const char* start = text;
  if (*text == 0) {
    reference.clear();
    return text;
  }
  const char d = *text++;
  for (;;) {
    const char* end = std::strchr(text, d);
    if (end == nullptr) {  // an unclosed name ends the reference
      reference.assign(start, text + std::strlen(text));
      return text + std::strlen(text);
    }
    text = end + 1;
    if (*text == ':') {
      closed = true;
      reference.assign(start, text);
      return text + 1;
    }
    if (*text == 0) {
      reference.assign(start, text);
      return text;
    }
  }
}

std::vector<std::string> joint_names(const std::string& reference) {
  std::vector<std::string> names;
  if (reference.empty()) return names;
  const char d = reference[0];
  std::size_t from = 1;
  for (std::size_t end = reference.find(d, from); end != std::string::npos; end = reference.find(d, from)) {
    names.push_back(reference.substr(from, end - from));
    from = end + 1;
  }
  return names;
}

bool skin_text_reader::header() {
  std::string first;
  if (read(first) && first == "<skinfile>") return true;
  damaged_at(1);
  return false;
}

int skin_text_reader::block(const std::string* first, skin_block& out, bool& kept) {
  kept = false;
  if (depth_ >= max_depth) {
    damaged_at(line_number());
    return 0;
  }
  ++depth_;
  const int result = block_at_depth(first, out, kept);
  --depth_;
  return result;
}

int skin_text_reader::block_at_depth(const std::string* first, skin_block& out, bool& kept) {
  std::string header;
  if (first == nullptr) {
    if (!read(header)) return 0;  // the end of the file, where a block could begin
  } else {
    header = *first;
  }
  const int header_line = line_number();
  size_t p = 0;
  if (!header.empty() && header[0] == '{') p = 1;
  const size_t c1 = header.find(':', p);
  const size_t c2 = c1 == std::string::npos ? std::string::npos : header.find(':', c1 + 1);
  // The vertex count is written as a number and read truncated; one that does not convert
  // or cannot be a count leaves the rest of the file out of step. The floats from -2^31 up to
  // below 2^31 are the ones that convert to an int; converting any other is undefined.
  float count = 0;
  if (c2 == std::string::npos ||
      !parse_float_field(header.data() + c2 + 1, header.data() + header.size(), count) ||
      !(count >= -2147483648.0f && count < 2147483648.0f)) {
    damaged_at(header_line);
    return 0;
  }
  kept = true;
  out.type = header.substr(p, c1 - p);
  out.name = header.substr(c1 + 1, c2 - c1 - 1);
  out.number = static_cast<int>(count);
  if (!vertex_lines(out.number, out)) {
    damaged_at(line_number() + 1);  // the file ends inside the block's vertex lines
    return 0;
  }
  for (;;) {
    std::string next;
    if (!read(next)) {
      damaged_at(line_number() + 1);  // the block is never closed
      return 0;
    }
    if (!next.empty() && next[0] == '{') {
      // A child that fails does not end its parent: the parent reads on after it.
      skin_block child;
      bool child_kept = false;
      block(&next, child, child_kept);
      if (child_kept) out.children.push_back(std::move(child));
      continue;
    }
    if (!next.empty() && next[0] == '}') return 1;
    damaged_at(line_number());
    return 0;
  }
}

bool skin_text_reader::vertex_lines(int number, skin_block& out) {
  // A line usually binds one to three joints; a damaged count must not reserve gigabytes.
  const std::size_t expected = static_cast<std::size_t>(std::min(std::max(number, 0), 1 << 16));
  out.line_ends.reserve(out.line_ends.size() + expected);
  out.bindings.reserve(out.bindings.size() + expected * 2);
  std::string line, reference;
  for (int i = 0; i < number; ++i) {
    if (!read(line)) return false;
    int vertex = 0, count = 0;
    const char* p = read_int_field(line.c_str(), vertex);
    if (p != nullptr) p = read_int_field(p, count);
    if (p == nullptr) damaged_at(line_number());
    for (int b = 0; p != nullptr && b < count && *p != 0; ++b) {
      float weight = 0;
      p = read_skin_weight(p, weight);
      bool closed = false;
      p = read_joint_reference(p, reference, closed);
      // A weight that does not convert (or overflows its float) drops its binding, like a
      // joint that is not found: it would ruin every posed vertex.
      if (!std::isfinite(weight)) {
        damaged_at(line_number());
        continue;
      }
      if (closed) out.bindings.push_back(skin_binding{weight, reference});
    }
    out.line_ends.push_back(out.bindings.size());
  }
  return true;
}

skin_file parse_skin_file(std::string_view text) {
  skin_text_reader reader(text);
  return read_skin_file(reader);
}

skin_file read_skin_file(text_stream_interface& stream) {
  skin_text_reader reader(stream);
  return read_skin_file(reader);
}

skin_file read_skin_file(skin_text_reader& reader) {
  skin_file file;
  file.has_header = reader.header();
  if (file.has_header) {
    for (;;) {
      skin_block block;
      bool kept = false;
      const int closed = reader.block(nullptr, block, kept);
      if (kept) file.blocks.push_back(std::move(block));
      if (closed != 1) break;
    }
  }
  file.damaged_line = reader.damaged_line();
  return file;
}
