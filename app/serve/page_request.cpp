/*
 * Turns one text message from a page into a page_request, or into a reason it is refused. The size
 * is checked first, then the JSON is parsed without exceptions and "op" is looked up to choose the
 * kind. An optional "seq" is read next, then a switch reads the fields that kind needs with
 * get_int and get_bool, which bound each number and name the field in `error`. It stops at the
 * first field that fails, so `out` may already hold some fields when false is returned.
 */
#include "app/serve/page_request.h"

#include "app/serve/download_writer.h"

#include <cmath>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>

namespace {

using json = nlohmann::json;

// Reads the field `name` of `j` into `out`; false with `error` when it is missing or unfit.
bool get_int(const json& j, const char* name, int lo, int hi, int& out, std::string& error) {
  // is_number_integer holds for both signed and unsigned JSON numbers, so either kind passes this
  // test.
  const auto it = j.find(name);
  if (it == j.end() || !it->is_number_integer()) {
    error = std::string("\"") + name + "\" must be a whole number";
    return false;
  }
  // An unsigned number larger than long long can hold would wrap to a negative value if read as
  // long long. Such a number, for example 18446744073709551615, is read as hi + 1 instead so that
  // the range check below rejects it. hi is an int, so hi + 1 always fits.
  const long long v = it->is_number_unsigned() && it->get<unsigned long long>() > static_cast<unsigned long long>(hi)
                          ? static_cast<long long>(hi) + 1
                          : it->get<long long>();
  if (v < lo || v > hi) {
    error = std::string("\"") + name + "\" is out of range";
    return false;
  }
  out = static_cast<int>(v);
  return true;
}

bool get_bool(const json& j, const char* name, bool& out, std::string& error) {
  const auto it = j.find(name);
  if (it == j.end() || !it->is_boolean()) {
    error = std::string("\"") + name + "\" must be true or false";
    return false;
  }
  out = it->get<bool>();
  return true;
}

// Bound for the press and move coordinates: x and y are accepted from -1048576 to 1048576.
constexpr int max_pixel = 1 << 20;
// Upper bound for keys, numbers and counts; every such value then fits in an int.
constexpr int max_number = std::numeric_limits<int>::max();

}  // namespace

