// Fuzz target of the runner's session language: every line of the input runs as a session
// line against the plug-in's window on the sample data. A line is either carried out or
// refused with a message, and after each the host keeps its invariants (brackets paired,
// the window not busy, every vertex, centre and measurement finite, every control in a
// possible state). Lines that would write files are skipped, so the input cannot write
// anywhere; the session starts afresh every few hundred inputs, so its log stays small.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>

#include "app/session/session_runner.h"
#include "app/session/session_words.h"
#include "figure/shapes_class.h"
#include "plugin/tavrik_window.h"
#include "support/fuzz_checks.h"
#include "tests/monkey/session_checks.h"

namespace fs = std::filesystem;

namespace {

struct session_fixture {
  session_fixture() {
    const fs::path work = fs::temp_directory_path() / ("tavrik-fuzz-session-" + std::to_string(::getpid()));
    session_options o;
    o.bundle_folder = TAVRIK_BUNDLE_DIR;
    o.host.preference_folder = work / "preferences";
    session = std::make_unique<host_session>(o);
    window = new tavrik_window(session->host());
    session->adopt_window(window, window->AddRef());
    runner = std::make_unique<session_runner>(*session, runner_options{TAVRIK_SAMPLE_DIR, (work / "out").string()}, out);
  }
  ~session_fixture() {
    runner.reset();
    session.reset();
  }
  std::ostringstream out;
  std::unique_ptr<host_session> session;
  tavrik_window* window = nullptr;
  std::unique_ptr<session_runner> runner;
};

// Words of the commands that write files or take long.
bool skipped(const std::string& line) {
  static const std::set<std::string> writers = {"save", "make-target", "save-pose", "export", "render", "idle"};
  std::string error;
  for (const std::string& w : split_words(line, error))
    if (writers.count(w) != 0) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::unique_ptr<session_fixture> fixture;
  static int inputs = 0;
  if (!fixture || ++inputs % 256 == 0) {
    fixture.reset();
    fixture = std::make_unique<session_fixture>();
  }
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::istringstream in(text);
  std::string line;
  int lines = 0;
  while (std::getline(in, line) && ++lines <= 64) {
    if (skipped(line)) continue;
    fixture->out.str("");
    fixture->runner->execute(line);
    const std::string broken = check_session(*fixture->session, *fixture->window, session_check_options{false});
    if (!broken.empty()) {
      std::fprintf(stderr, "after the line \"%s\":\n%s", line.c_str(), broken.c_str());
      fuzz::fail("host invariants after a session line");
    }
  }
  // Answers the input scripted but no question took are dropped with the session's next start.
  if (fixture->session->host().pending_answers() > 16) fixture.reset();
  return 0;
}
