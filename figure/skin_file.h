// The skin file read into plain values before anything is bound: blocks with their type,
// name, vertex count, vertex lines and child blocks, and where the file was first damaged.
// No host, no scene: names are looked up and weights written by `skin_importer`.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/line_reader.h"
#include "common/text_lines.h"

class text_stream_interface;

// One binding of a vertex line: a weight that converted to a finite float and its joint
// reference as written: a delimiter, then one or more names each closed by it (the first
// looked up from the root, each further one inside the last; see `joint_names`).
struct skin_binding {
  float weight = 0;
  std::string reference;
};

struct skin_block {
  std::string type;  // the type word as written ("polygon", "part", ...)
  std::string name;  // the object's name as written, prefix characters included
  int number = 0;    // the vertex count the header claims
  // The bindings of every vertex line read (at most `number` lines), one after another;
  // line i has those from line_ends[i - 1] (0 for the first) up to line_ends[i]. A line with
  // none (count 0, or nothing readable) keeps its place, since lines apply by position.
  std::vector<skin_binding> bindings;
  std::vector<std::size_t> line_ends;
  std::vector<skin_block> children;  // child blocks with a readable header, in order

  std::size_t line_count() const { return line_ends.size(); }
  std::size_t line_begin(std::size_t i) const { return i == 0 ? 0 : line_ends[i - 1]; }
};

struct skin_file {
  bool has_header = false;         // the first line is "<skinfile>"
  std::vector<skin_block> blocks;  // top-level blocks; the last one may be cut short
  int damaged_line = 0;            // 1-based line where the file was first found damaged; 0 if sound
};

// The weight at `text`: the longest run of 0-9 e E - + . converted whole (NaN when it does
// not convert); the text after it and after its ':' when one follows.
const char* read_skin_weight(const char* text, float& value);
// The joint reference at `text`: a delimiter, then names each closed by it, the last closing
// one followed by ':'. `reference` gets it without that ':'; `closed` is false when it does
// not end that way. Returns the text after the reference (after its ':' when closed).
const char* read_joint_reference(const char* text, std::string& reference, bool& closed);
// The names of a closed reference, in order.
std::vector<std::string> joint_names(const std::string& reference);

// The file's rules over its lines, step by step, for readers that take a block or a run of
// vertex lines at a time; `read_skin_file` reads the whole file with it. The lines come from
// a text in memory or, one at a time as they are asked for, from a host stream.
class skin_text_reader {
 public:
  explicit skin_text_reader(std::string_view text) : text_lines_(std::in_place, text) {}
  explicit skin_text_reader(text_stream_interface& stream) : stream_lines_(std::in_place, stream) {}
  // Reads the first line: true when it is "<skinfile>".
  bool header();
  // Reads one block whose header line is `first` (a child's "{" line already read) or the
  // next line. 1 when the block closed with "}", 0 otherwise. `kept` is false when there was
  // no header or it did not convert: then nothing of the block is in `out`.
  int block(const std::string* first, skin_block& out, bool& kept);
  // Reads `number` vertex lines into the block's bindings and line ends; false when the file
  // ends first (the lines read before stay).
  bool vertex_lines(int number, skin_block& out);
  int damaged_line() const { return damaged_line_; }
  // Marks the file damaged at the line after the last one read (a failure outside the rules).
  void damaged_after_last() { damaged_at(line_number() + 1); }

 private:
  bool read(std::string& line) { return text_lines_ ? text_lines_->next(line) : stream_lines_->next(line); }
  int line_number() const { return text_lines_ ? text_lines_->number() : stream_lines_->number(); }
  void damaged_at(int line) {
    if (damaged_line_ == 0) damaged_line_ = line;
  }
  int block_at_depth(const std::string* first, skin_block& out, bool& kept);
  std::optional<text_lines> text_lines_;
  std::optional<line_reader> stream_lines_;
  int damaged_line_ = 0;
  int depth_ = 0;  // blocks being read
};

// A whole skin file.
skin_file parse_skin_file(std::string_view text);
// The same from the stream's current position.
skin_file read_skin_file(text_stream_interface& stream);
// The same through a reader the caller keeps (to know how far it got when reading failed).
skin_file read_skin_file(skin_text_reader& reader);
