#include "app/session/slider_targets.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <unordered_map>

#include "app/session/panel_rows.h"
#include "host/scene/posing.h"

namespace {

using positions_t = std::unordered_map<const kvh::scene_shape*, std::vector<vec3>>;

// Vertices that a slider end moves by less than this (scene units: 5 micrometres) stay out
// of its target: far below what shows, and it keeps the files small.
constexpr float move_epsilon = 5e-4f;

std::vector<kvh::scene_shape*> meshes_of(kvh::host_scene& scene) {
  std::vector<kvh::scene_shape*> out;
  for (kvh::scene_shape* s : scene.shapes())
    if (s->kind() == kvh::shape_kind::polygon_mesh) out.push_back(s);
  return out;
}

positions_t read_positions(const std::vector<kvh::scene_shape*>& meshes) {
  positions_t out;
  for (kvh::scene_shape* m : meshes) {
    std::vector<vec3>& p = out[m];
    p.reserve(m->vertices().size());
    for (const kvh::mesh_vertex& v : m->vertices()) p.push_back(v.position());
  }
  return out;
}

std::vector<std::string> split_list(const std::string& words) {
  std::vector<std::string> out;
  std::stringstream in(words);
  for (std::string w; std::getline(in, w, ',');)
    if (!w.empty()) out.push_back(w);
  return out;
}

// "Base/nose" chooses "Base/nose/..." and "Base/nose" itself; "macro" the five macro rows.
bool named_by(const panel_slider& s, const std::string& word) {
  if (word == "macro") return s.tab < 0;
  return s.name == word || (s.name.size() > word.size() && s.name.compare(0, word.size(), word) == 0 &&
                            s.name[word.size()] == '/');
}

// The window's controls a walk changes and puts back.
struct panel_state {
  kv::control_handle tabs = nullptr;
  int tab = 0, item = -1;
  bool symmetry = false;
};

class slider_walk {
 public:
  explicit slider_walk(host_session& s) : session_(s), driver_(s.driver()) {}

  std::string run(const slider_choice& choice, std::vector<kvh::morph_target>& targets,
                  const std::function<void(const std::string&)>& progress) {
    kvh::host_scene* scene = session_.host().scene();
    if (scene == nullptr) return "there is no scene to take morph targets from";
    std::vector<row_parts> rows = all_rows(session_);
    if (rows.size() < 5 || !driver_.state(rows[0].slider).active)
      return "there is no figure to take morph targets from (build one with \"click new\")";
    const auto tab_controls = created(driver_, *session_.window(), control_kind::tab);
    if (tab_controls.empty()) return "the window has no tab control";
    saved_.tabs = tab_controls[0];
    saved_.tab = int(driver_.state(saved_.tabs).value);
    saved_.item = int(driver_.state("pop").value);
    saved_.symmetry = driver_.state("sym_mode").value != 0;

    meshes_ = meshes_of(*scene);
    current_ = read_positions(meshes_);
    for (kvh::scene_shape* m : meshes_) normals_[m] = kvh::vertex_normals(*m, current_.at(m));
    std::vector<panel_slider> sliders;
    std::string problem = list_sliders(sliders);
    std::vector<const panel_slider*> chosen;
    if (problem.empty()) problem = choose(choice, sliders, chosen);
    // The usual choice: the macro, Ethnic and Tool rows always, other rows when moved.
    const bool usual = choice.words.empty();
    for (std::size_t k = 0; k < chosen.size() && problem.empty(); ++k) {
      const panel_slider& s = *chosen[k];
      const bool always = s.tab <= 0 || s.name.rfind("Base/Tool/", 0) == 0;
      problem = take(s, usual && !always, targets);
      if (chosen.size() >= 40 && (k + 1) % ((chosen.size() + 9) / 10) == 0)
        progress("morph targets: " + std::to_string(k + 1) + " of " + std::to_string(chosen.size()) + " sliders");
    }
    std::string restored = restore_panel();
    if (problem.empty()) problem = restored;
    if (problem.empty()) problem = check_unchanged();
    return problem;
  }

 private:
  // Shows tab `tab` and popup item `item` (nothing for the macro rows).
  std::string show(int tab, int item) {
    if (tab < 0 || (tab == shown_tab_ && item == shown_item_)) return "";
    if (tab != shown_tab_) {
      if (action_result r = driver_.choose_tab(saved_.tabs, tab); !r.ok()) return r.error;
      shown_tab_ = tab;
      shown_item_ = -1;
    }
    if (item != shown_item_) {
      if (action_result r = driver_.choose_popup("pop", item); !r.ok()) return r.error;
      shown_item_ = item;
    }
    // Symmetry would move the other side's row too: each row's target is its own.
    if (driver_.state("sym_mode").shown && driver_.state("sym_mode").value != 0) {
      if (action_result r = driver_.toggle("sym_mode"); !r.ok()) return r.error;
    }
    return "";
  }

  std::string list_sliders(std::vector<panel_slider>& out) {
    std::vector<row_parts> rows = all_rows(session_);
    for (std::size_t i = 0; i < 5; ++i) {
      const kv::control_record& s = driver_.state(rows[i].slider);
      out.push_back({macro_row_names[i], -1, -1, i, s.minimum, s.maximum, float(s.value)});
    }
    const std::vector<std::string> tab_titles = driver_.state(saved_.tabs).items;
    for (int t = 0; t < int(tab_titles.size()); ++t) {
      if (std::string problem = show(t, -1); !problem.empty()) return problem;
      const std::vector<std::string> items = driver_.state("pop").items;
      for (int k = 0; k < int(items.size()); ++k) {
        if (std::string problem = show(t, k); !problem.empty()) return problem;
        rows = all_rows(session_);
        for (std::size_t i = 5; i < rows.size(); ++i) {
          if (!driver_.state(*rows[i].slider_window).shown) continue;
          const kv::control_record& s = driver_.state(rows[i].slider);
          const std::string title = rows[i].title != nullptr ? driver_.state(rows[i].title).title : "";
          out.push_back({tab_titles[std::size_t(t)] + "/" + items[std::size_t(k)] + "/" + title, t, k, i, s.minimum,
                         s.maximum, float(s.value)});
        }
      }
    }
    return "";
  }

