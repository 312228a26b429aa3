// Saves killed midway: a child process of the test, holding the figure, saves the settings
// (with surfaces and pose), writes a target file and exports the scene, and is killed with
// SIGKILL after N bytes, before the Nth step of the save set, or after a time. Every file
// then holds its old or its new content whole; once the next load has looked at the
// settings file, its set is all old or all new; and the next save leaves no temporary.
#ifndef _WIN32

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <thread>

#include "host/streams/atomic_file.h"
#include "sidefiles/save_set.h"
#include "targets/parameters.h"
#include "tests/support/hosted_figure.h"

using namespace sidefiles_test;

namespace {

using files = std::map<std::string, std::string>;  // visible file name -> content

// The actions of one save round, as the user gives them.
const char* const round_lines[] = {"save man.tvk ok", "make-target man.target ok", "export glb man.glb",
                                   "export obj man.obj"};

bool in_settings_set(const std::string& name) {
  return name == "man.tvk" || name.rfind("man_", 0) == 0 || name == "man.klvmtn" || name == "man.xmlklvmtn";
}

class SaveKill : public ::testing::Test {
 protected:
  void SetUp() override {
    data = fresh_test_folder("data");
    small_data::write(data);
    work = fresh_test_folder("work");
    s = std::make_unique<hosted_figure>(data, work);
    s->run("click new");
    // The old files: one shape and pose, the plain pose file.
    s->type_row("Gender:female", 0.75);
    s->run("pose head 10 0 0");
    save_round();
    old_files = snapshot();
    // The new ones: another shape and pose, the XML pose file (the plain one is removed).
    s->type_row("Gender:female", 0.25);
    s->run("pose head 0 30 0");
    s->run("pose l-knee -20");
    s->figure().usexml_flag = true;
  }
  void TearDown() override {
    s.reset();
    kvh::atomic_file::written_hook() = nullptr;
    save_set::step_hook() = nullptr;
  }

  void save_round() {
    for (const char* line : round_lines) s->run(line);
  }
  files snapshot() const {
    files out;
    for (const auto& e : fs::directory_iterator(work))
      if (e.is_regular_file() && e.path().filename().string()[0] != '.')
        out[e.path().filename().string()] = read_file(e.path());
    return out;
  }
  std::vector<std::string> hidden() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(work))
      if (e.path().filename().string()[0] == '.') out.push_back(e.path().filename().string());
    return out;
  }
  void put_back(const files& f) {
    for (const auto& e : fs::directory_iterator(work))
      if (e.is_regular_file()) fs::remove(e.path());
    for (const auto& [name, content] : f) write_file(work / name, content);
  }
  // Runs a save round in a child process, which `arm` prepares to be killed; the parent
  // kills it after `delay` when that is not zero. True when the child was killed.
  bool killed_round(const std::function<void()>& arm, std::chrono::microseconds delay = {}) {
    const pid_t child = fork();
    if (child == 0) {
      arm();
      save_round();
      _exit(0);
    }
    if (delay.count() > 0) {
      std::this_thread::sleep_for(delay);
      kill(child, SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }
  // What every kill must leave, then the next load and save.
  void check_after_kill(const std::string& point) {
    const files now = snapshot();
    for (const files* f : {&old_files, &new_files})
      for (const auto& entry : *f) {
        const std::string& name = entry.first;
        const auto at = [&](const files& in) { return in.count(name) ? in.at(name) : std::string("<none>"); };
        const std::string got = at(now);
        EXPECT_TRUE(got == at(old_files) || got == at(new_files)) << point << ": " << name << " is partial";
      }
    // The next load finishes or undoes the cut save: the settings file and its side files
    // are then all old or all new.
    save_set::recover(s->host(), (work / "man.tvk").string());
    const files recovered = snapshot();
    bool all_old = true, all_new = true;
    for (const files* f : {&old_files, &new_files})
      for (const auto& entry : *f) {
        if (!in_settings_set(entry.first)) continue;
        const auto at = [&](const files& in) { return in.count(entry.first) ? in.at(entry.first) : std::string("<none>"); };
        all_old = all_old && at(recovered) == at(old_files);
        all_new = all_new && at(recovered) == at(new_files);
      }
    EXPECT_TRUE(all_old || all_new) << point << ": the settings file and its side files are mixed";
    // The next save round: the new files, and no temporary left anywhere.
    EXPECT_FALSE(killed_round([] {}));
    EXPECT_EQ(snapshot(), new_files) << point;
    EXPECT_EQ(hidden(), std::vector<std::string>{}) << point;
    put_back(old_files);
  }

  fs::path data, work;
  std::unique_ptr<hosted_figure> s;
  files old_files, new_files;
};

}  // namespace

