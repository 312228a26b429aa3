/*
 * Reads a binary glTF file that carries a VRM animation into a clip of humanoid bones posed at
 * fixed sample times. read_vrma makes a reader whose run goes through fixed steps. It splits the
 * file into its JSON and binary chunks, links each node to its parent and sorts nodes by depth,
 * and maps humanoid names to nodes. It then computes rest transforms and lays out the bones
 * parents first from the hips, reads the first animation's rotation channels and the hips'
 * translation, and evaluates them at each output time. The steps share state through the reader's
 * members, so each depends on the ones before it, and any failed check throws a gltf_error that
 * read_vrma turns into the read_result message.
 */
#include "motion/vrma_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "motion/humanoid_map.h"

namespace motion {

namespace {

using json = nlohmann::json;

// Thrown by every check in this file: pointer locates the part at fault and what says what is
// wrong, and read_vrma joins them as "pointer: what".
struct gltf_error {
  std::string pointer;
  std::string what;
};

[[noreturn]] void fail(const std::string& pointer, const std::string& what) { throw gltf_error{pointer, what}; }

// Pointers are built one step at a time, e.g. at(at("/nodes", 3), "children") gives
// "/nodes/3/children".
std::string at(const std::string& pointer, const std::string& key) { return pointer + "/" + key; }
std::string at(const std::string& pointer, std::size_t index) { return pointer + "/" + std::to_string(index); }

// Returns null both when `object` is not a JSON object and when the key is absent, so callers can
// probe members of any value without checking its type first.
const json* member(const json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

const json& object_at(const json& object, const char* key, const std::string& pointer) {
  const json* v = member(object, key);
  if (!v) fail(at(pointer, key), "missing");
  if (!v->is_object()) fail(at(pointer, key), "expected an object");
  return *v;
}

const json& array_at(const json& object, const char* key, const std::string& pointer) {
  const json* v = member(object, key);
  if (!v) fail(at(pointer, key), "missing");
  if (!v->is_array()) fail(at(pointer, key), "expected an array");
  return *v;
}

// A non-negative integer below `limit`.
std::size_t index_value(const json& v, std::size_t limit, const std::string& pointer, const char* what) {
  // Only JSON integers pass, so 2.0 is refused. The parser gives non-negative integers the
  // unsigned type; anything else that is an integer is negative and reaches the last fail. Example
  // with limit 5: 4 returns 4, 5 gives "node 5 does not exist", -1 gives "node -1 does not exist".
  if (!v.is_number_integer()) fail(pointer, std::string("expected the index of a ") + what);
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u < limit) return static_cast<std::size_t>(u);
    fail(pointer, std::string(what) + " " + std::to_string(u) + " does not exist");
  }
  fail(pointer, std::string(what) + " " + std::to_string(v.get<std::int64_t>()) + " does not exist");
}

std::size_t index_at(const json& object, const char* key, std::size_t limit, const std::string& pointer,
                     const char* what) {
  const json* v = member(object, key);
  if (!v) fail(at(pointer, key), "missing");
  return index_value(*v, limit, at(pointer, key), what);
}

// `otherwise` is returned only for an absent, optional key; a present value must be an unsigned
// integer, so 4.0 and -1 both fail.
std::uint64_t size_at(const json& object, const char* key, const std::string& pointer, std::uint64_t otherwise,
                      bool required) {
  const json* v = member(object, key);
  if (!v) {
    if (required) fail(at(pointer, key), "missing");
    return otherwise;
  }
  if (!v->is_number_unsigned()) fail(at(pointer, key), "expected a non-negative integer");
  return v->get<std::uint64_t>();
}

// Translations of nodes and keys up to 1000 km; places in the scene (joints, the hips' place
// in each frame) up to 100 km, so that every offset between two joints is a valid translation.
constexpr double max_length = 1e6;  // metres
// Two places each within 100 km differ by at most 200 km on an axis, which keeps every
// joint-to-joint offset inside max_length.
constexpr double max_place = 1e5;

// An absent key gives `otherwise`; a present one must be an array of exactly N finite numbers, so
// a rotation given as [0, 0, 1] fails with "expected 4 numbers".
template <std::size_t N>
std::array<double, N> numbers_at(const json& object, const char* key, const std::string& pointer,
                                 std::array<double, N> otherwise) {
  const json* v = member(object, key);
  if (!v) return otherwise;
  if (!v->is_array() || v->size() != N) fail(at(pointer, key), "expected " + std::to_string(N) + " numbers");
  std::array<double, N> r{};
  for (std::size_t i = 0; i < N; ++i) {
    const json& x = (*v)[i];
    if (!x.is_number()) fail(at(at(pointer, key), i), "expected a number");
    r[i] = x.get<double>();
    if (!std::isfinite(r[i])) fail(at(at(pointer, key), i), "not a finite number");
  }
  return r;
}

// Takes glTF's x, y, z, w order and returns the quat with w first. A norm within 0.01 of 1 is
// accepted and divided out: 1.005 passes and is rescaled, while 1.02 fails.
quat unit_quat(double x, double y, double z, double w, const std::string& pointer) {
  const double n = std::sqrt(x * x + y * y + z * z + w * w);
  if (!std::isfinite(n) || std::fabs(n - 1) > 0.01) fail(pointer, "not a unit quaternion");
  return {w / n, x / n, y / n, z / n};
}

// The negated comparison also catches NaN; the message is chosen by comparing `limit` with
// max_length.
void check_length(const vec3& v, const std::string& pointer, double limit = max_length) {
  for (double x : v)
    if (!(std::fabs(x) <= limit)) fail(pointer, limit == max_length ? "a length over 1000 km" : "a place over 100 km away");
}

// rotation and translation are the node's local rest transform; the world ones are composed parent
// first in build_bones, and only nodes used by humanoid bones get any of them.
struct node_info {
  int parent = -1;
  quat rotation;
  vec3 translation{};
  quat world_rotation;
  vec3 world_position{};
};

// times strictly increase (checked in read_sampler); rotations are stored back as unit quaternions
// in x, y, z, w order.
struct sampler_data {
  std::vector<double> times;
  std::vector<double> values;  // 3 or 4 per key
  bool step = false;
  std::size_t input = 0;       // the input accessor
};

class reader {
 public:
  // Only the pointer is held: json_begin_ and bin_ point into `data`, so it must outlive run.
  reader(const std::uint8_t* data, std::size_t size, const vrma_options& o) : data_(data), size_(size), options_(o) {}

