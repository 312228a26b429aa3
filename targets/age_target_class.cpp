/*
 * Places the files of one age and blends them by muscle and weight. Plain corner files fill the
 * eight targets; other files go to nine layers, the unnamed ninth taking names with no corner
 * word. Both vectors are filled on first need, and morph prefers the eight targets, then the nine
 * layers, and does nothing when neither is filled.
 */
#include "targets/age_target_class.h"

#include "targets/figure_session.h"
#include "targets/name_match.h"
#include "targets/parameters.h"

bool age_target_class::regist(const std::string& file, size_t p) {
  for (size_t i = 0; i < tone_weight.size(); ++i) {
    const char* word = tone_weight[i];
    const size_t after = p + std::strlen(word);
    // A corner word that ends the name is skipped; a '.' right after it marks a plain target, and
    // any other character is a separator before the layer's own part.
    if (!stands_at(file, p, word) || after >= file.size()) continue;
    if (file[after] == '.') {
      if (targets.empty())
        for (const char* n : tone_weight) targets.emplace_back(n);
      return targets[i].regist(file);
    }
    if (lowers.empty()) {
      for (const char* n : tone_weight) lowers.emplace_back(n);
      lowers.emplace_back("");
    }
    return lowers[i].regist(file, after + 1);
  }
  if (lowers.empty()) {
    for (const char* n : tone_weight) lowers.emplace_back(n);
    lowers.emplace_back("");
  }
  return lowers[8].regist(file, p);
}

void age_target_class::tone_weights(float w, float out[8]) {
  figure_session& session = current_session();
  const three_factors m = blend_factors(session.parameters[2]);  // F, A, U
  const three_factors t = blend_factors(session.parameters[3]);  // L, V, H
  // No product of both middle factors is formed here; in morph the ninth layer takes w itself.
  out[0] = m.low * t.low * w;      // flaccid-light
  out[1] = t.low * m.middle * w;   // light
  out[2] = m.high * t.low * w;     // muscle-light
  out[3] = m.low * t.high * w;     // flaccid-heavy
  out[4] = t.high * m.middle * w;  // heavy
  out[5] = m.high * t.high * w;    // muscle-heavy
  out[6] = m.low * t.middle * w;   // flaccid
  out[7] = m.high * t.middle * w;  // muscle
}

void age_target_class::morph(float w) {
  float ws[8];
  tone_weights(w, ws);
  if (targets.size() == 8) {
    for (int i = 0; i < 8; ++i) targets[i].morph(ws[i]);
  } else if (lowers.size() == 9) {
    for (int i = 0; i < 8; ++i) lowers[i].morph(ws[i]);
    lowers[8].morph(w);
  }
}

void age_target_class::reset() {
  for_each_target([](target_class& t) { t.value = 0; });
}

void age_target_class::clear() {
  for (tone_weight_targets_class& layer : lowers) layer.clear();
  for (target_class& t : targets) t.clear();
}
