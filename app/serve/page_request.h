// The messages a studio page sends over its WebSocket, decoded and checked before anything
// acts on them: each is one user action on the plug-in's window, an answer to the question
// the host is asking, or a request for a download.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct page_request {
  enum kind_type {
    click, toggle, tab, popup, type, press, move, release, key, answer, download,
    select, hide, remove,  // the scene list: a top shape of the scene by its key
    undo, redo,            // the figure's history
    catalogue,             // every tab, popup item and row title, for finding a slider
    pose, pose_preset,     // a joint of the 3D view turned, or a figure put in a preset pose
    motion_files, motion, frame  // the motion files offered, one loaded onto the figure, the figure in one of its frames
  };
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
  std::string what;       // download: "glb", "obj", "tvk", "png" or "vrm"
  bool whole_scene = false;  // download: every shape of the scene, not only the figure being edited
  int shape = 0;          // select, hide, remove: the shape's key
  bool hidden = false;    // hide: hidden or shown again
  int joint = 0;          // pose: the joint's key
  std::vector<double> values;  // pose: one value (axis, scale joints) or a quaternion x y z w (ball joints)
  int figure = 0;         // pose-preset: the key of the figure's root part
  std::string preset;     // pose-preset: "rest", "t-pose" or "a-pose"
  std::string source;     // motion: "data", "files" or "motions", the folder the file is in
  std::string name;       // motion: the file's name inside that folder
  bool in_place = false;  // motion: no travel across the floor
  double fps = 0;         // motion: frames per second to play at; 0: the motion's own
  int frame_number = 0;   // frame: the frame of the loaded motion, from 0
};

// Largest message a page may send, in bytes.
constexpr std::size_t page_request_max_bytes = 16 * 1024;

// Decodes one text message (a JSON object with "op" and the action's fields). False with a
// reason in `error` for anything else: not JSON, unknown "op", a field missing, of the
// wrong type or out of range. Never throws.
bool decode_page_request(std::string_view text, page_request& out, std::string& error);