bool decode_page_request(std::string_view text, page_request& out, std::string& error) {
  // Clears every field so nothing left over from an earlier message survives into this one.
  out = page_request{};
  // Checked before parsing, so oversized text never reaches the parser.
  if (text.size() > page_request_max_bytes) {
    error = "the message is too long";
    return false;
  }
  // With exceptions off, bad JSON gives a discarded value instead of throwing, which lets this
  // function keep its promise never to throw.
  const json j = json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "expected a JSON object";
    return false;
  }
  const auto op = j.find("op");
  if (op == j.end() || !op->is_string()) {
    error = "expected \"op\" naming the action";
    return false;
  }
  // Built once on first use. The page's "delete" maps to the kind remove.
  static const std::map<std::string, page_request::kind_type> kinds = {
      {"click", page_request::click}, {"toggle", page_request::toggle},   {"tab", page_request::tab},
      {"popup", page_request::popup}, {"type", page_request::type},       {"press", page_request::press},
      {"move", page_request::move},   {"release", page_request::release}, {"key", page_request::key},
      {"answer", page_request::answer}, {"download", page_request::download},
      {"select", page_request::select}, {"hide", page_request::hide},       {"delete", page_request::remove},
      {"undo", page_request::undo},     {"redo", page_request::redo},       {"catalogue", page_request::catalogue},
      {"pose", page_request::pose},     {"pose-preset", page_request::pose_preset},
      {"motion-files", page_request::motion_files}, {"motion", page_request::motion}, {"frame", page_request::frame}};
  const auto kind = kinds.find(op->get<std::string>());
  if (kind == kinds.end()) {
    error = "unknown \"op\"";
    return false;
  }
  out.kind = kind->second;
  // "seq" is optional and stays 0 when absent. Its bounds of 0 to INT_MAX always fit the uint32
  // field.
  if (j.contains("seq")) {
    int seq = 0;
    if (!get_int(j, "seq", 0, max_number, seq, error)) return false;
    out.seq = static_cast<std::uint32_t>(seq);
  }
  switch (out.kind) {
    case page_request::click:
    case page_request::toggle:
      return get_int(j, "control", 1, max_number, out.control, error);
    case page_request::tab:
    case page_request::popup:
      return get_int(j, "control", 1, max_number, out.control, error) &&
             get_int(j, "index", 0, max_number, out.index, error);
    case page_request::type: {
      if (!get_int(j, "control", 1, max_number, out.control, error)) return false;
      const auto v = j.find("value");
      // is_number also accepts whole numbers, and get<double> converts them.
      if (v == j.end() || !v->is_number() || !std::isfinite(v->get<double>())) {
        error = "\"value\" must be a finite number";
        return false;
      }
      out.value = v->get<double>();
      return true;
    }
    case page_request::press:
      if (!get_int(j, "window", 1, max_number, out.window, error)) return false;
      // After reading "window", press shares move's reading of x and y.
      [[fallthrough]];
    case page_request::move:
      return get_int(j, "x", -max_pixel, max_pixel, out.x, error) && get_int(j, "y", -max_pixel, max_pixel, out.y, error);
    // These actions carry no fields beyond "op" and "seq".
    case page_request::release:
    case page_request::undo:
    case page_request::redo:
    case page_request::catalogue:
    case page_request::motion_files:
      return true;
    case page_request::frame:
      return get_int(j, "frame", 0, max_number, out.frame_number, error);
    case page_request::motion: {
      const auto source = j.find("source");
      if (source == j.end() || !source->is_string() ||
          (*source != "data" && *source != "files" && *source != "motions")) {
        error = "\"source\" must be data, files or motions";
        return false;
      }
      out.source = source->get<std::string>();
      const auto name = j.find("name");
      if (name == j.end() || !name->is_string() || name->get<std::string>().empty()) {
        error = "\"name\" must name a motion file";
        return false;
      }
      out.name = name->get<std::string>();
      if (j.contains("inPlace") && !get_bool(j, "inPlace", out.in_place, error)) return false;
      if (const auto fps = j.find("fps"); fps != j.end()) {
        // The test is written as !(fps >= 0) so that a value which compares false with everything
        // is refused as well as a negative one.
        if (!fps->is_number() || !(fps->get<double>() >= 0) || fps->get<double>() > 1000) {
          error = "\"fps\" must be a number from 0 (the motion's own rate) to 1000";
          return false;
        }
        out.fps = fps->get<double>();
      }
      return true;
    }
    case page_request::select:
    case page_request::remove:
      return get_int(j, "shape", 1, max_number, out.shape, error);
    case page_request::hide:
      return get_int(j, "shape", 1, max_number, out.shape, error) && get_bool(j, "hidden", out.hidden, error);
    case page_request::key:
      return get_int(j, "code", 0, 0xffff, out.key_code, error) && get_bool(j, "down", out.down, error);
    case page_request::pose: {
      if (!get_int(j, "joint", 1, max_number, out.joint, error)) return false;
      const auto v = j.find("values");
      // Only the length is checked here; whether one value or a quaternion suits the joint is
      // decided when the pose is applied.
      if (v == j.end() || !v->is_array() || (v->size() != 1 && v->size() != 4)) {
        error = "\"values\" must be a list of one number or of four (a quaternion x y z w)";
        return false;
      }
      for (const json& x : *v) {
        // The host keeps 32-bit floats: a number beyond them is no pose either.
        if (!x.is_number() || !std::isfinite(x.get<double>()) ||
            std::abs(x.get<double>()) > std::numeric_limits<float>::max()) {
          error = "\"values\" must hold finite numbers";
          return false;
        }
        out.values.push_back(x.get<double>());
      }
      return true;
    }
    case page_request::pose_preset: {
      if (!get_int(j, "figure", 1, max_number, out.figure, error)) return false;
      const auto p = j.find("preset");
      if (p == j.end() || !p->is_string() ||
          (*p != "rest" && *p != "t-pose" && *p != "a-pose")) {
        error = "\"preset\" must be rest, t-pose or a-pose";
        return false;
      }
      out.preset = p->get<std::string>();
      return true;
    }
    case page_request::answer: {
      if (!get_int(j, "question", 1, max_number, out.question, error) || !get_bool(j, "ok", out.ok, error))
        return false;
      const auto s = j.find("strings");
      // "strings" is optional; when it is absent the list stays empty.
      if (s == j.end()) return true;
      if (!s->is_array() || s->size() > 8) {
        error = "\"strings\" must be a list of at most 8 texts";
        return false;
      }
      for (const json& item : *s) {
        if (!item.is_string()) {
          error = "\"strings\" must hold texts";
          return false;
        }
        out.strings.push_back(item.get<std::string>());
      }
      return true;
    }
    case page_request::download: {
      const auto w = j.find("what");
      if (w == j.end() || !w->is_string()) {
        error = "\"what\" must name the download: glb, obj, tvk, png or vrm";
        return false;
      }
      out.what = w->get<std::string>();
      // The name must be one that find_download knows; the text of the error lists those names for
      // the page.
      if (find_download(out.what) == nullptr) {
        error = "\"what\" must be glb, obj, tvk, png or vrm";
        return false;
      }
      // "scene" is optional and whole_scene stays false without it.
      return !j.contains("scene") || get_bool(j, "scene", out.whole_scene, error);
    }
  }
  // Reached only for a kind the switch above does not list.
  error = "unknown \"op\"";
  return false;
}
