/*
 * The Base tab sends item 0 to the extended-parameter set, whose values live in the session's
 * extend_parameters, and items 1 and up to regions[current - 1]. Each file is offered to the
 * extended set first. Otherwise its side header is skipped and the file goes to the region whose
 * name stands there, or to a new region named by its first word. save_morph with item 0 writes
 * only the extended parameters; with any other item it writes every region's targets.
 */
#include "targets/top_detail_class.h"

#include "common/report.h"
#include "targets/figure_session.h"
#include "targets/name_match.h"
#include "targets/parameters.h"
#include "targets/translate.h"

bool top_detail_class::regist(const std::string& file, size_t pos) {
  figure_session& session = current_session();
  // A false result means the extended set accepted the file.
  if (!extend.regist(file, pos)) return false;
  const int side = get_side_header(file, pos);
  // A side header takes two characters.
  const size_t p = pos + (side != 0 ? 2 : 0);
  for (detail_targets_class& r : regions)
    if (stands_at(file, p, r.name)) return r.regist(file, p, side);
  const size_t sep = first_word_end(file, p);
  if (sep == std::string::npos) {
    report(session.xkelvo, "regist error name[%s] file[%s]", "", file.c_str());
    return true;
  }
  regions.emplace_back(file.substr(p, sep - p));
  report(session.xkelvo, "append org name[%s] file[%s]", regions.back().name.c_str(), file.c_str());
  // The region skips its own name and separator, for its first file as for every later one.
  return regions.back().regist(file, p, side);
}

const char* top_detail_class::get_menu(kelvo_interface& host) {
  menu = translate(host, "Tool");
  for (const detail_targets_class& r : regions) {
    menu += '|';
    menu += translate(host, r.name.c_str());
  }
  return menu.c_str();
}

void top_detail_class::reset() {
  extend.reset();
  for (detail_targets_class& r : regions) r.reset();
}

void top_detail_class::clear() {
  extend.clear();
  for (detail_targets_class& r : regions) r.clear();
  // Regions named at construction are kept but emptied; regions appended during registration are
  // removed.
  regions.erase(regions.begin() + region_count, regions.end());
}

detail_targets_class* top_detail_class::region() {
  // Item 1 selects regions[0].
  if (current < 1 || current > static_cast<int>(regions.size())) return nullptr;
  return &regions[current - 1];
}

int top_detail_class::get_slider_number() {
  if (tool_selected()) return tool_sliders;
  detail_targets_class* r = region();
  return r != nullptr ? r->get_size() : 0;
}

bool top_detail_class::is_view_slider(int slider) {
  if (tool_selected()) return extend.is_view_slider();
  detail_targets_class* r = region();
  return r != nullptr && r->is_view(slider);
}

const char* top_detail_class::get_slider_title(kelvo_interface& host, int slider) {
  if (tool_selected()) return extend.get_slider_title(host, slider);
  detail_targets_class* r = region();
  return r != nullptr ? r->get_slider_title(host, slider) : "";
}

vec3 top_detail_class::get_slider_span(int slider) {
  if (tool_selected()) return extend.get_slider_span(slider);
  // Region sliders below 18 span -1 to 1; later ones span 0 to 1.
  return slider < 18 ? vec3(-1, 0, 1) : vec3(0, 0, 1);
}

float top_detail_class::get_slider_value(int slider) {
  if (tool_selected())
    return slider >= 0 && slider < EXTEND_PARAMETER_COUNT ? current_session().extend_parameters[slider] : 0.0f;
  detail_targets_class* r = region();
  return r != nullptr ? r->get_slider_value(slider) : 0.0f;
}

void top_detail_class::morph_by_parameters(int) { extend.morph_by_parameter(); }

void top_detail_class::morph(int slider, float value) {
  // A negative slider reaches the extended set directly, whatever item is selected; apply_morph
  // uses -1 this way.
  if (slider < 0) {
    extend.morph(slider);
    return;
  }
  if (tool_selected()) {
    // Sliders past the extended parameters are ignored.
    if (slider >= EXTEND_PARAMETER_COUNT) return;
    current_session().extend_parameters[slider] = value;
    extend.morph(slider);
    return;
  }
  if (detail_targets_class* r = region()) r->morph(slider, value);
}

void top_detail_class::morph(const std::string& name, float value) {
  const int side = get_side_header(name, 0);
  const size_t p = side != 0 ? 2 : 0;
  for (detail_targets_class& r : regions)
    if (stands_at(name, p, r.name)) {
      // Only the first region whose name stands after the side header takes the line; a name that
      // matches no region changes nothing.
      r.morph(name, p, side, value);
      return;
    }
}

void top_detail_class::save_morph(text_stream_interface& stream) {
  if (tool_selected()) {
    extend.save_parameter(stream);
    return;
  }
  for (const detail_targets_class& r : regions) r.save_morph(stream);
}

int top_detail_class::get_parameter(const std::string& key) { return extend.get_parameter(key); }

int top_detail_class::get_mirror_slider(int slider) {
  if (tool_selected()) return -1;
  const detail_targets_class* r = region();
  return r != nullptr ? r->mirror_slider(slider) : -1;
}
