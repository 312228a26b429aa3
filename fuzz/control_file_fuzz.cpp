// Fuzz target of the data folder's switches: the first byte says which marker files
// ("preload", "nopose", "usexml") the folder has, the rest is its control file "kelvo.cnt".
// The file's parser turns a switch on only where its keyword is written (and a host stream
// of the same bytes reads the same); in the folder, a marker always turns its flag on, a flag
// is never on without its marker or keyword, the flags are the reader's switches over the
// markers, and the shape selection is one of its three values.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/app/headless_host.h"
#include "plugin/control_file.h"
#include "plugin/tavrik_window.h"
#include "support/fuzz_checks.h"
#include "tests/support/fake_host.h"

using fuzz::require;
namespace fs = std::filesystem;

namespace {

// Built once per process. The folder name carries the process id, so concurrent fuzzing processes
// do not share files, and the data subfolder holds the markers and the control file.
struct control_fixture {
  control_fixture()
      : folder(fs::temp_directory_path() / ("tavrik-fuzz-control-" + std::to_string(::getpid()))),
        host(kvh::host_options{folder / "prefs"}),
        window(new tavrik_window(host)) {
    fs::create_directories(folder / "data");
  }
  fs::path folder;
  kvh::headless_host host;
  tavrik_window* window;
};

bool has(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Allocated once and never deleted, so the host and window last across all inputs.
  static control_fixture* fixture = new control_fixture();
  // Empty input is skipped, because the first byte is needed to pick the files.
  if (size == 0) return 0;
  const fs::path folder = fixture->folder / "data";
  const char* const markers[3] = {"preload", "nopose", "usexml"};
  std::error_code ec;
  // Bits 0 to 2 of the first byte each create an empty marker file or remove it; a removal error,
  // such as a file that is absent, is ignored through ec.
  for (int m = 0; m < 3; ++m) {
    if (data[0] & (1 << m))
      std::ofstream(folder / markers[m]).flush();
    else
      fs::remove(folder / markers[m], ec);
  }
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  // Bit 3 decides whether the remaining bytes are written as the control file; when it is clear,
  // the expected text is empty, as if there were no file.
  if (data[0] & 8)
    std::ofstream(folder / "kelvo.cnt", std::ios::binary) << text;
  else
    fs::remove(folder / "kelvo.cnt", ec);
  const std::string control = data[0] & 8 ? text : std::string();

  const control_switches read = parse_control_file(control);
  {
    // The stream is released before the comparison, and the comparison covers every switch field.
    targets_test::memory_stream* stream = targets_test::memory_stream::reading(control);
    const control_switches streamed = read_control_file(*stream);
    stream->Release();
    require(streamed.preload == read.preload && streamed.nopose == read.nopose && streamed.use_xml == read.use_xml &&
                streamed.view_edges == read.view_edges && streamed.make_head_scale == read.make_head_scale &&
                streamed.use_ball_joint == read.use_ball_joint && streamed.no_attention == read.no_attention &&
                streamed.select_shape == read.select_shape,
            "the stream's reading is the text's");
  }
  const std::pair<bool, const char*> switches[] = {
      {read.preload, "preload"},       {read.nopose, "nopose"},
      {read.use_xml, "use_xml"},       {read.view_edges, "view_edges"},
      {read.make_head_scale, "make_head_scale"}, {read.use_ball_joint, "use_ball_joint"},
      {read.no_attention, "no_attention"}};
  // Only one direction is checked: a keyword may be present while its switch stays off.
  for (const auto& [on, word] : switches) require(!on || has(control, word), "a switch is on only by its keyword");
  if (read.select_shape.has_value()) {
    require(has(control, "select_shape"), "a shape is chosen only by its keyword");
    // Value 0 must be named by root_part and 1 by base_body; any other value must be named by non.
    const char* const choice = *read.select_shape == 0 ? "root_part" : *read.select_shape == 1 ? "base_body" : "non";
    require(has(control, choice), "the chosen shape is named");
  }

  // set_flags is pointed at the fixture folder, whose data subfolder holds the files written
  // above.
  session_state& state = fixture->window->session;
  state.file_path = fixture->folder.string();
  state.path_valid = true;
  fixture->window->set_flags();

  // Example: first byte 0x05 marks preload and usexml, so those flags must be on, and nopose may
  // be on only if the text holds nopose.
  const bool marked[3] = {(data[0] & 1) != 0, (data[0] & 2) != 0, (data[0] & 4) != 0};
  const bool flags[3] = {state.preload_flag, state.nopose_flag, state.usexml_flag};
  const char* const words[3] = {"preload", "nopose", "use_xml"};
  for (int m = 0; m < 3; ++m) {
    if (marked[m]) require(flags[m], "a marker file turns its flag on");
    if (flags[m]) require(marked[m] || has(control, words[m]), "a flag is on only by its marker or keyword");
  }
  require(!state.view_edges_flag || has(control, "view_edges"), "view_edges only by its keyword");
  require(!state.make_head_scale_flag || has(control, "make_head_scale"), "make_head_scale only by its keyword");
  require(!state.use_ball_joint_flag || has(control, "use_ball_joint"), "use_ball_joint only by its keyword");
  // Without a select_shape keyword the selection must stay 1, the same default the value_or below
  // assumes.
  require(state.select_shape_flag >= -1 && state.select_shape_flag <= 1, "shape selection is -1, 0 or 1");
  require(state.select_shape_flag == 1 || has(control, "select_shape"), "shape selection changed only by its keyword");
  require(state.view_edges_flag == read.view_edges && state.make_head_scale_flag == read.make_head_scale &&
              state.use_ball_joint_flag == read.use_ball_joint &&
              state.select_shape_flag == read.select_shape.value_or(1),
          "the folder's flags are the file's switches");
  // Each marker flag is exactly its marker or the file's switch: a marked nopose with no nopose
  // keyword must still be on.
  for (int m = 0; m < 3; ++m) {
    const bool by_file = m == 0 ? read.preload : m == 1 ? read.nopose : read.use_xml;
    require(flags[m] == (marked[m] || by_file), "a marker's flag is its marker or its switch");
  }
  return 0;
}
