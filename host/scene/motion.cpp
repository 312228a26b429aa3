/*
 * Captures, applies, reads and writes poses of the joints under a shape as joint_pose records:
 * kind, values, and a slash-separated path of encoded child names. Two text forms exist, plain
 * lines headed "klvmtn 1" and XML rooted at <klvmotion version="1">; parse_pose_text picks by
 * whether the first non-blank character is '<'. capture builds paths with encode_name and apply
 * resolves them back with decode_name, checking every record before it resets the poses under the
 * shape and sets the listed joints. save and load add file access and turn every failure into an
 * exception.
 */
#include "motion.h"

#include <cstdio>
#include <map>
#include <stdexcept>
#include <string_view>
#include <utility>

#include <rapidxml/rapidxml.hpp>

#include "host/streams/atomic_file.h"
#include "host/streams/text_stream.h"
#include "scene.h"
#include "shape.h"
#include "text_fields.h"

namespace kvh {

namespace {

// Percent-encodes '%', '/' and control characters as two uppercase hex digits, so "a/b" becomes
// "a%2Fb" and a name can never split a path.
std::string encode_name(const std::string& name) {
  std::string out;
  for (unsigned char c : name) {
    if (c == '%' || c == '/' || c < 0x20 || c == 0x7f) {
      char buffer[4];
      std::snprintf(buffer, sizeof buffer, "%%%02X", c);
      out += buffer;
    } else {
      out += static_cast<char>(c);
    }
  }
  // A child named exactly "." is encoded because resolve takes the path "." to mean the root
  // itself.
  if (out == ".") out = "%2E";
  return out;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Fails when '%' is not followed by two hex digits: in "a%4" (size 3), '%' at 1 needs 1+2 < 3, so
// it fails; "a%2fb" decodes to "a/b".
bool decode_name(const std::string& text, std::string& name) {
  name.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      name += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return false;
    int hi = hex_digit(text[i + 1]), lo = hex_digit(text[i + 2]);
    if (hi < 0 || lo < 0) return false;
    name += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

// Enough for attribute values in double quotes, which is how pose_text_xml writes them.
std::string xml_escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// Joint paths carry control characters only encoded (%XX, as written by collect): raw ones could
// not be written back (XML cannot hold most of them, a line break ends a plain record).
bool has_control_character(const std::string& path) {
  for (unsigned char c : path)
    if (c < 0x20 || c == 0x7f) return true;
  return false;
}

const char* const control_character = "the joint path has a control character (write it as %XX)";

// A ball joint carries a quaternion x, y, z, w; axis and scale joints one value.
std::size_t value_count(const std::string& kind) { return kind == "ball" ? 4 : 1; }

bool known_kind(const std::string& kind) { return kind == "ball" || kind == "axis" || kind == "scale"; }

// The root records as "." and its children without a leading "./": root child "arm" with child
// "hand" gives "arm/hand". Without every_joint only posed joints are kept.
void collect(const scene_shape& shape, const std::string& path, bool every_joint, std::vector<joint_pose>& out) {
  if (shape.is_joint() && (every_joint || shape.is_posed())) {
    joint_pose p{path, kind_word(shape.kind()), {}};
    if (shape.kind() == shape_kind::ball_joint) {
      quaternion q = shape.rotation();
      p.values = {q.x, q.y, q.z, q.w};
    } else {
      p.values = {shape.value()};
    }
    out.push_back(std::move(p));
  }
  for (const auto& child : shape.children()) {
    std::string name = encode_name(child->name());
    collect(*child, path == "." ? name : path + "/" + name, every_joint, out);
  }
}

// Each slash-separated part is decoded and matched to the first child of that name; a part that
// fails to decode or matches no child gives null.
scene_shape* resolve(scene_shape& root, const std::string& path) {
  if (path == ".") return &root;
  scene_shape* at = &root;
  std::size_t start = 0;
  while (at != nullptr) {
    std::size_t slash = path.find('/', start);
    std::string name;
    if (!decode_name(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start), name))
      return nullptr;
    scene_shape* next = nullptr;
    for (const auto& child : at->children())
      if (child->name() == name) {
        next = child.get();
        break;
      }
    at = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return at;
}

parsed<std::vector<joint_pose>> parse_plain(const std::string& text) {
  parsed<std::vector<joint_pose>> read;
  std::vector<std::string> lines = split_lines(text);
  bool header = false;
  std::vector<std::string_view> f;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // The failure carries the 1-based line; the records read so far stay in the result but mean
    // nothing once it failed.
    const auto stop = [&](std::string error) {
      read.result = read_result::failed(std::move(error), static_cast<int>(i + 1));
      return read;
    };
    // Blank and '#' lines are skipped everywhere, even before the header.
    if (line.empty() || line[0] == '#') continue;
    if (!header) {
      if (line != "klvmtn 1") return stop("expected the header \"klvmtn 1\"");
      header = true;
      continue;
    }
    joint_pose p;
    p.kind = line.substr(0, line.find(' '));
    if (!known_kind(p.kind)) return stop("unknown record \"" + p.kind + "\"");
    std::size_t n = value_count(p.kind);
    // The path is the last of the n+2 fields and must not be empty; "ball 0 0 0 1 arm/hand" needs
    // six.
    if (!split_fields(line, n + 2, f) || f.back().empty())
      return stop("expected \"" + p.kind + (n == 4 ? " <x> <y> <z> <w>" : " <value>") + " <joint path>\"");
    for (std::size_t k = 1; k <= n; ++k) {
      float v = 0;
      if (!parse_float(f[k], v)) return stop("\"" + std::string(f[k]) + "\" is not a number");
      p.values.push_back(v);
    }
    p.path = std::string(f.back());
    if (has_control_character(p.path)) return stop(control_character);
    read.value.push_back(std::move(p));
  }
  // A text of only blank and comment lines fails with no line number.
  if (!header) read.result = read_result::failed("the file is empty (no \"klvmtn 1\" header)");
  return read;
}

parsed<std::vector<joint_pose>> parse_xml(const std::string& text) {
  parsed<std::vector<joint_pose>> read;
  const auto stop = [&](std::string error) {
    read.result = read_result::failed(std::move(error));
    return read;
  };
  // rapidxml parses in place, so it needs a writable, zero-terminated copy of the text.
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  rapidxml::xml_document<> doc;
  try {
    doc.parse<0>(buffer.data());
  } catch (const rapidxml::parse_error& e) {
    // The XML library reports a malformed document by throwing; it ends here.
    std::ptrdiff_t at = e.where<char>() - buffer.data();
    return stop(std::string("not well-formed XML (") + e.what() + " at byte " + std::to_string(at) + ")");
  }
  rapidxml::xml_node<>* root = doc.first_node();
  if (root == nullptr || std::string(root->name()) != "klvmotion") return stop("the root element is not <klvmotion>");
  rapidxml::xml_attribute<>* version = root->first_attribute("version");
  if (version == nullptr || std::string(version->value()) != "1") return stop("<klvmotion> must have version=\"1\"");
  // Elements are counted from 1 for messages, which is the only position XML failures report.
  int index = 0;
  for (rapidxml::xml_node<>* n = root->first_node(); n != nullptr; n = n->next_sibling()) {
    ++index;
    joint_pose p;
    p.kind = n->name();
    std::string where = "element " + std::to_string(index) + " <" + p.kind + ">: ";
    if (!known_kind(p.kind)) return stop(where + "unknown element");
    rapidxml::xml_attribute<>* path = n->first_attribute("path");
    if (path == nullptr || *path->value() == '\0') return stop(where + "no path attribute");
    p.path = path->value();
    if (has_control_character(p.path)) return stop(where + control_character);
    // The attribute names follow the value order of the plain format, so both readers give the
    // same values.
    static const char* const ball_names[] = {"x", "y", "z", "w"};
    static const char* const value_names[] = {"value"};
    const char* const* names = p.kind == "ball" ? ball_names : value_names;
    for (std::size_t k = 0; k < value_count(p.kind); ++k) {
      rapidxml::xml_attribute<>* a = n->first_attribute(names[k]);
      float v = 0;
      if (a == nullptr || !parse_float(a->value(), v)) return stop(where + "attribute " + names[k] + " missing or not a number");
      p.values.push_back(v);
    }
    read.value.push_back(std::move(p));
  }
  return read;
}

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// Paths are written as they stand, so they must already be encoded as capture makes them.
std::string pose_text_plain(const std::vector<joint_pose>& poses) {
  std::string text = "klvmtn 1\n";
  for (const joint_pose& p : poses) {
    text += p.kind;
    for (float v : p.values) text += " " + format_float(v);
    text += " " + p.path + "\n";
  }
  return text;
}

std::string pose_text_xml(const std::vector<joint_pose>& poses) {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<klvmotion version=\"1\">\n";
  for (const joint_pose& p : poses) {
    text += "  <" + p.kind + " path=\"" + xml_escape(p.path) + "\"";
    if (p.kind == "ball") {
      const char* names[] = {"x", "y", "z", "w"};
      // At most four values are written for a ball; other kinds write only their first value, if
      // any.
      for (std::size_t k = 0; k < 4 && k < p.values.size(); ++k)
        text += std::string(" ") + names[k] + "=\"" + format_float(p.values[k]) + "\"";
    } else if (!p.values.empty()) {
      text += " value=\"" + format_float(p.values[0]) + "\"";
    }
    text += "/>\n";
  }
  text += "</klvmotion>\n";
  return text;
}

parsed<std::vector<joint_pose>> parse_pose_text(const std::string& text) {
  // Text that is empty or all whitespace goes to the plain reader, which reports the missing
  // header.
  std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first != std::string::npos && text[first] == '<') return parse_xml(text);
  return parse_plain(text);
}

std::vector<joint_pose> motion_object::capture(bool every_joint) const {
  std::vector<joint_pose> poses;
  collect(shape_, ".", every_joint, poses);
  return poses;
}

read_result motion_object::apply(const std::vector<joint_pose>& poses) const {
  // Every record is checked before any joint changes, so a bad record leaves the scene untouched.
  std::map<scene_shape*, const joint_pose*> targets;
  for (const joint_pose& p : poses) {
    scene_shape* joint = resolve(shape_, p.path);
    if (joint == nullptr) return read_result::failed("no joint \"" + p.path + "\" inside \"" + shape_.name() + "\"");
    if (!joint->is_joint() || p.kind != kind_word(joint->kind()))
      return read_result::failed("\"" + p.path + "\" is a " + kind_word(joint->kind()) + ", not a " + p.kind + " joint");
    if (p.values.size() != value_count(p.kind))
      return read_result::failed("\"" + p.path + "\" has the wrong number of values");
    // Keyed by joint, not by path: "a" and "%61" both resolve to the same child and count as
    // listed twice.
    if (!targets.emplace(joint, &p).second) return read_result::failed("\"" + p.path + "\" is listed twice");
  }
  // Every shape under the root, the root included, is reset, so joints not listed end in their
  // reset pose.
  std::vector<scene_shape*> stack{&shape_};
  while (!stack.empty()) {
    scene_shape* s = stack.back();
    stack.pop_back();
    s->reset_pose();
    for (const auto& child : s->children()) stack.push_back(child.get());
  }
  for (const auto& [joint, p] : targets) {
    if (p->kind == "ball") joint->set_rotation(quaternion{p->values[0], p->values[1], p->values[2], p->values[3]});
    else joint->set_value(p->values[0]);
  }
  return {};
}

void motion_object::save(const char* path) {
  if (path == nullptr || *path == '\0') throw std::runtime_error("no pose file name given");
  // get_bool_switch chooses whether every joint is saved or only the posed ones.
  std::vector<joint_pose> poses = capture(shape_.scene().get_bool_switch());
  // Only the ".xmlklvmtn" ending selects XML; every other name gets the plain form.
  std::string text = ends_with(path, ".xmlklvmtn") ? pose_text_xml(poses) : pose_text_plain(poses);
  std::string failure = write_file_atomically(path, text);
  if (!failure.empty()) throw std::runtime_error("cannot write the pose file: " + failure);
}

void motion_object::load(const char* path) {
  // The contract reports a pose file that cannot be loaded by throwing: the reasons the reader
  // and `apply` return are thrown here, naming the file.
  if (path == nullptr || *path == '\0') throw std::runtime_error("no pose file name given");
  std::string text;
  if (!read_file(path, text)) throw std::runtime_error(std::string("cannot read the pose file '") + path + "'");
  const parsed<std::vector<joint_pose>> poses = parse_pose_text(text);
  // apply runs only on a text that was read without error; either failure becomes the thrown
  // message.
  const read_result result = poses.result.ok() ? apply(poses.value) : poses.result;
  if (!result.ok()) throw std::runtime_error(std::string("pose file '") + path + "': " + result.message());
}

}  // namespace kvh
