/*
 * Drives a host session through a session_runner with command lines, either drawn at random from a
 * seeded generator or replayed from a list, and checks the session's invariants after each step.
 * run() starts with "show" and "folder", then lets next_action() choose each step among row,
 * panel, scene, file and button actions, falling back to "rows" or "measure" when the chosen
 * control cannot be used. replay() runs the given lines one per step and lets the runner refuse a
 * line without failing. Each line's output is caught in a buffer, and the last five outputs are
 * logged when a check breaks. The window is built in this process and handed to the session, so
 * check_session can read its state directly.
 */
#include "tests/monkey/monkey.h"

#include <cstdio>
#include <deque>
#include <memory>
#include <ostream>
#include <random>
#include <sstream>
#include <vector>

#include "app/session/panel_rows.h"
#include "app/session/session_runner.h"
#include "host/scene/shape.h"
#include "plugin/tavrik_window.h"
#include "tests/monkey/session_checks.h"

namespace fs = std::filesystem;

namespace {

// The counts 8 and 4 are the ranges passed to pick() when a button is drawn, so they must change
// along with the arrays.
const char* const plain_buttons[] = {"new", "alu", "set", "clear", "finish", "reset", "r-l", "l-r"};
const char* const file_buttons[] = {"load", "save", "make-target", "get-path"};

class monkey {
 public:
  // The work folder is made first because the preference folder lies inside it; the session is
  // handed the window with the reference its AddRef returned, and the runner comes last because it
  // needs the session and writes into output_.
  monkey(const monkey_options& o, std::ostream& log) : options_(o), log_(log), random_(o.seed) {
    fs::create_directories(o.work_folder);
    session_options so;
    so.bundle_folder = o.bundle_folder.string();
    so.host.preference_folder = o.work_folder / "preferences";
    session_ = std::make_unique<host_session>(so);
    // The window is built in this process, so its state (busy) can be checked directly.
    window_ = new tavrik_window(session_->host());
    session_->adopt_window(window_, window_->AddRef());
    runner_ = std::make_unique<session_runner>(*session_, runner_options{o.data_folder.string(), o.work_folder.string()},
                                               output_);
  }

  // Lines are numbered from 1 and may be refused by the runner without failing; replay stops at
  // the first broken invariant, and steps_done counts the lines that passed.
  monkey_result replay(const std::vector<std::string>& lines) {
    monkey_result result;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (!step({lines[i]}, result, static_cast<int>(i + 1), true)) return result;
      result.steps_done = static_cast<int>(i + 1);
    }
    return result;
  }

  // Step 0 is the setup pair; random steps then run from 1 to options_.steps.
  monkey_result run() {
    monkey_result result;
    // Every run starts the way a user starts: the window shown, the data folder chosen.
    if (!step({"show", "folder"}, result, 0)) return result;
    for (int i = 1; i <= options_.steps; ++i) {
      if (!step(next_action(), result, i)) return result;
      result.steps_done = i;
    }
    return result;
  }

