// The host's preference store: one file per 16-byte identifier under a folder. A record
// opened for writing is written atomically when its stream is released.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "host/streams/ref_counted.h"
#include "kelvo/host_interfaces.h"

namespace kvh {

// The user's folder for the host's preferences: $XDG_CONFIG_HOME (else ~/.config, on
// Windows %APPDATA%) / "kelvo-host" / "preferences".
std::filesystem::path default_preference_folder();

// File name of the record for `id`: its four words in hexadecimal, ".pref".
std::string preference_file_name(const kv::uuid_class& id);

class record_stream final : public ref_counted<record_stream_interface> {
 public:
  using commit_fn = std::function<void(const std::string& bytes)>;
  // A record to read (`bytes` is its content) or to write (`commit` is called with the
  // bytes when the last reference goes).
  record_stream(std::string bytes, commit_fn commit);

  void reserve(int bytes) override;
  void write_text(const char* text) override;
  void write_char(char c) override { bytes_ += c; }
  void rewind() override { next_ = 0; }
  int size() override { return static_cast<int>(bytes_.size()); }
  bool read_char(char& c) override;

 private:
  ~record_stream() override;
  std::string bytes_;
  std::size_t next_ = 0;
  commit_fn commit_;
};

class file_preference_store final : public preference_store_interface {
 public:
  // `report` receives a message when a record cannot be written or deleted.
  explicit file_preference_store(std::filesystem::path folder, std::function<void(const std::string&)> report = {});

  record_stream_interface* open_for_writing(const kv::uuid_class& id) override;  // (+1)
  record_stream_interface* open_for_reading(const kv::uuid_class& id) override;  // (+1), null when missing
  void delete_record(const kv::uuid_class& id) override;

  const std::filesystem::path& folder() const { return folder_; }
  std::filesystem::path record_path(const kv::uuid_class& id) const { return folder_ / preference_file_name(id); }

 private:
  std::filesystem::path folder_;
  std::function<void(const std::string&)> report_;
};

}  // namespace kvh
