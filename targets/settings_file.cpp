// The registry's side of the morph settings file (.tvk): writing the parameters, the ethnic
// mix and every target in use, and reading them back line by line.
#include <cstring>
#include <string>
#include <vector>

#include "targets/name_match.h"
#include "targets/number_text.h"
#include "targets/parameters.h"
#include "targets/root_targets_class.h"
#include "targets/settings_line.h"

namespace {
constexpr int line_buffer_size = 4096;

bool is_field_separator(char c) { return c == ' ' || c == ',' || c == '\t' || c == '\n' || c == '\r'; }

std::vector<std::string> split_fields(const char* line) {
  std::vector<std::string> fields;
  const char* p = line;
  while (*p != '\0') {
    while (*p != '\0' && is_field_separator(*p)) ++p;
    if (*p == '\0') break;
    const char* q = p;
    while (*q != '\0' && !is_field_separator(*q)) ++q;
    fields.emplace_back(p, q);
    p = q;
  }
  return fields;
}

bool read_float(const std::vector<std::string>& fields, size_t i, float& out) {
  if (i >= fields.size()) return false;
  const std::string& f = fields[i];
  return parse_float_field(f.data(), f.data() + f.size(), out);
}
}  // namespace

void root_targets_class::write_(text_stream_interface& stream, const char* key, float value) {
  write_setting(stream, key, value);
}

void root_targets_class::save_morph(text_stream_interface& stream, std::string& tag) {
  stream.write("# Written by tavrik alpha 5 plugin in kelvo").end_line();
  stream.write("version 1.0.0").end_line();
  stream.write("tags ").write(tag.c_str()).end_line();
  write_(stream, "gender", parameters[0]);
  write_(stream, "age", parameters[1]);
  write_(stream, "muscle", parameters[2]);
  write_(stream, "weight", parameters[3]);
  top_targets_base& details = *categories[detail];
  const int selected = details.get_current();
  details.set_current(0);  // "Tool": the extended parameters
  details.save_morph(stream);
  write_(stream, "height", parameters[4]);
  categories[macro]->save_morph(stream);
  details.set_current(1);  // any region: every region's targets
  details.save_morph(stream);
  details.set_current(selected);
  for (int c = micro_head; c <= additional_body; ++c) categories[c]->save_morph(stream);
}

void root_targets_class::load_morph(text_stream_interface& stream) {
  char buffer[line_buffer_size];
  while (!stream.is_end()) {
    buffer[0] = '\0';
    if (!stream.read_line(buffer, line_buffer_size)) break;
    buffer[line_buffer_size - 1] = '\0';
    const char* line = buffer;
    while (*line == ' ') ++line;
    if (*line == '\0' || *line == '#') continue;
    const std::vector<std::string> fields = split_fields(line);
    if (fields.empty()) continue;
    const std::string& key = fields[0];
    if (key == "tags") continue;
    float v;
    const int body = get_parameter(key);
    if (body >= 0) {
      if (read_float(fields, 1, v)) parameters[body] = v;
      continue;
    }
    const int extended = categories[detail]->get_parameter(key);
    if (extended >= 0) {
      if (extended < EXTEND_PARAMETER_COUNT && read_float(fields, 1, v)) extend_parameters[extended] = v;
      continue;
    }
    if (fields.size() < 3 || !read_float(fields, 2, v)) continue;
    std::string name = fields[1];
    if (name.find(".target") == std::string::npos) name += ".target";
    int category;
    if (key == "ethnic") {
      category = macro;
    } else if (key == "details" || key == "detail") {
      category = detail;
    } else if (key == "microdetails" || key == "microdetail") {
      category = micro_head + get_body_position(name, 0);
    } else if (key == "additions" || key == "addition") {
      category = get_body_position(name, 0) == 0 ? additional_head : additional_body;
    } else {
      continue;
    }
    categories[category]->morph(name, v);
  }
  categories[macro]->morph_by_parameters(0);
  categories[detail]->morph(-1, 0);
}
