/*
 * Renders three PNG files: the base figure in three views, a strip of strong morphs with front
 * views above side views, and a strip of head close-ups laid out the same way. morphed sums each
 * target's offsets times its weight, by default adding half of each young neutral gender target,
 * and figure_meshes turns the figure plus those offsets into the meshes the renderer draws. Any
 * exception inside write_pictures becomes a false return, with its message in *error when error is
 * given.
 */
#include "pictures.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include "host/export/render.h"
#include "preview.h"
#include "targets.h"

namespace sample {

namespace {

using weighted = std::vector<std::pair<std::string, double>>;

// The figure as the sliders would show it: the default gender mix plus the given targets.
std::vector<v3> morphed(const figure& f, const weighted& targets, bool default_mix = true) {
  // sum accumulates weight times offset for each vertex; one is refilled by each target_offsets
  // call. An unknown target throws, which write_pictures turns into false.
  std::vector<v3> sum(f.verts.size(), {0, 0, 0}), one;
  weighted all = targets;
  if (default_mix) {
    // With the default mix, the old morph, for one, adds 0.5 of each young neutral target on top
    // of 0.5 of each old one.
    all.push_back({"macrodetails/neutral-female-young.target", 0.5});
    all.push_back({"macrodetails/neutral-male-young.target", 0.5});
  }
  for (const auto& t : all) {
    if (!target_offsets(f, t.first, one)) throw std::runtime_error("no such target in the plan: " + t.first);
    for (size_t i = 0; i < sum.size(); ++i) sum[i] += one[i] * t.second;
  }
  return sum;
}

std::string stem_of(const std::string& png) {
  std::string s = png;
  // Only a trailing .png is dropped: out.png gives the stem out, while pic stays pic and gets
  // pic-morphs.png.
  if (s.size() > 4 && s.substr(s.size() - 4) == ".png") s = s.substr(0, s.size() - 4);
  return s;
}

}  // namespace

bool write_pictures(const figure& f, const std::string& png, std::string* error) {
  try {
    render::view_options o;
    o.width = 360;
    o.height = 720;
    o.views = {render::view::front, render::view::side, render::view::three_quarter};
    // The base picture uses the default mix alone, with no extra targets.
    std::vector<v3> base = morphed(f, {});
    if (!render::render_png(figure_meshes(f, &base), o, png, error)) return false;

    // strong morphs, one figure each (front above, side below), all at one scale
    const std::vector<std::pair<const char*, weighted>> morphs = {
        {"female", {{"macrodetails/neutral-female-young.target", 1.0}}},
        {"male", {{"macrodetails/neutral-male-young.target", 1.0}}},
        {"old", {{"macrodetails/neutral-female-old.target", 0.5}, {"macrodetails/neutral-male-old.target", 0.5}}},
        {"child", {{"macrodetails/neutral-female-child.target", 0.5}, {"macrodetails/neutral-male-child.target", 0.5}}},
        {"heavy", {{"macrodetails/universal-female-young-heavy.target", 0.5}, {"macrodetails/universal-male-young-heavy.target", 0.5}}},
        {"muscle", {{"macrodetails/universal-female-young-muscle.target", 0.5}, {"macrodetails/universal-male-young-muscle.target", 0.5}}},
        {"giant", {{"macrodetails/universal-stature-giant.target", 1.0}}},
        {"dwarf", {{"macrodetails/universal-stature-dwarf.target", 1.0}}}};
    std::vector<render::image> tops, bottoms;
    render::view_options m;
    m.width = 270;
    m.height = 480;
    m.centre = {0, 1.0f, 0};
    m.half_height = 1.05f;
    for (const auto& mo : morphs) {
      // The female and male entries skip the default mix, so each shows its own target at full
      // weight without half of the other gender.
      bool mix = std::string(mo.first) != "female" && std::string(mo.first) != "male";
      std::vector<v3> off = morphed(f, mo.second, mix);
      auto meshes = figure_meshes(f, &off);
      m.views = {render::view::front};
      tops.push_back(render::render_image(meshes, m));
      m.views = {render::view::side};
      bottoms.push_back(render::render_image(meshes, m));
    }
    render::image row1 = render::side_by_side(tops, {250, 250, 250}, 4);
    render::image row2 = render::side_by_side(bottoms, {250, 250, 250}, 4);
    // Stacking appends row2's pixels after row1's, which puts the rows one above the other only
    // while both have the same width.
    render::image both;
    both.width = row1.width;
    both.height = row1.height + row2.height;
    both.pixels = row1.pixels;
    both.pixels.insert(both.pixels.end(), row2.pixels.begin(), row2.pixels.end());
    std::string stem = stem_of(png);
    if (!render::write_png(both, stem + "-morphs.png", error)) return false;

    // the head: base, two nose variants, the right ear moved outward, a jaw and a mouth variant
    const std::vector<weighted> faces = {
        {},
        {{"details/neutral-female-young-nose-3.target", 1.0}, {"details/neutral-male-young-nose-3.target", 1.0}},
        {{"details/neutral-female-young-nose-9.target", 1.0}, {"details/neutral-male-young-nose-9.target", 1.0}},
        {{"details/r-ear-trans-out.target", 1.0}},
        {{"details/neutral-female-young-jaw-2.target", 1.0}, {"details/neutral-male-young-jaw-2.target", 1.0}},
        {{"details/neutral-female-young-mouth-5.target", 1.0}, {"details/neutral-male-young-mouth-5.target", 1.0}}};
    render::view_options h;
    h.width = 220;
    h.height = 240;
    h.centre = {0, 1.585f, 0};
    h.half_height = 0.15f;
    std::vector<render::image> heads_front, heads_side;
    for (const auto& fw : faces) {
      weighted half = fw;
      for (auto& e : half) e.second *= 0.5;  // the two gender copies share the weight
      // The ear target has no gender copy, so its weight goes back to 1.0 after the halving.
      if (!fw.empty() && fw[0].first.find("r-ear") != std::string::npos) half[0].second = 1.0;
      std::vector<v3> off = morphed(f, half);
      auto meshes = figure_meshes(f, &off);
      h.views = {render::view::front};
      heads_front.push_back(render::render_image(meshes, h));
      h.views = {render::view::side};
      heads_side.push_back(render::render_image(meshes, h));
    }
    render::image r1 = render::side_by_side(heads_front, {250, 250, 250}, 4);
    render::image r2 = render::side_by_side(heads_side, {250, 250, 250}, 4);
    render::image face_img;
    face_img.width = r1.width;
    face_img.height = r1.height + r2.height;
    face_img.pixels = r1.pixels;
    face_img.pixels.insert(face_img.pixels.end(), r2.pixels.begin(), r2.pixels.end());
    // The face picture's write gives the result; any earlier failure has already returned false.
    return render::write_png(face_img, stem + "-face.png", error);
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
}

}  // namespace sample