 private:
  // Runs one action's lines and checks the invariants; false (with the failure) when broken.
  // The invariants are checked once the step's last line ran: a step of two lines scripts
  // an answer first and then asks the question.
  bool step(const std::vector<std::string>& lines, monkey_result& result, int number, bool may_refuse = false) {
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      log_ << "[" << number << "] " << line << std::endl;  // flushed: a crash shows its step
      // Cleared so each line's output is kept on its own in recent_.
      output_.str("");
      const std::string problem = runner_->execute(line);
      recent_.push_back(output_.str());
      // Only the outputs of the last five lines are kept, to be logged when a check breaks.
      if (recent_.size() > 5) recent_.pop_front();
      if (!problem.empty() && may_refuse) log_ << "  refused: " << problem << "\n";
      // A refusal is a failure only when refusals are not allowed; the session is checked only
      // after the step's last line, so for {"dialog cancel", "click load"} the check runs once,
      // after the click.
      std::string broken = !problem.empty() && !may_refuse ? "the runner refused: " + problem
                           : i + 1 == lines.size() ? check_session(*session_, *window_)
                                                   : std::string();
      if (!broken.empty()) {
        result.failing_line = line;
        // The seed leads the message because the same seed gives the generator the same sequence
        // of numbers.
        result.failure = "seed " + std::to_string(options_.seed) + ", step " + std::to_string(number) + " (" + line +
                         "):\n" + broken;
        for (const std::string& out : recent_) log_ << out;
        return false;
      }
      // Counted only for lines that passed; rfind(prefix, 0) tests whether the line starts with
      // the prefix.
      if (line == "click new") ++result.figures_built;
      if (line.rfind("save ", 0) == 0 || line.rfind("make-target ", 0) == 0) ++result.files_written;
    }
    return true;
  }

  // Uniform over 0 to n - 1; every caller makes sure n is at least 1.
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  bool chance(double p) { return std::bernoulli_distribution(p)(random_); }
  // Uniform over [a, b).
  double uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(random_); }

  // Four decimals, so 12.5 becomes "12.5000".
  static std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", v);
    return text;
  }

  // The driver throws for an unknown id, which counts as not usable.
  bool usable(const char* id) {
    try {
      const kv::control_record& r = session_->driver().state(id);
      return r.shown && r.active;
    } catch (const std::exception&) {
      return false;
    }
  }
  // A null handle is not usable, so a row without that part is never acted on.
  bool usable(kv::control_handle c) {
    if (c == nullptr) return false;
    const kv::control_record& r = session_->driver().state(c);
    return r.shown && r.active;
  }

  std::string file_name(const char* stem, const char* extension) {
    return std::string(stem) + std::to_string(pick(3)) + extension;
  }

  // The shown slider rows by their session names, with their parts.
  std::vector<std::pair<std::string, row_parts>> shown_rows() {
    // The first five rows take the macro names and the rest "row:" with their index counted from
    // the sixth row, so row 7 becomes "row:2"; rows without a slider window or with a hidden one
    // are skipped.
    std::vector<std::pair<std::string, row_parts>> out;
    const std::vector<row_parts> rows = all_rows(*session_);
    for (size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].slider_window == nullptr || !session_->driver().state(*rows[i].slider_window).shown) continue;
      out.emplace_back(i < 5 ? macro_row_names[i] : "row:" + std::to_string(i - 5), rows[i]);
    }
    return out;
  }

  // One shown row is drawn, then a drag, a typed value or a step button; when the chosen part
  // cannot be used the action falls back to "rows".
  std::vector<std::string> row_action() {
    const auto rows = shown_rows();
    if (rows.empty()) return {"rows"};
    const auto& [name, row] = rows[static_cast<size_t>(pick(static_cast<int>(rows.size())))];
    window_driver& d = session_->driver();
    const kv::control_record& slider = d.state(row.slider);
    const double lo = slider.minimum, hi = slider.maximum;
    switch (pick(3)) {
      case 0:
        if (usable(row.slider)) return {"drag " + name + " " + number(uniform(lo, hi))};
        break;
      case 1:
        if (row.number != nullptr && usable(row.number) && d.state(row.number).editable) {
          // Users type values past the ends too.
          const double span = hi - lo;
          // For a slider from 0 to 100 the typed value is drawn from -20 to 120.
          return {"type " + name + " " + number(uniform(lo - 0.2 * span, hi + 0.2 * span))};
        }
        break;
      default: {
        const int which = pick(3);
        // Buttons 0, 1 and 2 are stepped as "<", ">" and "R".
        if (usable(row.buttons[which])) return {"step " + name + " " + (which == 0 ? "<" : which == 1 ? ">" : "R")};
      }
    }
    return {"rows"};
  }

  // Half the time a tab of the first tab control is tried; when that is skipped or unusable, a
  // popup entry; with neither, "rows".
  std::vector<std::string> panel_action() {
    window_driver& d = session_->driver();
    if (chance(0.5)) {
      const auto tabs = created(d, *session_->window(), control_kind::tab);
      if (!tabs.empty() && usable(tabs[0])) {
        const size_t n = d.state(tabs[0]).items.size();
        if (n > 0) return {"tab " + std::to_string(pick(static_cast<int>(n)))};
      }
    }
    if (usable("pop")) {
      const size_t n = d.state("pop").items.size();
      if (n > 0) return {"popup " + std::to_string(pick(static_cast<int>(n)))};
    }
    return {"rows"};
  }

  // The scene's root is never offered for deletion, posing or selection.
  std::vector<std::string> scene_action() {
    kvh::host_scene* scene = session_->host().scene();
    std::vector<kvh::scene_shape*> shapes;
    for (kvh::scene_shape* s : scene->shapes())
      if (s != &scene->root()) shapes.push_back(s);
    switch (pick(5)) {
      case 0:
        return {std::string("pending ") + (chance(0.5) ? "on" : "off")};
      case 1:
        return {std::string("edit-mode ") + (chance(0.5) ? "on " : "off ") + std::to_string(pick(4))};
      case 2:
        // Deleting is rare: most of a session works on a whole figure.
        if (!shapes.empty() && chance(0.3)) return {"delete \"" + shapes[static_cast<size_t>(pick(static_cast<int>(shapes.size())))]->name() + "\""};
        return {"measure"};
      case 3: {
        std::vector<kvh::scene_shape*> balls;
        for (kvh::scene_shape* s : shapes)
          if (s->kind() == kvh::shape_kind::ball_joint) balls.push_back(s);
        if (balls.empty()) return {"measure"};
        kvh::scene_shape* j = balls[static_cast<size_t>(pick(static_cast<int>(balls.size())))];
        // Three angles, each drawn from -60 to 60.
        return {"pose \"" + j->name() + "\" " + number(uniform(-60, 60)) + " " + number(uniform(-60, 60)) + " " +
                number(uniform(-60, 60))};
      }
      default: {
        std::vector<kvh::scene_shape*> meshes;
        for (kvh::scene_shape* s : shapes)
          if (s->as_polygon_mesh() != nullptr && !s->vertices().empty()) meshes.push_back(s);
        if (meshes.empty()) return {"measure"};
        kvh::scene_shape* m = meshes[static_cast<size_t>(pick(static_cast<int>(meshes.size())))];
        const int n = static_cast<int>(m->vertices().size());
        // A range from a random first vertex up to 49 past it, cut at the last: with 10 vertices,
        // first 7 and a draw of 5 it selects 7 to 9.
        const int first = pick(n);
        return {"select-vertices \"" + m->name() + "\" " + std::to_string(first) + " " +
                std::to_string(std::min(n - 1, first + pick(50)))};
      }
    }
  }

  // A fifth of the time the cancel answer is scripted before the click; otherwise save and
  // make-target carry their answer on the line, ok seven times in ten.
  std::vector<std::string> file_action() {
    const char* button = file_buttons[pick(4)];
    if (!usable(button)) return {"measure"};
    const std::string id = button;
    if (chance(0.2)) return {"dialog cancel", "click " + id};  // the user cancels the file dialog
    const std::string answer = chance(0.7) ? " ok" : " cancel";
    if (id == "save") return {"save " + file_name("settings", ".tvk") + answer};
    if (id == "make-target") return {"make-target " + file_name("shape", ".target") + answer};
    // Only settings files that earlier saves left behind are loaded, and file_name gives at most
    // three per stem; a tenth of the time, or with none saved, a missing file is asked for.
    if (id == "load") {
      std::vector<std::string> saved;
      for (int i = 0; i < 3; ++i) {
        const std::string f = "settings" + std::to_string(i) + ".tvk";
        if (fs::exists(options_.work_folder / f)) saved.push_back(f);
      }
      if (saved.empty() || chance(0.1)) return {"load missing.tvk"};
      return {"load " + saved[static_cast<size_t>(pick(static_cast<int>(saved.size())))]};
    }
    // The data folder: the sample again, or a folder without a base mesh.
    if (chance(0.8)) return {"folder"};
    return {"folder " + (options_.work_folder / "no-data").string()};
  }

  // Of 100 draws, 0-29 act on rows, 30-44 on the panel, 45-59 on the scene and 60-71 on files;
  // 72-75 toggle sym_mode, 76-77 click finish with a key held, 78-79 run idle, and 80-99 click a
  // plain button.
  std::vector<std::string> next_action() {
    const int kind = pick(100);
    if (kind < 30) return row_action();
    if (kind < 45) return panel_action();
    if (kind < 60) return scene_action();
    if (kind < 72) return file_action();
    // When sym_mode is unusable the draw falls through: 72-75 then try finish and, failing that,
    // idle.
    if (kind < 76 && usable("sym_mode")) return {"toggle sym_mode"};
    if (kind < 78 && usable("finish")) return {"hold 0x804 click finish"};
    if (kind < 80) return {"idle"};
    const char* button = plain_buttons[pick(8)];
    if (usable(button)) return {std::string("click ") + button};
    return {"measure"};
  }

  monkey_options options_;
  std::ostream& log_;
  std::mt19937_64 random_;
  std::ostringstream output_;
  std::deque<std::string> recent_;
  // Declared before runner_, so the runner, which refers to the session, is destroyed first.
  std::unique_ptr<host_session> session_;
  // Passed to check_session after each step.
  tavrik_window* window_ = nullptr;
  std::unique_ptr<session_runner> runner_;
};

}  // namespace

// Each call builds a fresh monkey, so every run and replay starts from a new session.
monkey_result run_monkey(const monkey_options& options, std::ostream& log) { return monkey(options, log).run(); }

monkey_result replay_session(const monkey_options& options, const std::vector<std::string>& lines, std::ostream& log) {
  return monkey(options, log).replay(lines);
}
