/*
 * Routes each target file and each settings-file name to a region of the current category. The
 * side header is skipped (two characters when get_side_header gives a nonzero side), the region
 * key is matched against every region, and only then is a region named by the first word looked up
 * or appended. Slider calls go to the region that current selects and give 0, "" or -1 when there
 * is none. clear shrinks the list back to the region_count regions the constructor made.
 */
#include "targets/top_micro_class.h"

#include "targets/name_match.h"
#include "targets/translate.h"

std::string top_micro_class::region_key(const std::string& name, size_t p) {
  // A start past the end gives an empty key, so substr is never reached with an out-of-range
  // start.
  if (p > name.size()) return std::string();
  size_t end = name.find("-trans", p);
  if (end == std::string::npos) end = name.find("-scale", p);
  if (end == std::string::npos) end = name.find('_', p);
  // For "nose-trans-in" at 0 the key is "nose"; with no "-trans" or "-scale", "neck_x" gives
  // "neck"; with no separator the whole rest is the key.
  return name.substr(p, end == std::string::npos ? std::string::npos : end - p);
}

std::string top_micro_class::first_word(const std::string& name, size_t p) {
  const size_t end = first_word_end(name, p);
  return end == std::string::npos ? std::string() : name.substr(p, end - p);
}

detail_targets_class* top_micro_class::find_region(const std::string& name, size_t p) {
  const std::string key = region_key(name, p);
  for (detail_targets_class& r : regions)
    if (r.name == key) return &r;
  // Files of one unknown region share the region appended for the first of them.
  const std::string word = first_word(name, p);
  // Only the regions appended past region_count are matched by first word, so a constructed region
  // is found only by its exact key.
  for (size_t i = static_cast<size_t>(region_count); i < regions.size(); ++i)
    if (regions[i].name == word) return &regions[i];
  return nullptr;
}

bool top_micro_class::regist(const std::string& file, size_t pos) {
  const int side = get_side_header(file, pos);
  const size_t p = pos + (side != 0 ? 2 : 0);
  if (detail_targets_class* r = find_region(file, p)) return r->regist(file, p, side);
  // No region matched, so a new one is appended under the first word and takes this file.
  regions.emplace_back(first_word(file, p));
  // The region skips its own name and separator, for its first file as for every later one.
  return regions.back().regist(file, p, side);
}

const char* top_micro_class::get_menu(kelvo_interface& host) {
  menu.clear();
  for (const detail_targets_class& r : regions) {
    if (!menu.empty()) menu += '|';
    menu += translate(host, r.name.c_str());
  }
  return menu.c_str();
}

void top_micro_class::reset() {
  for (detail_targets_class& r : regions) r.reset();
}

void top_micro_class::clear() {
  for (detail_targets_class& r : regions) r.clear();
  // Regions appended by the scan are removed; current may now lie past the end, which region()
  // reports as null.
  regions.erase(regions.begin() + region_count, regions.end());
}

detail_targets_class* top_micro_class::region() {
  // A current outside the list selects no region, so callers fall back to their empty answers.
  if (current < 0 || current >= static_cast<int>(regions.size())) return nullptr;
  return &regions[current];
}

int top_micro_class::get_slider_number() {
  detail_targets_class* r = region();
  return r != nullptr ? r->get_size() : 0;
}

bool top_micro_class::is_view_slider(int slider) {
  detail_targets_class* r = region();
  return r != nullptr && r->is_view(slider);
}

const char* top_micro_class::get_slider_title(kelvo_interface& host, int slider) {
  detail_targets_class* r = region();
  return r != nullptr ? r->get_slider_title(host, slider) : "";
}

// The first 18 sliders run from -1 to 1 around 0; every later one runs from 0 to 1.
vec3 top_micro_class::get_slider_span(int slider) { return slider < 18 ? vec3(-1, 0, 1) : vec3(0, 0, 1); }

float top_micro_class::get_slider_value(int slider) {
  detail_targets_class* r = region();
  return r != nullptr ? r->get_slider_value(slider) : 0.0f;
}

void top_micro_class::morph(int slider, float value) {
  if (detail_targets_class* r = region()) r->morph(slider, value);
}

void top_micro_class::morph(const std::string& name, float value) {
  const int side = get_side_header(name, 0);
  const size_t p = side != 0 ? 2 : 0;
  if (detail_targets_class* r = find_region(name, p)) r->morph(name, p, side, value);
}

void top_micro_class::save_morph(text_stream_interface& stream) {
  for (const detail_targets_class& r : regions) r.save_morph(stream);
}

int top_micro_class::get_mirror_slider(int slider) {
  const detail_targets_class* r = region();
  return r != nullptr ? r->mirror_slider(slider) : -1;
}