  std::string set_value(const row_parts& row, float value) {
    action_result r = driver_.type_number(row.number, value);
    return r.ok() ? "" : r.error;
  }

  // Sliders the words name; with no words, every slider is a candidate.
  std::string choose(const slider_choice& choice, const std::vector<panel_slider>& sliders,
                     std::vector<const panel_slider*>& chosen) {
    const std::vector<std::string> words = choice.words == "all" ? std::vector<std::string>{} : split_list(choice.words);
    std::vector<bool> used(words.size(), false);
    for (const panel_slider& s : sliders) {
      bool take = words.empty();
      for (std::size_t w = 0; w < words.size(); ++w)
        if (named_by(s, words[w])) take = used[w] = true;
      if (take) chosen.push_back(&s);
    }
    for (std::size_t w = 0; w < words.size(); ++w)
      if (!used[w]) return "no slider is called \"" + words[w] + "\" (names look like gender, Ethnic/<group>/<ethnic>, "
                            "Base/<item>/<title>; \"macro\", a tab or tab/item take all of theirs)";
    return "";
  }

  // The slider's default comes from its "R" button, which moves the figure there. A target
  // is made for each end of the span that differs from the default: two for a default inside
  // the span (":min", ":max"), one otherwise. Then the slider gets its value back. With
  // `only_moved`, a slider at its default is left alone (after its "R" moved nothing).
  std::string take(const panel_slider& s, bool only_moved, std::vector<kvh::morph_target>& targets) {
    if (std::string problem = show(s.tab, s.item); !problem.empty()) return problem;
    const row_parts row = all_rows(session_).at(s.row);
    // Region, micro and additional rows all rest at 0: a row showing 0 is at its default
    // and needs no press of its "R" to tell.
    if (only_moved && s.value == 0.0f) return "";
    if (action_result r = driver_.click(row.buttons[2]); !r.ok()) return r.error;
    const float fallback = float(driver_.state(row.slider).value);
    if (only_moved && fallback == s.value) return "";
    std::vector<std::pair<float, std::string>> ends;
    if (s.minimum < fallback && fallback < s.maximum) {
      ends = {{s.minimum, s.name + ":min"}, {s.maximum, s.name + ":max"}};
    } else {
      ends = {{fallback <= s.minimum ? s.maximum : s.minimum, s.name}};
    }
    for (const auto& [value, name] : ends) {
      if (std::string problem = set_value(row, value); !problem.empty()) return problem;
      kvh::morph_target target;
      target.name = name;
      for (kvh::scene_shape* m : meshes_) {
        std::vector<vec3> moved;
        moved.reserve(m->vertices().size());
        for (const kvh::mesh_vertex& v : m->vertices()) moved.push_back(v.position());
        kvh::mesh_morph d = kvh::mesh_difference(*m, current_.at(m), moved, move_epsilon, &normals_.at(m));
        if (!d.vertices.empty()) target.meshes.emplace(m, std::move(d));
      }
      targets.push_back(std::move(target));
    }
    return set_value(row, s.value);
  }

  // Symmetry first (its checkbox shows only on a tab other than Ethnic with an item chosen),
  // then the tab and item the user had.
  std::string restore_panel() {
    if (shown_tab_ < 0) return "";
    if ((driver_.state("sym_mode").value != 0) != saved_.symmetry) {
      if (!driver_.state("sym_mode").shown) {
        if (std::string problem = show(1, 0); !problem.empty()) return problem;
      }
      if (action_result r = driver_.toggle("sym_mode"); !r.ok()) return r.error;
    }
    if (shown_tab_ != saved_.tab || shown_item_ != saved_.item) {
      if (action_result r = driver_.choose_tab(saved_.tabs, saved_.tab); !r.ok()) return r.error;
      if (saved_.item >= 0) {
        if (action_result r = driver_.choose_popup("pop", saved_.item); !r.ok()) return r.error;
      }
    }
    return "";
  }

  // Every slider went back to its value, so the figure must be where it was.
  std::string check_unchanged() {
    double worst = 0;
    for (kvh::scene_shape* m : meshes_) {
      const std::vector<vec3>& before = current_.at(m);
      for (std::size_t i = 0; i < before.size() && i < m->vertices().size(); ++i)
        worst = std::max(worst, double((m->vertices()[i].position() - before[i]).length()));
    }
    if (worst > 1e-3)
      return "the figure did not come back to its shape after the sliders were set back (a vertex is " +
             std::to_string(worst) + " units off)";
    return "";
  }

  host_session& session_;
  window_driver& driver_;
  panel_state saved_;
  int shown_tab_ = -1, shown_item_ = -1;
  std::vector<kvh::scene_shape*> meshes_;
  positions_t current_, normals_;
};

}  // namespace

std::string slider_choice::check() const {
  if (words == "all" || words.empty()) return "";
  for (const std::string& w : split_list(words))
    if (w == "all") return "\"all\" stands alone";
  return split_list(words).empty() ? "expected slider names separated by commas" : "";
}

std::string take_slider_targets(host_session& session, const slider_choice& choice,
                                std::vector<kvh::morph_target>& targets,
                                const std::function<void(const std::string&)>& progress) {
  targets.clear();
  return slider_walk(session).run(choice, targets, progress);
}
