#include "targets/target_class.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "figure/shapes_class.h"
#include "kelvo/ref_ptr.h"
#include "neutral/number_text.h"
#include "common/line_reader.h"
#include "common/text_lines.h"
#include "common/report.h"
#include "targets/figure_session.h"
#include "targets/name_match.h"

namespace {
constexpr char_in_set<blank_chars> is_blank;
}  // namespace

target_line parse_target_line(const char* line, size_t length, target_record& rec, bool has_previous, float scale,
                              bool& error) {
  if (length == 0) return target_line::skip;
  const char* p = line;
  const char* const end = line + length;
  int field = 0;
  bool index_known = has_previous;
  // The fields go into a copy: a line that yields no record must leave the fallback values
  // of the next one untouched.
  target_record read = rec;
  while (field < 4) {
    while (p != end && is_blank(*p)) ++p;
    if (p == end) break;
    if (field == 0) {
      int v;
      if (take_field(p, end, is_blank, v)) {
        read.first = v;
        index_known = true;
      } else {
        error = true;
      }
    } else {
      float f;
      // A value that overflows once scaled is as unusable as one that does not parse.
      if (take_field(p, end, is_blank, f) && std::isfinite(f * scale)) {
        float& c = field == 1 ? read.second.x : field == 2 ? read.second.y : read.second.z;
        c = f * scale;
      } else {
        error = true;
      }
    }
    ++field;
  }
  if (field == 0) return target_line::end;
  if (!index_known) return target_line::no_record;
  rec = read;
  return target_line::record;
}

bool target_class::regist(const std::string& file_) {
  records.clear();
  need_load = true;
  value = 0;
  file = file_;
  open_failure_reported = false;
  if (current_session().preload_flag && (file.compare(0, 5, "macro") == 0 || file.compare(0, 7, "details") == 0))
    return load();
  return false;
}

std::string target_class::full_path() const {
  return (std::filesystem::path(current_session().targets_path) / file).string();
}

bool target_class::load() {
  if (!need_load || file.empty()) return false;
  figure_session& session = current_session();
  const std::string path = full_path();
  const kv::ref_ptr<text_stream_interface> stream(
      session.xkelvo != nullptr ? session.xkelvo->open_text_stream(path.c_str(), true) : nullptr);
  if (!stream) {
    if (!open_failure_reported) report(session.xkelvo, "Can't open target file[%s].", path.c_str());
    open_failure_reported = true;
    return true;
  }
  bool failed;
  try {
    failed = load(stream.get());
  } catch (const std::exception&) {
    failed = true;
    need_load = false;  // what was read stays; reading it again would apply it twice
  }
  if (failed) report(session.xkelvo, "Failed at target file[%s] loading.", path.c_str());
  return failed;
}

namespace {

// The records of every line `lines` gives (a text's lines, or a stream's one at a time: the
// stream is read as it goes, not copied first, since the registry reads thousands of files).
template <typename Lines>
bool read_target_lines(Lines& lines, float scale, std::vector<target_record>& records) {
  records.reserve(records.size() + 400);
  bool error = false;
  target_record rec(0, vec3::black);  // a first record without offsets gets zero components
  bool has_previous = !records.empty();
  if (has_previous) rec = records.back();
  std::string_view line;
  while (lines.next(line)) {
    const target_line kind = parse_target_line(line.data(), line.size(), rec, has_previous, scale, error);
    if (kind == target_line::end) break;
    if (kind != target_line::record) continue;
    records.push_back(rec);
    has_previous = true;
  }
  return error;
}

}  // namespace

bool parse_target(std::string_view text, float scale, std::vector<target_record>& records) {
  text_lines lines(text);
  return read_target_lines(lines, scale, records);
}

bool target_class::load(text_stream_interface* stream) {
  line_reader lines(*stream);
  const bool error = read_target_lines(lines, current_session().base.scale, records);
  need_load = false;
  value = 0;
  return error;
}

void target_class::morph(float v) {
  if (v == value) return;
  load();
  const float old = value;
  shapes_class& base = current_session().base;
  for (const target_record& r : records) base.morph(r.first, r.second * old, r.second * v);
  value = v;
}

void target_class::save_morph(text_stream_interface& stream) const {
  if (!(value > 0) || file.empty()) return;  // a target without a file has nothing to name
  std::string text = file;
  const size_t slash = text.find('/');
  if (slash != std::string::npos) {
    text[slash] = ' ';
    if (slash > 0) text.erase(slash - 1, 1);
  }
  const size_t ext = text.find(".target");
  if (ext != std::string::npos) text.erase(ext);
  stream.write(format_text("%s %f", text.c_str(), value).c_str()).end_line();
}

void target_class::clear() {
  records.clear();
  need_load = true;
  value = 0;
  file.clear();
  open_failure_reported = false;
}

bool target_class::load_has_records() {
  load();
  return !records.empty();
}

std::string target_record_text(int vertex, const vec3& offset) {
  char record[160];
  std::snprintf(record, sizeof record, "%i %f %f %f\n", vertex, static_cast<double>(offset.x),
                static_cast<double>(offset.y), static_cast<double>(offset.z));
  return record;
}
