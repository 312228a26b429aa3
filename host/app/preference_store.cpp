/*
 * Stores each preference record as one file named from its identifier. A write stream collects
 * bytes in memory and, when its last reference is released, creates the folder and writes the file
 * atomically in one step. A read stream holds the whole file content, read at opening. Write and
 * delete failures go to the report callback, not to the caller.
 */
#include "preference_store.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/streams/atomic_file.h"
#include "host/streams/text_stream.h"

namespace fs = std::filesystem;

namespace kvh {

fs::path default_preference_folder() {
  fs::path base;
#ifdef _WIN32
  if (const char* appdata = std::getenv("APPDATA"); appdata != nullptr && *appdata != '\0') base = appdata;
#else
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg != '\0') base = xdg;
  else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') base = fs::path(home) / ".config";
#endif
  // When neither variable is set, the temporary folder is used, so a path is always returned.
  if (base.empty()) base = fs::temp_directory_path();
  return base / "kelvo-host" / "preferences";
}

std::string preference_file_name(const kv::uuid_class& id) {
  char name[64];
  // Each word is printed as eight hex digits with leading zeros; for example, words 1, 2, 3, 4
  // give "00000001-00000002-00000003-00000004.pref", 40 characters, well inside the 64-byte
  // buffer.
  std::snprintf(name, sizeof name, "%08x-%08x-%08x-%08x.pref", static_cast<unsigned>(id.w[0]),
                static_cast<unsigned>(id.w[1]), static_cast<unsigned>(id.w[2]), static_cast<unsigned>(id.w[3]));
  return name;
}

record_stream::record_stream(std::string bytes, commit_fn commit) : bytes_(std::move(bytes)), commit_(std::move(commit)) {}

record_stream::~record_stream() {
  // Only write streams have a commit; a read stream's bytes are simply discarded.
  if (commit_) commit_(bytes_);
}

void record_stream::reserve(int bytes) {
  // Zero or negative reservations are ignored.
  if (bytes > 0) bytes_.reserve(bytes_.size() + static_cast<std::size_t>(bytes));
}

void record_stream::write_text(const char* text) {
  if (text != nullptr) bytes_.append(text, std::strlen(text));
}

bool record_stream::read_char(char& c) {
  if (next_ >= bytes_.size()) return false;
  c = bytes_[next_++];
  return true;
}

file_preference_store::file_preference_store(fs::path folder, std::function<void(const std::string&)> report)
    : folder_(std::move(folder)), report_(std::move(report)) {}

record_stream_interface* file_preference_store::open_for_writing(const kv::uuid_class& id) {
  fs::path path = record_path(id);
  fs::path folder = folder_;
  // The path, folder and callback are captured by value, so the commit does not refer back to the
  // store.
  auto report = report_;
  return new record_stream({}, [path, folder, report](const std::string& bytes) {
    std::error_code ec;
    // An error while creating the folder is ignored here; only the write's own failure is
    // reported.
    fs::create_directories(folder, ec);
    std::string failure = write_file_atomically(path, bytes);
    if (!failure.empty() && report) report("preference store: " + failure);
  });
}

record_stream_interface* file_preference_store::open_for_reading(const kv::uuid_class& id) {
  std::string bytes;
  // A record that cannot be read gives null, which is the interface's answer for a missing record.
  if (!read_file(record_path(id), bytes)) return nullptr;
  return new record_stream(std::move(bytes), {});
}

void file_preference_store::delete_record(const kv::uuid_class& id) {
  std::error_code ec;
  fs::remove(record_path(id), ec);
  // std::filesystem::remove sets no error for a file that does not exist, so deleting a missing
  // record is silent.
  if (ec && report_) report_("preference store: cannot delete '" + record_path(id).string() + "' (" + ec.message() + ")");
}

}  // namespace kvh