  clip run() {
    // The negated comparisons reject NaN as well as values outside (0, 1000].
    if (!(options_.fps > 0) || !(options_.fps <= 1000)) fail("options", "fps must be from 0 to 1000");
    container();
    // Parsing with exceptions off yields a discarded value on bad JSON instead of throwing.
    json doc = json::parse(json_begin_, json_end_, nullptr, false);
    if (doc.is_discarded()) fail("glb JSON chunk", "not valid JSON");
    if (!doc.is_object()) fail("", "expected a JSON object");
    read_nodes(doc);
    read_humanoid(doc);
    build_bones();
    read_animation(doc);
    return sample();
  }

 private:
  // Reads a little-endian 32-bit value byte by byte, whatever the host's byte order or the
  // pointer's alignment.
  static std::uint32_t u32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
  }

  // The header is 12 bytes and the first chunk's length and type follow at 12 and 16, with its
  // data from 20. A binary chunk, if any, starts at the next 4-byte boundary: a JSON length of 37
  // ends at 57, rounded to 60, so its header is 60 to 67 and its data starts at 68. A second chunk
  // of any other type leaves bin_ null and bin_size_ 0.
  void container() {
    if (size_ < 20) fail("glb", "too short for a binary glTF file");
    if (u32(data_) != 0x46546C67) fail("glb", "not a binary glTF file (no 'glTF' magic)");
    if (u32(data_ + 4) != 2) fail("glb", "version " + std::to_string(u32(data_ + 4)) + ", expected 2");
    const std::uint64_t length = u32(data_ + 8);
    // Bytes past the header's length are ignored; the length may be shorter than the buffer but
    // not longer.
    if (length > size_) fail("glb", "the header's length " + std::to_string(length) + " exceeds the file's size");
    const std::uint64_t json_length = u32(data_ + 12);
    if (u32(data_ + 16) != 0x4E4F534A) fail("glb", "the first chunk is not JSON");
    // The sums are 64-bit, so a 32-bit length cannot wrap them.
    if (20 + json_length > length) fail("glb", "the JSON chunk reaches past the end");
    json_begin_ = reinterpret_cast<const char*>(data_ + 20);
    json_end_ = json_begin_ + json_length;
    std::uint64_t next = 20 + json_length;
    next = (next + 3) & ~std::uint64_t{3};
    if (next + 8 <= length) {
      const std::uint64_t bin_length = u32(data_ + next);
      if (u32(data_ + next + 4) == 0x004E4942) {
        if (next + 8 + bin_length > length) fail("glb", "the BIN chunk reaches past the end");
        bin_ = data_ + next + 8;
        bin_size_ = static_cast<std::size_t>(bin_length);
      }
    }
  }

