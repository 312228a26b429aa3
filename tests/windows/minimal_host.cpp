/*
 * Holds the test host's out-of-line parts: reading one resource's bytes from a loaded module,
 * parsing a string table document into the id-to-value map that gettext answers from,
 * window-service operations that only count themselves, and an in-memory preference store. The
 * store hands out reference-counted record streams. A written record reaches the store only when
 * its stream's last reference is released, so a reader opened before that gets the earlier bytes
 * or nothing.
 */
#include "tests/windows/minimal_host.h"

#include <regex>

std::string module_resource(HMODULE module, const char* type, const char* name, WORD language) {
  HRSRC found = FindResourceExA(module, type, name, language);
  // Each failing step returns an empty string, so an empty result covers both an absent resource
  // and one that could not be loaded.
  if (found == nullptr) return {};
  HGLOBAL loaded = LoadResource(module, found);
  const DWORD size = SizeofResource(module, found);
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr) return {};
  // The resource data need not end in a 0 byte, so the string is built from pointer and size. The
  // bytes are copied out of the module's image, so the result outlives the module.
  return std::string(static_cast<const char*>(bytes), size);
}

std::map<std::string, std::string> parse_string_table(const std::string& document) {
  // The tables are written by the project itself: one element per entry, the two attributes
  // in either order and either quote.
  static const std::regex element(R"(<string\s+([^>]*)/?>)");
  // Example: for <string id='ok' value="OK"/>, group 1 of the element pattern is id='ok'
  // value="OK"/, because the greedy [^>]* takes the slash too. The attribute search below skips
  // that slash, and group 2 or group 3 holds the text depending on the quote used.
  static const std::regex attribute(R"re((id|value)\s*=\s*(?:"([^"]*)"|'([^']*)'))re");
  std::map<std::string, std::string> table;
  for (std::sregex_iterator e(document.begin(), document.end(), element), end; e != end; ++e) {
    const std::string attributes = (*e)[1];
    std::string id, value;
    // has_id tells a missing id attribute apart from an empty one, so id="" still gets an entry.
    bool has_id = false;
    for (std::sregex_iterator a(attributes.begin(), attributes.end(), attribute); a != end; ++a) {
      const std::string text = (*a)[2].matched ? (*a)[2].str() : (*a)[3].str();
      if ((*a)[1] == "id") {
        id = text;
        has_id = true;
      } else {
        value = text;
      }
    }
    if (has_id) table.emplace(id, value);  // the first of a repeated id is kept
  }
  return table;
}

const char* minimal_host::gettext(const char* id) {
  auto found = table.find(id);
  // The pointer returned points into the map's string and stays valid while the host lives. For an
  // unknown id, the caller's own pointer comes back.
  return found != table.end() ? found->second.c_str() : id;
}

// The remaining window-service operations: counted, answering neutral values.
kv::window_handle minimal_host::create_child_window(window_interface&, window_interface&, int) {
  ++other_calls;
  return nullptr;
}
bool minimal_host::load_kvul(window_interface&, const char*, layout_sink_interface&) {
  ++other_calls;
  return false;
}
kv::rectangle_class minimal_host::get_layout_bounds(window_interface&) {
  ++other_calls;
  return {};
}
kv::point_class minimal_host::get_client_size(window_interface&) {
  ++other_calls;
  return {};
}
kv::rectangle_class minimal_host::get_frame_rectangle(window_interface&) {
  ++other_calls;
  return {};
}
const char* minimal_host::get_control_idname(kv::control_handle) {
  ++other_calls;
  return "";
}
kv::point_class minimal_host::get_position(kv::control_handle) {
  ++other_calls;
  return {};
}
kv::point_class minimal_host::get_size(kv::control_handle) {
  ++other_calls;
  return {};
}
const char* minimal_host::get_title(kv::control_handle) {
  ++other_calls;
  return "";
}
int minimal_host::get_check_box_int_value(kv::control_handle) {
  ++other_calls;
  return 0;
}
int minimal_host::get_popup_int_value(kv::control_handle) {
  ++other_calls;
  return -1;
}
int minimal_host::get_tab_int_value(kv::control_handle) {
  ++other_calls;
  return 0;
}
float minimal_host::get_number_float_value(kv::control_handle) {
  ++other_calls;
  return 0;
}
float minimal_host::get_slider_float_value(kv::control_handle) {
  ++other_calls;
  return 0;
}
kv::control_handle minimal_host::create_control(window_interface&, control_kind, int, int, int, int, int,
                                                const char*, bool, bool) {
  ++other_calls;
  return nullptr;
}
kv::tracker_handle minimal_host::create_mouse_tracker(window_interface&, const kv::point_class&) {
  ++other_calls;
  return nullptr;
}

namespace {

// The raw bytes of the id's w array form the key, so two ids with equal bytes share one record.
std::string record_key(const kv::uuid_class& id) {
  return std::string(reinterpret_cast<const char*>(id.w), sizeof id.w);
}

// One record: written bytes go to the store when the stream is released.
class memory_record : public record_stream_interface {
 public:
  using store = std::map<std::string, std::string>;
  // A new stream holds one reference, owned by whoever opened it.
  memory_record(store* target, std::string key, std::string bytes)
      : target(target), key(std::move(key)), bytes(std::move(bytes)) {}
  int AddRef() override { return ++references; }
  int Release() override {
    // The count is saved in left before delete this, because the member cannot be read after
    // deletion. On the last release a writing stream replaces any stored record under its key.
    const int left = --references;
    if (left == 0) {
      if (target != nullptr) (*target)[key] = bytes;
      delete this;
    }
    return left;
  }
  // Grows capacity by n beyond the current size, not to n.
  void reserve(int n) override { bytes.reserve(bytes.size() + static_cast<size_t>(n)); }
  void write_text(const char* text) override { bytes += text; }
  void write_char(char c) override { bytes += c; }
  // Only the read position resets; writes always append.
  void rewind() override { position = 0; }
  int size() override { return static_cast<int>(bytes.size()); }
  bool read_char(char& c) override {
    // At the end it returns false and leaves c unchanged.
    if (position >= bytes.size()) return false;
    c = bytes[position++];
    return true;
  }

 private:
  store* target;  // null for a record opened for reading
  std::string key;
  std::string bytes;
  // Index of the next byte read_char hands out.
  size_t position = 0;
  int references = 1;
};

}  // namespace

record_stream_interface* minimal_host::memory_preferences::open_for_writing(const kv::uuid_class& id) {
  // Each writer starts empty, so its release replaces the whole record rather than adding to it. A
  // writer released without writing still stores an empty record.
  return new memory_record(&records, record_key(id), {});
}

record_stream_interface* minimal_host::memory_preferences::open_for_reading(const kv::uuid_class& id) {
  auto found = records.find(record_key(id));
  // A reader gets a copy of the bytes as they are when opened and has no target, so releasing it
  // stores nothing. An unknown id gives null.
  return found == records.end() ? nullptr : new memory_record(nullptr, {}, found->second);
}

// Erasing an absent id does nothing. A writer for this id that is still open recreates the record
// when released.
void minimal_host::memory_preferences::delete_record(const kv::uuid_class& id) { records.erase(record_key(id)); }
