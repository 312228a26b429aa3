// The session language: what each command does through the host, as a user would do it.
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <ostream>

#include "app/session/session_context.h"
#include "app/session/session_words.h"

namespace {

using args_t = std::vector<std::string>;

// Maps an action_result to the command convention: empty when ok(), else the host's error text.
std::string result(const action_result& r) { return r.ok() ? "" : r.error; }

// Shows the plug-in's window through the driver, then runs one idle round of the driver.
std::string cmd_show(session_context& r, const args_t&) {
  r.session.driver().show_window(*r.session.window());
  r.session.driver().run_idle();
  return "";
}

std::string cmd_idle(session_context& r, const args_t& a) {
  int n = 1;
  // No argument means one round and "0" means none; a negative or non-numeric count is refused,
  // and parse_int drops a fraction, so "2.7" runs 2 rounds.
  if (!a.empty() && (!parse_int(a[0], n) || n < 0)) return "expected a count of idle rounds";
  for (int i = 0; i < n; ++i) r.session.driver().run_idle();
  return "";
}

std::string cmd_click(session_context& r, const args_t& a) { return result(r.session.driver().click(a[0])); }

std::string cmd_toggle(session_context& r, const args_t& a) { return result(r.session.driver().toggle(a[0])); }

// The dialog answer (the given folder, else options.data_folder) is set before "get-path" is
// clicked; on success the title of the "path-str" control is printed as the path.
std::string cmd_folder(session_context& r, const args_t& a) {
  const std::string folder = a.empty() ? r.options.data_folder : a[0];
  r.session.host().answer_dialog({folder});
  const std::string problem = result(r.session.driver().click("get-path"));
  if (!problem.empty()) return problem;
  r.out << "  path: " << r.session.driver().state("path-str").title << "\n";
  return "";
}

std::string cmd_answer(session_context& r, const args_t& a) {
  if (a[0] != "ok" && a[0] != "cancel") return "expected: answer ok|cancel";
  r.session.host().answer_message_box(a[0] == "ok");
  return "";
}

// Only a lone "cancel" cancels; any other words, even "cancel" among others, become the dialog's
// answer, up to the 8 the table allows.
std::string cmd_dialog(session_context& r, const args_t& a) {
  if (a.size() == 1 && a[0] == "cancel")
    r.session.host().cancel_dialog();
  else
    r.session.host().answer_dialog(a);
  return "";
}

std::string cmd_key(session_context& r, const args_t& a) {
  int key = 0;
  // The code comes first, then down or up: "key 0x41 down" sets key 65 down.
  if (!parse_key_code(a[0], key)) return "expected a key code (decimal or 0x hexadecimal)";
  if (a[1] != "down" && a[1] != "up") return "expected: key <code> down|up";
  r.session.driver().set_key_down(key, a[1] == "down");
  return "";
}

std::string cmd_dump(session_context& r, const args_t&) {
  r.out << r.session.driver().dump();
  return "";
}

// Prints the values of these six controls in this order, one decimal each, as in " high=172.5".
std::string cmd_measure(session_context& r, const args_t&) {
  static const char* const ids[6] = {"high", "head-f", "leg-h", "bust", "waist", "hip"};
  r.out << "  measurements:";
  for (const char* id : ids) {
    const kv::control_record& c = r.session.driver().state(id);
    char text[64];
    std::snprintf(text, sizeof text, " %s=%.1f", id, c.value);
    r.out << text;
  }
  r.out << "\n";
  return "";
}

std::string cmd_echo(session_context& r, const args_t& a) {
  // The first word is indented two spaces and later ones follow a single space; with no words only
  // a newline is printed.
  for (size_t i = 0; i < a.size(); ++i) r.out << (i ? " " : "  ") << a[i];
  r.out << "\n";
  return "";
}

// Does nothing itself: session_runner::run stops after a line that is exactly "quit".
std::string cmd_quit(session_context&, const args_t&) { return ""; }

}  // namespace

// Each entry gives its usage text, the fewest and most arguments, and its handler; the runner
// checks the count first, so handlers read a[0] or a[1] without checking the size.
command_table basic_commands() {
  return {
      {"show", {"show", 0, 0, cmd_show}},
      {"idle", {"idle [count]", 0, 1, cmd_idle}},
      {"folder", {"folder [data folder]", 0, 1, cmd_folder}},
      {"click", {"click <button id>", 1, 1, cmd_click}},
      {"toggle", {"toggle <checkbox id>", 1, 1, cmd_toggle}},
      {"answer", {"answer ok|cancel", 1, 1, cmd_answer}},
      {"dialog", {"dialog <text>... | dialog cancel", 1, 8, cmd_dialog}},
      {"key", {"key <code> down|up", 2, 2, cmd_key}},
      {"dump", {"dump", 0, 0, cmd_dump}},
      {"measure", {"measure", 0, 0, cmd_measure}},
      {"echo", {"echo <text>...", 0, 64, cmd_echo}},
      {"quit", {"quit", 0, 0, cmd_quit}},
  };
}
