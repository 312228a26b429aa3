#include "save_set.h"

#include <filesystem>
#include <system_error>

#include "kelvo/ref_ptr.h"
#include "common/line_reader.h"

namespace fs = std::filesystem;

namespace {

// Journal lines: "writing" or "ready", then one line per file: "put " or "drop " and the
// destination's full path.
const char* const writing_mark = "writing";
const char* const ready_mark = "ready";

void step(const char* name) {
  if (save_set::step_hook()) save_set::step_hook()(name);
}

// The file a path names after its symbolic links: a save replaces the file a link leads
// to and keeps the link.
fs::path link_target(const fs::path& path) {
  fs::path p = path;
  std::error_code ec;
  for (int hops = 0; hops < 40 && fs::is_symlink(p, ec); ++hops) {
    const fs::path next = fs::read_symlink(p, ec);
    if (ec) break;
    p = next.is_absolute() ? next : p.parent_path() / next;
  }
  return p;
}

// The staging file of a destination: hidden, in the same folder (so the move is a rename),
// ending like the destination (the host picks a file's format by its ending).
std::string staging(const std::string& destination) {
  const fs::path d(destination);
  return (d.parent_path() / (".saving~" + d.filename().string())).string();
}

void remove_file(const std::string& file) {
  std::error_code ec;
  fs::remove(file, ec);
}

// Moves a staged file onto its destination with the permissions the destination had.
bool move_in(const std::string& destination) {
  const std::string staged = staging(destination);
  std::error_code ec;
  if (!fs::exists(staged, ec)) return true;  // moved already (a finish that was cut short)
  const fs::file_status before = fs::status(destination, ec);
  if (!ec && fs::is_regular_file(before)) fs::permissions(staged, before.permissions(), ec);
  step("move");
  ec.clear();
  fs::rename(staged, destination, ec);
  return !ec;
}

}  // namespace

std::function<void(const char*)>& save_set::step_hook() {
  static std::function<void(const char*)> hook;
  return hook;
}

save_set::save_set(kelvo_interface& host, const std::string& settings) : host_(host) {
  const fs::path s = fs::absolute(fs::path(settings));
  journal_ = (s.parent_path() / ("." + s.filename().string() + ".saving")).string();
  recover(host, settings);
}

save_set::~save_set() {
  if (done_) return;
  undo(entries_);
  step("journal");
  remove_file(journal_);
}

std::string save_set::place(const std::string& destination) {
  const std::string file = link_target(fs::absolute(fs::path(destination))).string();
  for (const entry& e : entries_)
    if (e.put && e.file == file) return staging(file);
  entries_.push_back({true, file});
  // The journal names the staging file before it exists, so a save cut short while writing
  // it still has it removed.
  if (!write_journal(false)) return {};
  return staging(file);
}

bool save_set::drop(const std::string& file) {
  entries_.push_back({false, link_target(fs::absolute(fs::path(file))).string()});
  return write_journal(false);
}

bool save_set::commit() {
  if (!write_journal(true)) return false;
  done_ = true;
  if (!finish(entries_)) return false;
  step("journal");
  remove_file(journal_);
  return true;
}

bool save_set::write_journal(bool ready) {
  step("journal");
  const kv::ref_ptr<text_stream_interface> out(host_.open_text_stream(journal_.c_str(), false));
  if (!out) return false;
  out->write(ready ? ready_mark : writing_mark).end_line();
  for (const entry& e : entries_) out->write(e.put ? "put " : "drop ").write(e.file.c_str()).end_line();
  return !out->failed();
}

bool save_set::read_journal(kelvo_interface& host, const std::string& journal, bool& ready,
                            std::vector<entry>& entries) {
  std::error_code ec;
  if (!fs::exists(journal, ec)) return false;
  const kv::ref_ptr<text_stream_interface> in(host.open_text_stream(journal.c_str(), true));
  if (!in) return false;
  line_reader lines(*in);
  std::string text;
  bool first = true;
  ready = false;
  while (lines.next(text)) {
    if (first) {
      ready = text == ready_mark;
      first = false;
    } else if (text.compare(0, 4, "put ") == 0) {
      entries.push_back({true, text.substr(4)});
    } else if (text.compare(0, 5, "drop ") == 0) {
      entries.push_back({false, text.substr(5)});
    }
  }
  return true;
}

bool save_set::finish(const std::vector<entry>& entries) {
  // The side files and the removals first; the settings file (the first placed) last, so
  // that a settings file in place always has its side files beside it.
  bool ok = true;
  for (std::size_t i = 1; i < entries.size(); ++i) {
    if (entries[i].put) {
      ok = move_in(entries[i].file) && ok;
    } else {
      step("remove");
      remove_file(entries[i].file);
    }
  }
  if (!entries.empty() && entries[0].put) ok = move_in(entries[0].file) && ok;
  return ok;
}

void save_set::undo(const std::vector<entry>& entries) {
  for (const entry& e : entries)
    if (e.put) {
      step("remove");
      remove_file(staging(e.file));
    }
}

bool save_set::recover(kelvo_interface& host, const std::string& settings) {
  const fs::path s = fs::absolute(fs::path(settings));
  const std::string journal = (s.parent_path() / ("." + s.filename().string() + ".saving")).string();
  bool ready = false;
  std::vector<entry> entries;
  if (!read_journal(host, journal, ready, entries)) return false;
  // Complete staging files and a journal marked ready: the save is finished. Otherwise it
  // never got complete: its staging files go and the previous files stay.
  if (ready) {
    if (!finish(entries)) return true;  // the journal stays for another try
  } else {
    undo(entries);
  }
  step("journal");
  remove_file(journal);
  return ready;
}
