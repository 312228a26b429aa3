/*
 * Keeps undo history for the figure the session edits, as a list of steps. Each step is a settings
 * file written by the plug-in's save line into a temp folder of its own, and at_ marks the step
 * that matches the scene. after_action compares the edited figure's key and look checksum with
 * steps_[at_], names what happened, then saves and appends the step or folds it into the current
 * gesture. undo and redo pass through go, which replays the change with load, delete or click
 * lines. Those lines run through quiet, so none of them stays in the host's log.
 */
#include "app/serve/figure_history.h"

#include <cstring>
#include <random>

#include "app/session/scene_figures.h"

namespace fs = std::filesystem;

namespace {

// FNV-1a over the figure's vertices, joint centres and pose: equal looks, equal figures.
std::uint64_t look_of(kvh::host_scene& scene, kvh::scene_shape& top) {
  // Mixes the raw bytes of the vertex positions of every shape owned by `top`, plus each joint's
  // rotation, value and centre; the scene root is skipped.
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const void* data, std::size_t n) {
    const unsigned char* b = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
      h ^= b[i];
      h *= 1099511628211ull;
    }
  };
  for (kvh::scene_shape* shape : scene.shapes()) {
    if (shape == &scene.root() || owning_entry(*shape) != &top) continue;
    for (const auto& v : shape->vertices()) {
      const vec3 p = v.position();
      mix(&p, sizeof p);
    }
    if (shape->is_joint()) {
      const quaternion q = shape->rotation();
      const float value = shape->value();
      const vec3 c = shape->centre();
      mix(&q, sizeof q);
      mix(&value, sizeof value);
      mix(&c, sizeof c);
    }
  }
  return h;
}

// Up to 16 random names in the system temp folder; an empty path means no folder, and save then
// refuses every step that has a figure.
fs::path make_folder() {
  std::random_device random;
  std::error_code ec;
  for (int attempt = 0; attempt < 16; ++attempt) {
    const fs::path p = fs::temp_directory_path(ec) / ("tavrik-history-" + std::to_string(random()));
    if (!ec && fs::create_directory(p, ec)) return p;
  }
  return {};
}

}  // namespace

// most_steps is raised to at least 1, so at least one step back can be kept.
figure_history::figure_history(host_session& session, line_runner run, std::size_t most_steps)
    : session_(session), run_(std::move(run)), most_steps_(most_steps < 1 ? 1 : most_steps), folder_(make_folder()) {}

figure_history::~figure_history() {
  std::error_code ec;
  if (!folder_.empty()) fs::remove_all(folder_, ec);
}

nlohmann::json figure_history::message() const {
  return {{"type", "history"}, {"undo", undo_steps()}, {"redo", redo_steps()}};
}

figure_history::step figure_history::current(step::how_type how) const {
  step s;
  s.how = how;
  kvh::host_scene* scene = session_.host().scene();
  kvh::scene_shape* edited = edited_figure(session_);
  // No scene or no edited figure gives key 0 and look 0, the step for "no figure"; save writes no
  // file for it.
  if (scene == nullptr || edited == nullptr) return s;
  s.key = static_cast<long long>(edited->key());
  s.look = look_of(*scene, *edited);
  return s;
}

std::string figure_history::quiet(const std::string& line) {
  // Cuts the log back to its length before the line, dropping whatever the line added.
  const std::size_t logged = session_.host().log().size();
  const std::string problem = run_(line);
  session_.host().keep_log(logged);
  return problem;
}

std::string figure_history::save(step& s) {
  if (s.key == 0) return "";
  if (folder_.empty()) return "no folder for the history's steps";
  // The counter is never reset while the history lives, so names do not repeat; the third saved
  // step is step-3.tvk.
  s.file = (folder_ / ("step-" + std::to_string(++saved_) + ".tvk")).string();
  return quiet("save \"" + s.file + "\" ok");
}

