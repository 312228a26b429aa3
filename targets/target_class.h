// One morph target: a sparse list of vertex offsets read lazily from a `.target` file, applied
// to the figure by the change of its weight only.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kelvo/host_interfaces.h"

// One record of a target: base-mesh vertex number and offset in scene units.
using target_record = std::pair<int, vec3>;

// Result of reading one line of a `.target` file.
enum class target_line { skip, end, record, no_record };

// Reads one line of a `.target` file. `line` holds `length` characters without the line end.
// On entry `rec` holds the previous record (the fallback values); on return it holds the
// line's record when the result is `record`. `error` is set when a field failed to parse.
// A line of zero characters is `skip`; a line of separators only is `end`. A line whose index
// fails with no previous record to fall back on is `no_record`: nothing says which vertex it is.
target_line parse_target_line(const char* line, size_t length, target_record& rec, bool has_previous, float scale,
                              bool& error);

// The records of a target file's text, appended to `records` (whose last record, when there
// is one, is the fallback of the first line), with offsets times `scale`; true when a field
// failed to parse. Reading stops at a line of separators only.
bool parse_target(std::string_view text, float scale, std::vector<target_record>& records);

// One record as a target file holds it, the line parse_target_line reads back: the vertex
// number and the offset in base-mesh units ("%i %f %f %f" and a line end).
std::string target_record_text(int vertex, const vec3& offset);

class target_class {
 public:
  std::vector<target_record> records;
  bool need_load = true;
  float value = 0;
  std::string name;
  std::string file;  // relative to the targets folder; empty: no file
  // The file could not be opened and that was said: every later attempt (each step of a drag
  // tries again) stays quiet until the target is bound to a file again.
  bool open_failure_reported = false;

  target_class() = default;
  explicit target_class(const char* name_) : name(name_) {}
  explicit target_class(std::string name_) : name(std::move(name_)) {}

  // Binds the target to `file` (relative to the targets folder), forgetting records read from
  // an earlier file. With the preload flag, files of the macro and detail folders are read at
  // once and the result of `load` is returned; otherwise false. True on failure.
  bool regist(const std::string& file);
  // Reads the file if it has not been read; true on failure (reported to the host, a file
  // that cannot be opened once).
  bool load();
  // Reads records from an open stream; true if any field failed to parse.
  bool load(text_stream_interface* stream);
  // Applies the target at weight `v`, moving the figure by the change of weight.
  void morph(float v);
  // Writes the target's settings-file line when its weight is above 0 and it has a file.
  void save_morph(text_stream_interface& stream) const;
  // Forgets records, file and weight; the name stays.
  void clear();

  bool has_records() const { return !records.empty(); }
  // Reads the file if needed and tells whether it was read and gave at least one record.
  bool load_has_records();
  // Full path of the file: the targets folder joined with `file`.
  std::string full_path() const;
};