TEST_F(SaveKill, EveryFileIsOldOrNewAndNoTemporaryOutlivesTheNextSave) {
  // The uninterrupted round, counted: bytes written (the count is the process's running
  // total, which a child goes on from), steps of the save set, time taken.
  long long bytes = 0;
  int steps = 0;
  kvh::atomic_file::written_hook() = [&](long long total) { bytes = total; };
  save_set::step_hook() = [&](const char*) { ++steps; };
  save_round();
  put_back(old_files);
  const long long before = bytes;
  steps = 0;
  const auto start = std::chrono::steady_clock::now();
  save_round();
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  const long long round_bytes = bytes - before;
  const int round_steps = steps;
  new_files = snapshot();
  put_back(old_files);
  kvh::atomic_file::written_hook() = nullptr;
  save_set::step_hook() = nullptr;
  ASSERT_EQ(new_files.count("man.xmlklvmtn"), 1u);
  ASSERT_EQ(new_files.count("man.klvmtn"), 0u);
  ASSERT_NE(new_files.at("man.tvk"), old_files.at("man.tvk"));
  ASSERT_GT(round_bytes, 1000);
  ASSERT_GT(round_steps, 10);

  // Killed after N bytes, at a dozen points spread over the round.
  const long long stride = round_bytes / 12 + 1;
  for (long long n = 1; n < round_bytes; n += stride) {
    const long long at = bytes + n;  // nothing was written since the count
    ASSERT_TRUE(killed_round([at] {
      kvh::atomic_file::written_hook() = [at](long long total) {
        if (total >= at) raise(SIGKILL);
      };
    })) << n;
    check_after_kill("after " + std::to_string(n) + " bytes");
  }
  // Killed before each step of the save set: journal writes, moves, removals.
  for (int k = 1; k <= round_steps; ++k) {
    ASSERT_TRUE(killed_round([k] {
      auto count = std::make_shared<int>(0);
      save_set::step_hook() = [k, count](const char*) {
        if (++*count == k) raise(SIGKILL);
      };
    })) << k;
    check_after_kill("before step " + std::to_string(k));
  }
  // A real kill from outside, at times spread over the round.
  for (int k = 0; k < 6; ++k) {
    killed_round([] {}, std::chrono::microseconds(1 + took.count() * k / 6));
    check_after_kill("after " + std::to_string(took.count() * k / 6) + " us");
  }
}

// What a load finds beside the settings file after a save was cut short: a journal marked
// ready has its staged files put in place first (the user is told); one still writing has
// its staging files removed, and the previous files load.
TEST_F(SaveKill, TheNextLoadFinishesAReadySaveAndUndoesAnUnfinishedOne) {
  s->run("save other.tvk");
  const std::string staged = read_file(work / "other.tvk");
  s->run("load other.tvk");
  const float new_gender = s->figure().parameters[0];
  s->run("load man.tvk");
  const float old_gender = s->figure().parameters[0];
  ASSERT_NE(new_gender, old_gender);
  for (bool ready : {true, false}) {
    write_file(work / ".saving~man.tvk", staged);
    write_file(work / ".man.tvk.saving",
               std::string(ready ? "ready" : "writing") + "\nput " + (work / "man.tvk").string() + "\n");
    const std::size_t before = s->messages().size();
    s->run("load man.tvk");
    EXPECT_EQ(s->figure().parameters[0], ready ? new_gender : old_gender) << ready;
    EXPECT_EQ(read_file(work / "man.tvk"), ready ? staged : old_files.at("man.tvk")) << ready;
    const std::vector<std::string> m = s->messages();
    const std::string told = "Tavrik: completed an interrupted save of " + (work / "man.tvk").string();
    EXPECT_EQ(std::count(m.begin() + static_cast<long>(before), m.end(), told), ready ? 1 : 0) << ready;
    EXPECT_EQ(hidden(), std::vector<std::string>{}) << ready;
    put_back(old_files);
  }
}

#endif