  // Builds parent links from each node's children list; a node listed as its own child or under
  // two parents fails, so every node has at most one parent. doc_nodes_ is kept for the later
  // steps that read node members.
  void read_nodes(const json& doc) {
    const json* nodes = member(doc, "nodes");
    if (!nodes) fail("/nodes", "missing");
    if (!nodes->is_array()) fail("/nodes", "expected an array");
    doc_nodes_ = nodes;
    const std::size_t n = nodes->size();
    nodes_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      const json& node = (*nodes)[i];
      const std::string p = at("/nodes", i);
      if (!node.is_object()) fail(p, "expected an object");
      if (const json* ch = member(node, "children")) {
        if (!ch->is_array()) fail(at(p, "children"), "expected an array");
        for (std::size_t k = 0; k < ch->size(); ++k) {
          const std::size_t c = index_value((*ch)[k], n, at(at(p, "children"), k), "node");
          if (c == i) fail(at(at(p, "children"), k), "a node cannot be its own child");
          if (nodes_[c].parent >= 0) fail(at(at(p, "children"), k), "node " + std::to_string(c) + " has two parents");
          nodes_[c].parent = static_cast<int>(i);
        }
      }
    }
    // Depths, with cycles found: a walk up that takes more steps than there are nodes loops.
    std::vector<long> depth(n, -1);
    for (std::size_t i = 0; i < n; ++i) {
      std::vector<std::size_t> path;
      std::size_t j = i;
      // The walk stops at a node whose depth is known or at a root. For a chain 2 -> 1 -> 0,
      // starting at 2 collects [2, 1], gives 0 depth 0, then sets 1 to 1 and 2 to 2.
      while (depth[j] < 0 && nodes_[j].parent >= 0) {
        path.push_back(j);
        // With at most one parent per node, a walk longer than the node count must revisit a node.
        if (path.size() > n) fail(at("/nodes", i), "the node tree has a cycle");
        j = static_cast<std::size_t>(nodes_[j].parent);
      }
      if (depth[j] < 0) depth[j] = 0;
      for (auto it = path.rbegin(); it != path.rend(); ++it) {
        depth[*it] = depth[j] + 1;
        j = *it;
      }
    }
    order_.resize(n);
    for (std::size_t i = 0; i < n; ++i) order_[i] = i;
    // Sorting by depth puts every parent before its children, which build_bones needs to compose
    // world transforms; the stable sort keeps index order among equal depths.
    std::stable_sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) { return depth[a] < depth[b]; });
  }

  // The rest transform of a node that a humanoid bone uses (the bone or an ancestor of one).
  void read_transform(std::size_t i) {
    // Called only for nodes on a path from a humanoid bone up to the root, so other nodes may
    // carry a matrix or scale unchecked.
    const json& node = (*doc_nodes_)[i];
    const std::string p = at("/nodes", i);
    if (member(node, "matrix")) fail(at(p, "matrix"), "not supported: give translation and rotation");
    const auto s = numbers_at<3>(node, "scale", p, {1, 1, 1});
    for (double x : s)
      if (std::fabs(x - 1) > 1e-4) fail(at(p, "scale"), "not supported: a VRMA's humanoid bones have no scale");
    const auto t = numbers_at<3>(node, "translation", p, {0, 0, 0});
    node_info& info = nodes_[i];
    info.translation = {t[0], t[1], t[2]};
    check_length(info.translation, at(p, "translation"));
    const auto r = numbers_at<4>(node, "rotation", p, {0, 0, 0, 1});
    info.rotation = unit_quat(r[0], r[1], r[2], r[3], at(p, "rotation"));
  }

  // Accepts specVersion "1.0" or "1.0-draft". Every key must be a known humanoid bone name; the
  // eyes are skipped before their node is read; two names on one node fail; and the hips are
  // required.
  void read_humanoid(const json& doc) {
    const std::string ext = "/extensions/VRMC_vrm_animation";
    const json& extensions = object_at(doc, "extensions", "");
    const json& vrma = object_at(extensions, "VRMC_vrm_animation", "/extensions");
    const json* version = member(vrma, "specVersion");
    if (!version || !version->is_string() || (*version != "1.0" && *version != "1.0-draft"))
      fail(at(ext, "specVersion"), "expected \"1.0\"");
    const json& humanoid = object_at(vrma, "humanoid", ext);
    const json& bones = object_at(humanoid, "humanBones", at(ext, "humanoid"));
    std::set<std::string> known;
    for (const humanoid_bone_rule& r : humanoid_bones()) known.insert(r.name);
    const std::string p = at(at(ext, "humanoid"), "humanBones");
    for (auto it = bones.begin(); it != bones.end(); ++it) {
      const std::string bp = at(p, it.key());
      if (!known.count(it.key())) fail(bp, "not a humanoid bone name");
      if (it.key() == "leftEye" || it.key() == "rightEye") continue;  // looked at, not animated
      if (!it->is_object()) fail(bp, "expected an object");
      const std::size_t node = index_at(*it, "node", nodes_.size(), bp, "node");
      for (const auto& [name, other] : bone_node_)
        if (other == node) fail(at(bp, "node"), "node " + std::to_string(node) + " is also " + name);
      bone_node_[it.key()] = node;
    }
    if (!bone_node_.count("hips")) fail(at(p, "hips"), "missing: a VRMA needs the hips");
  }

  void build_bones() {
    // The transforms of the humanoid nodes and their ancestors, then world transforms by depth.
    std::vector<bool> used(nodes_.size(), false);
    // Marks each bone's node and its ancestors; a walk stops at the first marked node, since
    // everything above it is already marked.
    for (const auto& [name, node] : bone_node_)
      for (long j = static_cast<long>(node); j >= 0 && !used[static_cast<std::size_t>(j)];
           j = nodes_[static_cast<std::size_t>(j)].parent)
        used[static_cast<std::size_t>(j)] = true;
    // In depth order, a parent's world transform is always ready before its child's.
    for (std::size_t i : order_) {
      if (!used[i]) continue;
      read_transform(i);
      node_info& n = nodes_[i];
      if (n.parent < 0) {
        n.world_rotation = n.rotation;
        n.world_position = n.translation;
      } else {
        const node_info& p = nodes_[static_cast<std::size_t>(n.parent)];
        n.world_rotation = normalized(p.world_rotation * n.rotation);
        n.world_position = p.world_position + rotate(p.world_rotation, n.translation);
      }
      check_length(n.world_position, at("/nodes", i), max_place);
    }
    std::map<std::size_t, std::string> name_of;
    for (const auto& [name, node] : bone_node_) name_of[node] = name;
    // Depth first from the hips' node, children in the order listed.
    const std::size_t hips = bone_node_.at("hips");
    std::vector<std::pair<std::size_t, int>> stack{{hips, -1}};  // node, the nearest bone above it
    while (!stack.empty()) {
      const auto [node, above] = stack.back();
      stack.pop_back();
      // A node with no humanoid name adds no bone; its children hang from the nearest bone above
      // it.
      int bone_index = above;
      const auto named = name_of.find(node);
      if (named != name_of.end()) {
        bone b;
        b.name = named->second;
        b.parent = above;
        const node_info& n = nodes_[node];
        const quat up_rotation = n.parent >= 0 ? nodes_[static_cast<std::size_t>(n.parent)].world_rotation : quat{};
        // The hips keep their world offset and rotation, and their prefix is the world rotation of
        // the node above them. For other bones, offset and rest are taken in the parent bone's
        // frame, and the prefix folds in the rest rotations of any unnamed nodes between the two,
        // so sample's prefix times local gives the turn relative to the parent bone.
        if (above < 0) {
          b.offset = n.world_position;
          b.rest = n.world_rotation;
          prefix_.push_back(up_rotation);
        } else {
          const node_info& pn = nodes_[bone_nodes_[static_cast<std::size_t>(above)]];
          const quat inv = conjugate(pn.world_rotation);
          b.offset = rotate(inv, n.world_position - pn.world_position);
          b.rest = normalized(inv * n.world_rotation);
          prefix_.push_back(normalized(inv * up_rotation));
        }
        result_.bones.push_back(b);
        bone_nodes_.push_back(node);
        bone_of_node_[node] = static_cast<int>(result_.bones.size()) - 1;
        bone_index = static_cast<int>(result_.bones.size()) - 1;
      }
      if (const json* ch = member((*doc_nodes_)[node], "children"))
        for (std::size_t k = ch->size(); k-- > 0;) stack.push_back({(*ch)[k].get<std::size_t>(), bone_index});
    }
    // A humanoid node not reached from the hips, such as one beside them, fails here.
    for (const auto& [name, node] : bone_node_)
      if (!bone_of_node_.count(node))
        fail("/extensions/VRMC_vrm_animation/humanoid/humanBones/" + name + "/node",
             "node " + std::to_string(node) + " is not below the hips");
    // -1 marks a bone with no rotation channel, which keeps its rest rotation.
    rotation_sampler_.assign(result_.bones.size(), -1);
  }

  // Returns count times `components` FLOAT values as doubles; the accessor must be dense and point
  // into buffer 0, the glb's binary chunk.
  std::vector<double> read_accessor(const json& doc, std::size_t index, const char* type, std::size_t components,
                                    const std::string& pointer) {
    const json& accessors = array_at(doc, "accessors", "");
    if (index >= accessors.size()) fail(pointer, "accessor " + std::to_string(index) + " does not exist");
    const json& a = accessors[index];
    const std::string p = at("/accessors", index);
    if (!a.is_object()) fail(p, "expected an object");
    if (member(a, "sparse")) fail(at(p, "sparse"), "sparse accessors are not supported");
    const json* ct = member(a, "componentType");
    if (!ct || *ct != 5126) fail(at(p, "componentType"), "expected FLOAT (5126)");
    const json* ty = member(a, "type");
    if (!ty || *ty != type) fail(at(p, "type"), std::string("expected ") + type);
    const std::uint64_t count = size_at(a, "count", p, 0, true);
    if (count == 0) fail(at(p, "count"), "expected at least 1");
    const std::uint64_t offset = size_at(a, "byteOffset", p, 0, false);
    if (offset % 4) fail(at(p, "byteOffset"), "not a multiple of 4");
    const json& views = array_at(doc, "bufferViews", "");
    const std::size_t vi = index_at(a, "bufferView", views.size(), p, "bufferView");
    const json& v = views[vi];
    const std::string vp = at("/bufferViews", vi);
    if (!v.is_object()) fail(vp, "expected an object");
    const json& buffers = array_at(doc, "buffers", "");
    const std::size_t bi = index_at(v, "buffer", buffers.size(), vp, "buffer");
    if (bi != 0 || !buffers[0].is_object() || member(buffers[0], "uri"))
      fail(at(vp, "buffer"), "expected the glb's binary chunk (buffer 0 without uri)");
    const std::uint64_t buffer_length = size_at(buffers[0], "byteLength", "/buffers/0", 0, true);
    // With no binary chunk bin_size_ is 0, so any positive byteLength fails.
    if (buffer_length > bin_size_) fail("/buffers/0/byteLength", "larger than the glb's binary chunk");
    const std::uint64_t view_offset = size_at(v, "byteOffset", vp, 0, false);
    const std::uint64_t view_length = size_at(v, "byteLength", vp, 0, true);
    if (view_offset % 4) fail(at(vp, "byteOffset"), "not a multiple of 4");
    // Written as a subtraction so that offset plus length cannot overflow.
    if (view_offset > buffer_length || view_length > buffer_length - view_offset)
      fail(vp, "reaches past the end of buffer 0");
    const std::uint64_t element = 4 * components;
    const std::uint64_t stride = size_at(v, "byteStride", vp, element, false);
    if (stride < element || stride % 4 || stride > 252) fail(at(vp, "byteStride"), "invalid");
    // The count test bounds count before stride * (count - 1) is computed. With a view length of
    // 100, offset 0, and stride and element both 16, count may be at most 7 by the first test. The
    // second then refuses 7 (96 + 16 = 112) and allows 6 (80 + 16 = 96).
    if (offset > view_length || count > (view_length - offset) / stride + 1 ||
        offset + stride * (count - 1) + element > view_length)
      fail(p, "reaches past the end of its buffer view");
    std::vector<double> values;
    values.reserve(static_cast<std::size_t>(count * components));
    const std::uint8_t* base = bin_ + view_offset + offset;
    for (std::uint64_t k = 0; k < count; ++k)
      for (std::size_t c = 0; c < components; ++c) {
        float f;
        // Copies the four bytes into a float, so the read needs no alignment and takes them as the
        // host's float.
        std::memcpy(&f, base + k * stride + c * 4, 4);
        if (!std::isfinite(f)) fail(p, "holds a number that is not finite");
        values.push_back(f);
      }
    return values;
  }

  // Only the first animation is read. Channels targeting no node, nodes that are not bones, or
  // paths other than rotation (and translation of the hips) are skipped; a second channel for the
  // same slot fails.
  void read_animation(const json& doc) {
    const json* animations = member(doc, "animations");
    if (!animations || !animations->is_array() || animations->empty()) fail("/animations", "the file has no animation");
    const json& anim = (*animations)[0];
    const std::string p = "/animations/0";
    if (!anim.is_object()) fail(p, "expected an object");
    const json& channels = array_at(anim, "channels", p);
    const json& samplers = array_at(anim, "samplers", p);
    for (std::size_t i = 0; i < channels.size(); ++i) {
      const std::string cp = at(at(p, "channels"), i);
      const json& ch = channels[i];
      if (!ch.is_object()) fail(cp, "expected an object");
      const std::size_t si = index_at(ch, "sampler", samplers.size(), cp, "sampler");
      const json& target = object_at(ch, "target", cp);
      const json* node_value = member(target, "node");
      if (!node_value) continue;  // animates something of an extension: nothing of ours
      const std::size_t node = index_value(*node_value, nodes_.size(), at(at(cp, "target"), "node"), "node");
      const json* path = member(target, "path");
      if (!path || !path->is_string()) fail(at(at(cp, "target"), "path"), "expected a string");
      const auto bone_it = bone_of_node_.find(node);
      if (bone_it == bone_of_node_.end()) continue;
      const int b = bone_it->second;
      const bool rotation = *path == "rotation";
      // Bone 0 is the hips, since build_bones starts its walk there.
      const bool translation = *path == "translation" && b == 0;
      if (!rotation && !translation) continue;
      int& slot = rotation ? rotation_sampler_[static_cast<std::size_t>(b)] : translation_sampler_;
      if (slot >= 0) fail(cp, "a second " + path->get<std::string>() + " channel of node " + std::to_string(node));
      slot = read_sampler(doc, samplers, si, at(at(p, "samplers"), si), rotation);
    }
  }

  int read_sampler(const json& doc, const json& samplers, std::size_t si, const std::string& sp, bool rotation) {
    const json& s = samplers[si];
    if (!s.is_object()) fail(sp, "expected an object");
    sampler_data d;
    // With no interpolation member the sampler stays LINEAR.
    if (const json* interp = member(s, "interpolation")) {
      if (*interp == "STEP") d.step = true;
      else if (*interp == "CUBICSPLINE") fail(at(sp, "interpolation"), "CUBICSPLINE is not supported");
      else if (*interp != "LINEAR") fail(at(sp, "interpolation"), "expected LINEAR, STEP or CUBICSPLINE");
    }
    const json& accessors = array_at(doc, "accessors", "");
    d.input = index_at(s, "input", accessors.size(), sp, "accessor");
    d.times = read_accessor(doc, d.input, "SCALAR", 1, at(sp, "input"));
    // The times must strictly increase, so value_at's upper_bound and the division by a key gap
    // are well defined.
    for (std::size_t k = 1; k < d.times.size(); ++k)
      if (!(d.times[k] > d.times[k - 1])) fail(at("/accessors", d.input), "the keyframe times do not increase");
    const std::size_t out = index_at(s, "output", accessors.size(), sp, "accessor");
    d.values = read_accessor(doc, out, rotation ? "VEC4" : "VEC3", rotation ? 4 : 3, at(sp, "output"));
    const std::size_t k = rotation ? 4 : 3;
    // A value count that does not divide evenly is caught too: 10 keys need 40 numbers for VEC4,
    // and 38 numbers give 9 here.
    if (d.values.size() / k != d.times.size())
      fail(at(sp, "output"), "has " + std::to_string(d.values.size() / k) + " values for " +
                                 std::to_string(d.times.size()) + " keyframes");
    for (std::size_t i = 0; i < d.times.size(); ++i) {
      double* v = &d.values[i * k];
      if (rotation) {
        // Rotations are renormalised and written back in x, y, z, w order; translations are held
        // to 1000 km.
        const quat q = unit_quat(v[0], v[1], v[2], v[3], at("/accessors", out));
        v[0] = q.x, v[1] = q.y, v[2] = q.z, v[3] = q.w;
      } else {
        check_length({v[0], v[1], v[2]}, at("/accessors", out));
      }
    }
    samplers_.push_back(std::move(d));
    return static_cast<int>(samplers_.size()) - 1;
  }

  // The sampler's value at time t: k numbers.
  void value_at(const sampler_data& d, double t, std::size_t k, double* out) const {
    const auto& ts = d.times;
    const std::size_t n = ts.size();
    std::size_t i = 0;
    double u = 0;
    // Before the first key or after the last, t is clamped to that key's value. In between,
    // upper_bound finds the last key at or before t: with times {0, 1, 2} and t = 1.25, i = 1 and
    // u = 0.25. STEP keeps u at 0.
    if (t <= ts.front()) {
      i = 0;
    } else if (t >= ts.back()) {
      i = n - 1;
    } else {
      i = static_cast<std::size_t>(std::upper_bound(ts.begin(), ts.end(), t) - ts.begin()) - 1;
      u = d.step ? 0 : (t - ts[i]) / (ts[i + 1] - ts[i]);
    }
    const double* a = &d.values[i * k];
    // u is 0 whenever i is the last key, so b is read only when a next key exists.
    if (u == 0) {
      std::copy(a, a + k, out);
      return;
    }
    const double* b = a + k;
    if (k == 4) {
      // The stored x, y, z, w is reordered to w first for slerp.
      const quat q = slerp({a[3], a[0], a[1], a[2]}, {b[3], b[0], b[1], b[2]}, u);
      out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w;
    } else {
      for (std::size_t c = 0; c < k; ++c) out[c] = a[c] + u * (b[c] - a[c]);
    }
  }

  // With nothing animated, one frame at time 0 is made. With shared_keyframes asked for, and all
  // used samplers sharing evenly spaced times at least 1 ms apart, those keys become the frames
  // and their spacing the frame time. Otherwise frames are spaced at fps from the earliest start
  // to the latest end.
  clip sample() {
    std::vector<const sampler_data*> used;
    for (int s : rotation_sampler_)
      if (s >= 0) used.push_back(&samplers_[static_cast<std::size_t>(s)]);
    if (translation_sampler_ >= 0) used.push_back(&samplers_[static_cast<std::size_t>(translation_sampler_)]);
    std::vector<double> times;
    double frame_time = 1 / options_.fps;
    if (used.empty()) {
      times = {0};
    } else {
      double start = used.front()->times.front(), end = used.front()->times.back();
      bool shared = options_.shared_keyframes;
      for (const sampler_data* d : used) {
        start = std::min(start, d->times.front());
        end = std::max(end, d->times.back());
        shared = shared && d->times == used.front()->times;
      }
      const std::vector<double>& keys = used.front()->times;
      if (shared && keys.size() > 1) {
        const double step = (keys.back() - keys.front()) / static_cast<double>(keys.size() - 1);
        shared = step >= 1e-3;
        for (std::size_t k = 0; shared && k < keys.size(); ++k)
          shared = std::fabs(keys[k] - (keys.front() + static_cast<double>(k) * step)) <=
                   1e-3 * step + 1e-6 * std::fabs(keys[k]);
        if (shared) frame_time = step;
      }
      if (shared) {
        times = keys;
      } else {
        // Start 0, end 2 and fps 30 give floor(60 + 1e-6) + 1 = 61 frames, 0 to 2 inclusive; the
        // 1e-6 keeps the last frame when the product lands just below a whole number.
        const double frames = std::floor((end - start) * options_.fps + 1e-6) + 1;
        if (!(frames <= vrma_max_frames))
          fail("/animations/0", "lasts " + std::to_string(end - start) + " s: more than " +
                                    std::to_string(vrma_max_frames) + " frames");
        for (int k = 0; k < static_cast<int>(frames); ++k) times.push_back(start + k / options_.fps);
      }
    }
    // Also catches shared key lists longer than the limit, which skip the check above.
    if (times.size() > static_cast<std::size_t>(vrma_max_frames))
      fail("/animations/0", "more than " + std::to_string(vrma_max_frames) + " frames");
    result_.frame_time = frame_time;
    // unit 1: the clip's lengths are taken as metres.
    result_.unit = 1;
    const std::size_t nb = result_.bones.size();
    const node_info& hips = nodes_[bone_nodes_[0]];
    const node_info* above_hips = hips.parent >= 0 ? &nodes_[static_cast<std::size_t>(hips.parent)] : nullptr;
    for (double t : times) {
      pose_frame f;
      f.rotations.resize(nb);
      for (std::size_t b = 0; b < nb; ++b) {
        // A bone with no rotation channel keeps its node's rest rotation.
        quat local = nodes_[bone_nodes_[b]].rotation;
        if (rotation_sampler_[b] >= 0) {
          double v[4];
          value_at(samplers_[static_cast<std::size_t>(rotation_sampler_[b])], t, 4, v);
          local = {v[3], v[0], v[1], v[2]};
        }
        f.rotations[b] = normalized(prefix_[b] * local);
      }
      vec3 place = hips.translation;
      if (translation_sampler_ >= 0) {
        double v[3];
        value_at(samplers_[static_cast<std::size_t>(translation_sampler_)], t, 3, v);
        place = {v[0], v[1], v[2]};
      }
      // The hips' place is carried through the rest world transform of the node above them, so
      // root is a world position.
      f.root = above_hips ? above_hips->world_position + rotate(above_hips->world_rotation, place) : place;
      check_length(f.root, translation_sampler_ >= 0 ? "/animations/0" : "/nodes/" + std::to_string(bone_nodes_[0]), max_place);
      result_.frames.push_back(std::move(f));
    }
    // result_ is moved out, so a reader serves one run.
    return std::move(result_);
  }

  const std::uint8_t* data_;
  std::size_t size_;
  vrma_options options_;
  const char* json_begin_ = nullptr;
  const char* json_end_ = nullptr;
  const std::uint8_t* bin_ = nullptr;
  std::size_t bin_size_ = 0;
  const json* doc_nodes_ = nullptr;
  std::vector<node_info> nodes_;
  std::vector<std::size_t> order_;               // nodes by depth
  std::map<std::string, std::size_t> bone_node_;  // humanoid name -> node
  std::map<std::size_t, int> bone_of_node_;      // node -> bone index
  std::vector<std::size_t> bone_nodes_;          // bone index -> node
  std::vector<quat> prefix_;                     // per bone: the fixed rotation before its node's own
  std::vector<int> rotation_sampler_;
  int translation_sampler_ = -1;
  std::vector<sampler_data> samplers_;
  clip result_;
};

}  // namespace

// `out` is written only when run completes, so on failure it keeps its old contents. A gltf_error
// gives "pointer: what", any other standard exception gives "glTF: " and its text, and line stays
// 0 either way.
read_result read_vrma(const std::uint8_t* data, std::size_t size, const vrma_options& options, clip& out) {
  read_result r;
  try {
    reader rd(data, size, options);
    clip c = rd.run();
    out = std::move(c);
  } catch (const gltf_error& e) {
    r.message = e.pointer + ": " + e.what;
  } catch (const std::exception& e) {
    r.message = std::string("glTF: ") + e.what();
  }
  return r;
}

}  // namespace motion
