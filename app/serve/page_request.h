// The messages a studio page sends over its WebSocket, decoded and checked before anything
// acts on them: each is one user action on the plug-in's window, an answer to the question
// the host is asking, or a request for a download.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct page_request {
  enum kind_type { click, toggle, tab, popup, type, press, move, release, key, answer, download };
  kind_type kind = click;
  std::uint32_t seq = 0;  // the page's number for the action, given back in the answer
  int control = 0;        // click, toggle, tab, popup, type: the control's number in the window state
  int window = 0;         // press: the window's number in the window state
  int index = 0;          // tab, popup: the item chosen
  double value = 0;       // type: the number typed
  int x = 0, y = 0;       // press, move: pixels in the pressed window's client area
  int key_code = 0;       // key
  bool down = false;      // key: pressed or let go
  int question = 0;       // answer: the number of the question answered
  bool ok = false;        // answer: OK / confirmed
  std::vector<std::string> strings;  // answer: the dialog items' texts, in order
  std::string what;       // download: "glb", "obj", "tvk" or "png"
};

// Largest message a page may send, in bytes.
constexpr std::size_t page_request_max_bytes = 16 * 1024;

// Decodes one text message (a JSON object with "op" and the action's fields). False with a
// reason in `error` for anything else: not JSON, unknown "op", a field missing, of the
// wrong type or out of range. Never throws.
bool decode_page_request(std::string_view text, page_request& out, std::string& error);
