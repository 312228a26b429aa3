// Fuzz target of the morph settings reader: any bytes read as a settings file onto a registry
// holding targets of every category must never crash nor index past a list, every vertex of
// the figure must stay finite, and the figure must be writable as a settings file afterwards.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "figure/shapes_class.h"
#include "support/fake_host.h"
#include "support/target_tree.h"
#include "targets/parameters.h"
#include "targets/root_targets_class.h"

namespace {

// Every target file exists and moves a vertex of its own, so what the settings apply reaches
// the figure.
targets_test::target_tree& tree() {
  static targets_test::target_tree t;
  return t;
}

targets_test::fake_host& host() {
  static targets_test::fake_host h;
  return h;
}

root_targets_class& registry() {
  static root_targets_class* root = [] {
    auto* r = new root_targets_class;
    const char* const files[][2] = {
        {"0", "macrodetails/universal-female-young-nose-3.target"},
        {"0", "macrodetails/universal-male-old-muscle-heavy-cup-8-firmness1.target"},
        {"0", "macrodetails/universal-stature-giant.target"},
        {"0", "macrodetails/neutral-female-child.target"},
        {"0", "macrodetails/europe-asian-female-young.target"},
        {"0", "macrodetails/europe-eurasian-male-young.target"},
        {"0", "macrodetails/xoceanian-male-old-light.target"},
        {"1", "details/nose-scale-vert-incr.target"},
        {"1", "details/l-ear-trans-in.target"},
        {"1", "details/r-ear-trans-out.target"},
        {"1", "details/nose-hump.target"},
        {"1", "details/wing-scale-vert-incr.target"},
        {"1", "details/genitals_male_old.target"},
        {"1", "details/facial-angle1.target"},
        {"1", "details/female-young-light-eye-30.target"},
        {"1", "details/neutral-male-young-head-age-1.target"},
        {"2", "microdetails/head-upper-skull-scale-depth-decr.target"},
        {"2", "microdetails/nose-tip_upturned.target"},
        {"3", "microdetails/belly-trans-forward.target"},
        {"4", "microdetails/r-hand-palm_muscle.target"},
        {"5", "additions/chin-cleft.target"},
        {"6", "additions/Hunch-back.target"},
        {"6", "additions/my_group-t.target"},
    };
    xkelvo = &host();
    for (const auto& f : files) {
      const std::string file = f[1];
      tree().add(file);
      r->categories[f[0][0] - '0']->regist(file, file.find('/') + 1);
    }
    r->reset();
    return r;
  }();
  return *root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  root_targets_class& root = registry();
  xkelvo = &host();
  host().messages.clear();
  targets_path = tree().folder.string();
  targets_test::prepare_figure(64);
  parameters = {0.5f, 0.5f, 0.5f, 0.5f, 0};
  extend_parameters.fill(0);
  neutral_weight = 1;
  root.reset();
  targets_test::memory_stream* in =
      targets_test::memory_stream::reading(std::string(reinterpret_cast<const char*>(data), size));
  root.load_morph(*in);
  in->Release();
  for (int v = 0; v < 64; ++v) {
    const vec3 d = targets_test::displacement(v);
    if (!std::isfinite(d.x) || !std::isfinite(d.y) || !std::isfinite(d.z)) std::abort();
  }
  targets_test::memory_stream* out = targets_test::memory_stream::writing();
  std::string tag = "fuzz";
  root.save_morph(*out, tag);
  out->Release();
  return 0;
}