std::string figure_history::after_action(const std::string& gesture) {
  // The fold needs a non-empty gesture equal to the previous action's. Any other action in between
  // overwrites gesture_ and breaks the chain.
  const bool same_gesture = !gesture.empty() && gesture == gesture_;
  gesture_ = gesture;
  step now = current(step::changed);
  // The first call records the starting state as step 0; if its save fails, steps_ stays empty and
  // the next action tries again.
  if (steps_.empty()) {
    std::string problem = save(now);
    if (problem.empty()) steps_.push_back(std::move(now));
    at_ = 0;
    return problem;
  }
  const step& was = steps_[at_];
  if (now.key == was.key && now.look == was.look) return "";
  // A different non-zero key means a figure was built. Key 0 means no figure is edited: finished
  // if the old root is still in the scene, deleted if not.
  if (now.key != was.key) {
    if (now.key != 0) {
      now.how = step::built;
    } else {
      kvh::host_scene* scene = session_.host().scene();
      now.how = scene != nullptr && scene->find("@" + std::to_string(was.key)) != nullptr ? step::finished : step::deleted;
    }
  }
  std::string problem = save(now);
  if (!problem.empty()) {
    // The change stays; only the way back is lost.
    steps_.clear();
    at_ = 0;
    return "the step could not be kept for undo: " + problem;
  }
  // A new step drops every redo step and its file.
  for (std::size_t i = at_ + 1; i < steps_.size(); ++i) fs::remove(steps_[i].file);
  steps_.resize(at_ + 1);
  // The gesture goes on: its step takes the new state.
  if (same_gesture && at_ > 0 && now.how == step::changed && steps_[at_].how == step::changed) {
    fs::remove(steps_[at_].file);
    steps_[at_] = std::move(now);
    return "";
  }
  steps_.push_back(std::move(now));
  ++at_;
  // steps_ holds the current state plus at most most_steps_ earlier ones. With 200, adding the
  // 202nd entry removes the oldest step and its file, and at_ moves back by one.
  if (steps_.size() > most_steps_ + 1) {
    fs::remove(steps_.front().file);
    steps_.erase(steps_.begin());
    --at_;
  }
  return "";
}

std::string figure_history::undo() {
  gesture_.clear();
  if (at_ == 0) return "nothing to undo";
  // On failure at_ stays, so the history still points at the step it was on.
  std::string problem = go(steps_[at_], steps_[at_ - 1], true);
  if (!problem.empty()) return problem;
  --at_;
  return "";
}

std::string figure_history::redo() {
  gesture_.clear();
  if (redo_steps() == 0) return "nothing to redo";
  std::string problem = go(steps_[at_], steps_[at_ + 1], false);
  if (!problem.empty()) return problem;
  ++at_;
  return "";
}

void figure_history::rekey(long long from, long long to) {
  for (step& s : steps_)
    if (s.key == from) s.key = to;
}

// Deletes a top shape the way the scene list does; the plug-in's notice that its figure's
// parts are going is answered, as the user would.
std::string figure_history::remove(long long key, bool figure_of_window) {
  kvh::headless_host& host = session_.host();
  kvh::host_scene* scene = host.scene();
  if (scene == nullptr || scene->find("@" + std::to_string(key)) == nullptr) return "";
  // The queued yes answers the plug-in's message box only when the window's own figure goes;
  // drop_answers clears any answer left unused.
  if (figure_of_window) host.answer_message_box(true);
  const std::string problem = quiet("delete @" + std::to_string(key));
  host.drop_answers();
  return problem;
}

// Loads a step's settings into the edited figure (or a new one when none is edited), its
// pose from rest: a step without a pose file is the figure at rest.
std::string figure_history::load(step& s) {
  kvh::host_scene* scene = session_.host().scene();
  if (scene == nullptr) return "there is no scene";
  // Joints of the edited figure return to rest first, so the loaded pose starts from rest.
  if (kvh::scene_shape* edited = edited_figure(session_)) {
    for (kvh::scene_shape* shape : scene->shapes())
      if (shape->is_joint() && owning_entry(*shape) == edited) shape->reset_pose();
  }
  const long long before = s.key;
  if (std::string problem = quiet("load \"" + s.file + "\""); !problem.empty()) return problem;
  const step now = current(s.how);
  if (now.key == 0) return "loading the step built no figure";
  // Loading can give the figure a new root key; every step that named the old key is moved to the
  // new one, so later removes and loads find it.
  rekey(before, now.key);
  s.look = now.look;
  return "";
}

std::string figure_history::go(const step& from, step& to, bool back) {
  // The kind of change belongs to the later of the two steps: undo reverses from.how, redo replays
  // to.how.
  const step::how_type how = back ? from.how : to.how;
  std::string problem;
  if (how == step::changed) return load(to);
  if (back) {
    // Undo a figure built: it goes; the figure edited before it comes back from its step.
    // Undo a figure deleted or finished: it comes back from its step (a finished figure's
    // plain parts make room for it).
    if (how == step::built) problem = remove(from.key, true);
    if (problem.empty() && to.key != 0) problem = remove(to.key, false);
    if (problem.empty() && to.key != 0) problem = load(to);
    return problem;
  }
  switch (how) {
    case step::built: {
      // Redo of a build clicks New, moves the steps to the new figure's key, and loads the step
      // only when the fresh figure's look differs.
      if ((problem = quiet("click new")).empty()) {
        const step now = current(step::built);
        rekey(to.key, now.key);
        if (now.look != to.look) problem = load(to);
      }
      return problem;
    }
    // Redo of a delete removes the figure, answering the plug-in's notice as the user would.
    case step::deleted: return remove(from.key, true);
    case step::finished: return quiet("click finish");
    case step::changed: break;
  }
  return problem;
}
