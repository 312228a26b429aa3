// The registry's side of the morph settings file (.tvk): writing the parameters, the ethnic
// mix and every target in use, and reading them back line by line.
#include <string>
#include <vector>

#include "neutral/number_text.h"
#include "common/line_reader.h"
#include "common/text_lines.h"
#include "targets/figure_session.h"
#include "targets/name_match.h"
#include "targets/parameters.h"
#include "targets/root_targets_class.h"
#include "targets/settings_line.h"

namespace {

// Every value a settings file can set lies within a slider's span, and no span reaches
// beyond this; a value far outside would only blow the figure up.
constexpr float value_limit = 10;

// Blanks, commas, tabs and line ends all separate fields, so "gender 0.5" and "gender,0.5" split
// alike.
bool is_field_separator(char c) { return c == ' ' || c == ',' || c == '\t' || c == '\n' || c == '\r'; }

// Collects the non-empty fields of `line` from `from` on; a run of separators yields no empty
// field, so "detail  x 0.3" gives three fields.
std::vector<std::string> split_fields(const std::string& line, size_t from) {
  std::vector<std::string> fields;
  size_t p = from;
  while (p < line.size()) {
    while (p < line.size() && is_field_separator(line[p])) ++p;
    // Trailing separators end the scan without adding an empty field.
    if (p == line.size()) break;
    size_t q = p;
    while (q < line.size() && !is_field_separator(line[q])) ++q;
    fields.emplace_back(line, p, q - p);
    p = q;
  }
  return fields;
}

// Field `i` as a finite number within the value limit ("-0" reads as 0).
bool read_value(const std::vector<std::string>& fields, size_t i, float& out) {
  if (i >= fields.size()) return false;
  const std::string& f = fields[i];
  float v = 0;
  // The negated range test also rejects NaN, whose comparisons are all false; 12 or -12 fail the
  // limit.
  if (!parse_float_field(f.data(), f.data() + f.size(), v) || !(v >= -value_limit && v <= value_limit)) return false;
  out = without_minus_zero(v);
  return true;
}
}  // namespace

void root_targets_class::write_(text_stream_interface& stream, const char* key, float value) {
  write_setting(stream, key, value);
}

// Writes the header, the four body parameters, the extended parameters, height, the ethnic lines,
// every detail region's targets, and then each category from micro_head to additional_body in
// index order.
void root_targets_class::save_morph(text_stream_interface& stream, std::string& tag) {
  figure_session& session = current_session();
  stream.write("# Written by tavrik alpha 5 plugin in kelvo").end_line();
  stream.write("version 1.0.0").end_line();
  stream.write("tags ").write(tag.c_str()).end_line();
  write_(stream, "gender", session.parameters[0]);
  write_(stream, "age", session.parameters[1]);
  write_(stream, "muscle", session.parameters[2]);
  write_(stream, "weight", session.parameters[3]);
  top_targets_base& details = *categories[detail];
  // The detail category's save_morph writes different lines depending on its selected item, so the
  // user's selection is kept here.
  const int selected = details.get_current();
  details.set_current(0);  // "Tool": the extended parameters
  details.save_morph(stream);
  write_(stream, "height", session.parameters[4]);
  categories[macro]->save_morph(stream);
  details.set_current(1);  // any region: every region's targets
  details.save_morph(stream);
  // Restores the selection, so saving leaves the shown tab unchanged.
  details.set_current(selected);
  for (int c = micro_head; c <= additional_body; ++c) categories[c]->save_morph(stream);
}

// Parses only; nothing reaches the figure until apply_morph runs.
settings_content root_targets_class::read_morph(text_stream_interface& stream) {
  return parse_morph(read_stream_text(stream));
}

// Each non-comment line becomes one entry or counts as bad. A key is tried as a body parameter
// first, then as an extended parameter, and only then as a target line of key, name and value.
settings_content root_targets_class::parse_morph(std::string_view file_text) {
  settings_content content;
  text_lines lines(file_text);
  std::string text;
  while (lines.next(text)) {
    const size_t first = text.find_first_not_of(' ');
    // Only spaces are skipped before the '#' test.
    if (first == std::string::npos || text[first] == '#') continue;
    const std::vector<std::string> fields = split_fields(text, first);
    // A line of tabs or commas only has no fields; it is skipped without counting as bad.
    if (fields.empty()) continue;
    const std::string& key = fields[0];
    if (key == "tags" || key == "version") continue;  // the header lines
    // The index -1 keeps a target line with an unknown key bad through the `e.index >= 0` test
    // below.
    settings_content::entry e{settings_content::target, -1, std::string(), 0};
    bool good = false;
    const int body = get_parameter(key);
    const int extended = body < 0 ? categories[detail]->get_parameter(key) : -1;
    if (body >= 0) {
      e = {settings_content::body_parameter, body, std::string(), 0};
      good = read_value(fields, 1, e.value);
    } else if (extended >= 0) {
      e = {settings_content::extended_parameter, extended, std::string(), 0};
      // An extended index at or past EXTEND_PARAMETER_COUNT is rejected, since apply_morph stores
      // it into extend_parameters.
      good = extended < EXTEND_PARAMETER_COUNT && read_value(fields, 1, e.value);
    } else if (fields.size() >= 3 && read_value(fields, 2, e.value)) {
      e.name = fields[1];
      // "details x 0.4" yields the name "x.target"; a name that already holds ".target" is kept as
      // it is.
      if (e.name.find(".target") == std::string::npos) e.name += ".target";
      if (key == "ethnic") {
        e.index = macro;
      } else if (key == "details" || key == "detail") {
        e.index = detail;
      } else if (key == "microdetails" || key == "microdetail") {
        e.index = micro_head + get_body_position(e.name, 0);
      } else if (key == "additions" || key == "addition") {
        // A body position of 0 selects the head category, any other the body category.
        e.index = get_body_position(e.name, 0) == 0 ? additional_head : additional_body;
      }
      good = e.index >= 0;
    }
    if (good) {
      content.entries.push_back(std::move(e));
    } else if (content.bad_lines++ == 0) {
      content.first_bad_line = lines.number();
    }
  }
  return content;
}

// Entries are applied in file order, so a repeated parameter keeps its last value.
void root_targets_class::apply_morph(const settings_content& content) {
  figure_session& session = current_session();
  for (const settings_content::entry& e : content.entries) {
    switch (e.kind) {
      case settings_content::body_parameter:
        session.parameters[e.index] = e.value;
        break;
      case settings_content::extended_parameter:
        session.extend_parameters[e.index] = e.value;
        break;
      case settings_content::target: categories[e.index]->morph(e.name, e.value); break;
    }
  }
  // Body parameters were only stored above; with parameter 0 the macro category morphs every
  // ethnic group, the neutral set and the universal set from them.
  categories[macro]->morph_by_parameters(0);
  // A negative slider makes the detail category pass it to its extended set, which applies the
  // extended parameters just stored.
  categories[detail]->morph(-1, 0);
}

// Returns the parsed content so the caller can report bad lines after applying the rest.
settings_content root_targets_class::load_morph(text_stream_interface& stream) {
  settings_content content = read_morph(stream);
  apply_morph(content);
  return content;
}
