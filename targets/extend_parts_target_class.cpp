/*
 * Builds numbered targets for one shape-variant set and weights them from the current extended
 * parameters. Kind 0 blends two neighbouring numbers along its parameter, kind 2 splits one signed
 * parameter between targets 1 and 2, and kind 1 blends cup sizes from parameter 1 with firmness
 * from parameter 2. fill_weights zeroes the output first, so targets no branch reaches drop to 0.
 */
#include "targets/extend_parts_target_class.h"

#include "common/report.h"
#include "targets/figure_session.h"
#include "targets/parameters.h"

extend_parts_target_class::extend_parts_target_class(const extend_part_parameters& record)
    : parameter(record.parameter), count(record.count), kind(record.kind), name(record.name) {
  if (kind == 1) {
    // Example: count 16 gives 1-firmness0, 1-firmness1, up to 8-firmness1; target 2c - 1 is cup c
    // at firmness 0.
    for (int k = 1; k <= count / 2; ++k) {
      targets.emplace_back(std::to_string(k) + "-firmness0");
      targets.emplace_back(std::to_string(k) + "-firmness1");
    }
  } else {
    for (int k = 1; k <= count; ++k) targets.emplace_back(std::to_string(k));
  }
}

bool extend_parts_target_class::regist(const std::string& file, size_t p) {
  const size_t dot = p <= file.size() ? file.find('.', p) : std::string::npos;
  const std::string key = p <= file.size() ? file.substr(p, dot == std::string::npos ? std::string::npos : dot - p) : "";
  for (target_class& t : targets)
    if (t.name == key) {
      t.regist(file);  // a failed preload was reported there; the file is still placed
      // False marks the file as placed; a key such as "3" from "3.target" must equal a target name
      // exactly.
      return false;
    }
  report(current_session().xkelvo, "can't found str[%s] in[%s] search[%s]", file.c_str(), name.c_str(),
         p <= file.size() ? file.c_str() + p : "");
  return true;
}

std::vector<float> extend_parts_target_class::weights(float w) const {
  std::vector<float> out(targets.size(), 0.0f);
  fill_weights(w, out.data());
  return out;
}

void extend_parts_target_class::fill_weights(float w, float* out) const {
  figure_session& session = current_session();
  const int n = static_cast<int>(targets.size());
  for (int i = 0; i < n; ++i) out[i] = 0;
  // Target number m (1-based) gets `weight`; numbers outside the set get nothing.
  auto give = [&](int m, float weight) {
    if (m >= 1 && m <= n) out[m - 1] = weight;
  };
  const float p = parameter >= 0 && parameter < EXTEND_PARAMETER_COUNT ? session.extend_parameters[parameter] : 0.0f;
  int k;
  float f;
  if (kind == 0) {
    if (split_index(static_cast<float>(count) * p, k, f)) {
      give(k, (1 - f) * w);
      // If split_index gives k 3 and f 0.25, target 3 takes 0.75w and target 4 takes 0.25w; a k +
      // 1 past the set gives nothing.
      give(k + 1, f * w);
    }
  } else if (kind == 2) {
    if (p < 0) {
      // Example: p -0.4 gives target 1 0.4w and target 2 nothing.
      give(1, -p * w);
    } else {
      give(2, p * w);
    }
  } else if (kind == 1) {
    const float s = session.extend_parameters[1];
    const float r = session.extend_parameters[2];
    float size[9] = {};  // size[j]: weight of cup j, 1 to 8
    if (s < 0.5f) {
      if (split_index(4 * s, k, f)) {
        if (k == 1) {
          size[2] = 1 - f;
        } else {
          size[1] = 1 - f;
          size[2] = f;
        }
      }
    } else if (split_index((s - 0.5f) * 12, k, f)) {
      const int j = k + 2;
      if (j == 8) {
        size[8] = 1;
      } else if (j == 2) {
        size[3] = f;
      } else if (j >= 3 && j < 8) {
        size[j] = 1 - f;
        size[j + 1] = f;
      }
    }
    for (int c = 1; c <= 8; ++c) {
      // Example: size[4] 1 and r 0.25 give target 7 (4-firmness0) 0.75w and target 8 0.25w.
      give(2 * c - 1, size[c] * (1 - r) * w);
      give(2 * c, size[c] * r * w);
    }
  }
}

void extend_parts_target_class::morph(float w) {
  constexpr size_t local = 32;  // every set of the table fits; no allocation per slider step
  float buffer[local];
  std::vector<float> heap;
  float* ws = buffer;
  // Sets of more than 32 targets fall back to a heap buffer.
  if (targets.size() > local) {
    heap.resize(targets.size());
    ws = heap.data();
  }
  fill_weights(w, ws);
  for (size_t i = 0; i < targets.size(); ++i) targets[i].morph(ws[i]);
}

bool extend_parts_target_class::load() {
  bool any_ok = false;
  for (target_class& t : targets)
    if (!t.load()) any_ok = true;
  return any_ok;
}

void extend_parts_target_class::clear() {
  for (target_class& t : targets) t.clear();
}
