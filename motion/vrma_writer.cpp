/*
 * Turns a clip into .vrma bytes in one pass. It checks the bones' names and hierarchy, then builds
 * the glTF JSON and a float32 binary buffer side by side: each accessor appends its values to the
 * buffer and records a buffer view at the buffer's current end. Every sampler shares the one time
 * accessor, so all channels key at k * frame_time. The JSON is padded to four bytes, and both
 * chunks are wrapped in a glb header whose integers put_u32 writes little-endian. Any refusal
 * returns an empty vector.
 */
#include "motion/vrma_writer.h"

#include <cmath>
#include <cstring>
#include <set>

#include <nlohmann/json.hpp>

#include "motion/humanoid_map.h"

namespace motion {

namespace {

using json = nlohmann::json;

// True only when no component is infinite or NaN; the writer refuses such values rather than put
// them in the file.
bool finite(const vec3& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }
bool finite(const quat& q) {
  return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

// Appends v least significant byte first, the order glb headers and chunks use, whatever the
// host's own byte order is.
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace

std::vector<std::uint8_t> write_vrma(const clip& c, std::string* problem) {
  // Every refusal goes through here, so the caller always gets an empty vector, and the reason
  // only when it passed a place for it.
  auto refuse = [&](const std::string& why) {
    if (problem) *problem = why;
    return std::vector<std::uint8_t>();
  };
  if (c.bones.empty() || c.bones[0].name != "hips" || c.bones[0].parent != -1)
    return refuse("the first bone must be the root, named hips");
  // Written as !(x > 0) so that a NaN unit fails the test too.
  if (!(c.unit > 0) || !std::isfinite(c.unit)) return refuse("the unit must be a positive number of metres");
  if (!(c.frame_time > 0) || !std::isfinite(c.frame_time)) return refuse("the frame time must be positive");
  // known holds the humanoid names without the eyes; seen catches a name used twice.
  std::set<std::string> known, seen;
  for (const humanoid_bone_rule& r : humanoid_bones())
    if (r.name != "leftEye" && r.name != "rightEye") known.insert(r.name);
  const std::size_t n = c.bones.size();
  for (std::size_t i = 0; i < n; ++i) {
    const bone& b = c.bones[i];
    if (!known.count(b.name)) return refuse("bone '" + b.name + "' is no humanoid bone a VRMA may animate");
    if (!seen.insert(b.name).second) return refuse("two bones named '" + b.name + "'");
    // A parent index below i means parents always precede their children, so the bones form one
    // tree under the hips with no cycle: parents {-1, 0, 1} pass, while bone 2 with parent 2 or 3
    // is refused.
    if (i > 0 && (b.parent < 0 || static_cast<std::size_t>(b.parent) >= i))
      return refuse("bone '" + b.name + "' must have a parent listed before it");
    if (!finite(b.offset) || !finite(b.rest)) return refuse("bone '" + b.name + "' has a length or rotation that is not finite");
  }

  std::vector<pose_frame> rest;
  // A clip without frames is written as one frame, its rest pose; rest keeps that frame alive
  // while frames refers to it.
  const std::vector<pose_frame>& frames = c.frames.empty() ? (rest = {c.rest_frame()}) : c.frames;
  const std::size_t count = frames.size();

  // The binary chunk: times, then per bone its rotations, then the hips' places (float32).
  std::vector<float> bin;
  json accessors = json::array(), views = json::array();
  // Adds a buffer view covering exactly the new values, and an accessor over it. Byte offsets are
  // four times the float index: a call after the 3 times gets byteOffset 12. Only the time
  // accessor asks for bounds, taken from its first and last values because the times increase.
  auto add_accessor = [&](const std::vector<float>& values, const char* type, std::size_t components,
                          bool bounds) -> std::size_t {
    const std::size_t offset = bin.size() * 4;
    bin.insert(bin.end(), values.begin(), values.end());
    views.push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", values.size() * 4}});
    json a = {{"bufferView", views.size() - 1}, {"componentType", 5126}, {"count", values.size() / components},
              {"type", type}};
    if (bounds) {
      a["min"] = {values.front()};
      a["max"] = {values.back()};
    }
    accessors.push_back(a);
    return accessors.size() - 1;
  };
  std::vector<float> times(count);
  // Times are computed in double and then rounded to float, so a long clip or a tiny frame time
  // can make neighbours equal in float; the next check refuses that.
  for (std::size_t k = 0; k < count; ++k) times[k] = static_cast<float>(static_cast<double>(k) * c.frame_time);
  for (std::size_t k = 1; k < count; ++k)
    if (!(times[k] > times[k - 1])) return refuse("the keyframe times are not increasing in single precision");
  const std::size_t time_accessor = add_accessor(times, "SCALAR", 1, true);

  json nodes = json::array(), channels = json::array(), samplers = json::array(), human_bones = json::object();
  std::vector<json> children(n, json::array());
  // Indexing by parent is in range because every parent was checked to be below its child.
  for (std::size_t i = 1; i < n; ++i) children[static_cast<std::size_t>(c.bones[i].parent)].push_back(i);
  for (std::size_t i = 0; i < n; ++i) {
    const bone& b = c.bones[i];
    const vec3 t = c.unit * b.offset;
    const quat r = normalized(b.rest);
    json node = {{"name", b.name}, {"translation", {t[0], t[1], t[2]}}};
    // After normalizing, a zero vector part means w is 1 or -1, both the identity, so the rotation
    // is left out of the node.
    if (r.x != 0 || r.y != 0 || r.z != 0) node["rotation"] = {r.x, r.y, r.z, r.w};
    if (!children[i].empty()) node["children"] = children[i];
    nodes.push_back(node);
    human_bones[b.name] = {{"node", i}};

    std::vector<float> rotations;
    rotations.reserve(count * 4);
    // Starting from the rest keeps the first key in the rest's hemisphere.
    quat previous = r;
    for (const pose_frame& f : frames) {
      // A frame with fewer rotations than bones falls back to the bone's rest for the missing
      // ones.
      quat q = normalized(i < f.rotations.size() ? f.rotations[i] : b.rest);
      if (!finite(q)) return refuse("bone '" + b.name + "' has a rotation that is not finite");
      // Keep neighbouring keys in one hemisphere, so that interpolation takes the short way.
      if (q.w * previous.w + q.x * previous.x + q.y * previous.y + q.z * previous.z < 0) q = {-q.w, -q.x, -q.y, -q.z};
      previous = q;
      // glTF orders quaternion components x, y, z, w.
      for (double v : {q.x, q.y, q.z, q.w}) rotations.push_back(static_cast<float>(v));
    }
    samplers.push_back({{"input", time_accessor}, {"output", add_accessor(rotations, "VEC4", 4, false)},
                        {"interpolation", "LINEAR"}});
    channels.push_back({{"sampler", samplers.size() - 1}, {"target", {{"node", i}, {"path", "rotation"}}}});
    // Only the hips get a translation channel; the other bones keep their node translation, their
    // offset.
    if (i == 0) {
      std::vector<float> places;
      for (const pose_frame& f : frames) {
        const vec3 p = c.unit * f.root;
        for (double v : p) {
          const float fv = static_cast<float>(v);
          // A place that is finite in double can still overflow to infinity as a float, so the
          // test is made after the conversion.
          if (!std::isfinite(fv)) return refuse("the root's place is not finite in single precision");
          places.push_back(fv);
        }
      }
      samplers.push_back({{"input", time_accessor}, {"output", add_accessor(places, "VEC3", 3, false)},
                          {"interpolation", "LINEAR"}});
      channels.push_back({{"sampler", samplers.size() - 1}, {"target", {{"node", 0}, {"path", "translation"}}}});
    }
  }

  json doc = {
      {"asset", {{"version", "2.0"}, {"generator", "tavrik motion"}}},
      {"extensionsUsed", {"VRMC_vrm_animation"}},
      {"extensions", {{"VRMC_vrm_animation", {{"specVersion", "1.0"}, {"humanoid", {{"humanBones", human_bones}}}}}}},
      {"scene", 0},
      {"scenes", {{{"nodes", {0}}}}},
      {"nodes", nodes},
      {"animations", {{{"channels", channels}, {"samplers", samplers}}}},
      {"accessors", accessors},
      {"bufferViews", views},
      {"buffers", {{{"byteLength", bin.size() * 4}}}},
  };
  // dump() gives compact JSON; blanks pad it to a multiple of four, which the glb chunk layout
  // requires.
  std::string text = doc.dump();
  while (text.size() % 4) text += ' ';
  const std::size_t bin_bytes = bin.size() * 4;  // floats: already a multiple of 4
  std::vector<std::uint8_t> out;
  out.reserve(12 + 8 + text.size() + 8 + bin_bytes);
  put_u32(out, 0x46546C67);  // "glTF"
  put_u32(out, 2);
  // Total length: the 12-byte header, an 8-byte chunk header plus the JSON, and an 8-byte chunk
  // header plus the binary; 100 JSON bytes and 48 binary bytes give 176.
  put_u32(out, static_cast<std::uint32_t>(12 + 8 + text.size() + 8 + bin_bytes));
  put_u32(out, static_cast<std::uint32_t>(text.size()));
  put_u32(out, 0x4E4F534A);  // "JSON"
  out.insert(out.end(), text.begin(), text.end());
  put_u32(out, static_cast<std::uint32_t>(bin_bytes));
  put_u32(out, 0x004E4942);  // "BIN"
  // Each float's bits are copied into a uint32, so put_u32 writes them little-endian like the
  // header fields.
  for (float f : bin) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    put_u32(out, u);
  }
  return out;
}

}  // namespace motion
