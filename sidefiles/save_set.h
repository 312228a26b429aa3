// The files of one settings save (the settings file, its surface files and its pose file)
// land as a whole: each is first written to a staging file beside its destination, and only
// when all are complete are they put in place, the settings file last. A journal beside the
// settings file lists the files of the save in progress, so a save cut short (the program
// killed) is finished or undone by the next load or save of the same settings file.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "kelvo/host_interfaces.h"

class save_set {
 public:
  // Starts a save of the settings file `settings`: an earlier save of it that was cut short
  // is finished first (or its staging files removed when it never got complete).
  save_set(kelvo_interface& host, const std::string& settings);
  ~save_set();  // not committed: the staging files go, every destination stays as it was
  save_set(const save_set&) = delete;
  save_set& operator=(const save_set&) = delete;

  // The file to write in place of `destination` (the first one placed is the settings file,
  // which is put in place last). Empty when the journal cannot be written.
  std::string place(const std::string& destination);
  // `file` is removed when the set is put in place (a file the new ones supersede).
  bool drop(const std::string& file);
  // Puts every staged file in place and removes the dropped ones; false when a file could
  // not be moved (the journal stays, so the next load or save finishes the move).
  bool commit();

  // Finishes or undoes a save of `settings` that was cut short; true when one was finished
  // (its new files are now in place).
  static bool recover(kelvo_interface& host, const std::string& settings);

  // Test hook: called before each step that changes the files (a journal write, a move, a
  // removal), with the step's name.
  static std::function<void(const char* step)>& step_hook();

 private:
  struct entry {
    bool put;          // true: staged file moves onto `file`; false: `file` is removed
    std::string file;  // destination, after its symbolic links
  };
  bool write_journal(bool ready);
  static bool read_journal(kelvo_interface& host, const std::string& journal, bool& ready,
                           std::vector<entry>& entries);
  static bool finish(const std::vector<entry>& entries);
  static void undo(const std::vector<entry>& entries);

  kelvo_interface& host_;
  std::string journal_;
  std::vector<entry> entries_;
  bool done_ = false;
};
