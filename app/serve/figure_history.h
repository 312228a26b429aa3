// The studio's undo and redo. After each action that changed the figure being edited (its
// shape, its pose, a figure built, the figure deleted or finished), what the plug-in itself
// saves — its settings file with the surface and pose files beside it — is kept as a step in
// a folder of the history's own; undo and redo bring a step back through the plug-in's own
// Load (and New, delete or Finish where the step built or removed the figure).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host/session/host_session.h"

class figure_history {
 public:
  // Runs one line of the session language; empty on success, else what went wrong.
  using line_runner = std::function<std::string(const std::string& line)>;

  // Steps beyond `most_steps` are forgotten from the oldest.
  figure_history(host_session& session, line_runner run, std::size_t most_steps = 200);
  ~figure_history();  // removes the steps' folder
  figure_history(const figure_history&) = delete;
  figure_history& operator=(const figure_history&) = delete;

  // After an action: keeps a step when the edited figure changed since the current step.
  // Actions with the same non-empty `gesture` one after another (a joint turned by dragging,
  // one action per move) make one step. Empty on success, else why the step could not be
  // kept (the history then starts anew).
  std::string after_action(const std::string& gesture = std::string());
  std::string undo();
  std::string redo();
  std::size_t undo_steps() const { return at_; }
  std::size_t redo_steps() const { return steps_.empty() ? 0 : steps_.size() - 1 - at_; }
  // {"type":"history","undo":n,"redo":m}
  nlohmann::json message() const;

 private:
  struct step {
    enum how_type { changed, built, deleted, finished } how = changed;  // what led to this step
    long long key = 0;       // the edited figure's root part, 0: none
    std::string file;        // its saved settings; empty when none is edited
    std::uint64_t look = 0;  // checksum of the figure's vertices and pose
  };
  step current(step::how_type how) const;
  std::string save(step& s);
  // Brings the scene from step `from` to step `to`, one step apart.
  std::string go(const step& from, step& to, bool back);
  std::string load(step& s);
  std::string remove(long long key, bool figure_of_window);
  void rekey(long long from, long long to);
  std::string quiet(const std::string& line);  // runs a line, its log entries dropped

  host_session& session_;
  line_runner run_;
  std::size_t most_steps_;
  std::filesystem::path folder_;
  std::vector<step> steps_;
  std::size_t at_ = 0;  // steps_[at_] is the scene as it stands
  std::string gesture_;  // the gesture that made the newest step, while no other action came
  long long saved_ = 0;  // files written, for their names
};
