/*
 * Turns the scene into the page's binary figure frames. read takes a snapshot of every polygon
 * mesh (names, flat positions, layout checksum, picture file, flags) and every joint (posed
 * centre, nearest joint ancestor). whole stores the snapshot as last_ and encodes it in full.
 * changes compares a fresh snapshot with last_ and gives one of three results: a full frame, only
 * the moved vertex runs and joints, or an empty string. Each non-empty frame increments frame_
 * before encoding, so frames carry rising numbers.
 */
#include "app/serve/figure_frames.h"

#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "app/session/scene_figures.h"
#include "host/export/mesh_look.h"
#include "host/scene/posing.h"

namespace {

// The frames are little-endian 32-bit words; every platform the studio builds for stores
// them that way, so whole arrays of floats are appended as they lie in memory.
static_assert(sizeof(float) == 4, "frames carry 32-bit floats");
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "figure frames copy floats as they lie in memory, which needs a little-endian machine"
#endif

// Writes the low byte first, so the word is little-endian whatever the machine's order.
void put(std::string& out, std::uint32_t v) {
  char b[4] = {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff), static_cast<char>((v >> 16) & 0xff),
               static_cast<char>((v >> 24) & 0xff)};
  out.append(b, 4);
}
// Sends the float's bit pattern unchanged, through memcpy rather than a cast.
void put(std::string& out, float f) {
  std::uint32_t v;
  std::memcpy(&v, &f, 4);
  put(out, v);
}
// A negative int such as -1 (no picture, no parent) goes out as 0xFFFFFFFF by unsigned conversion.
void put_int(std::string& out, int v) { put(out, static_cast<std::uint32_t>(v)); }
// Copies the floats' bytes directly; the little-endian check above makes this match put's byte
// order.
void put_floats(std::string& out, const float* f, std::size_t n) {
  out.append(reinterpret_cast<const char*>(f), n * sizeof(float));
}

// FNV-1a over the faces' corners and texture coordinates: a new figure, an edit of the faces
// or a loaded UV file changes it.
std::uint64_t layout_checksum(kvh::scene_shape& mesh) {
  // Mixes whole 32-bit words. Each face's corner count goes in before its corners, so faces [0 1
  // 2][3] and [0 1][2 3] hash differently. Texture coordinates go in by their bits.
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](std::uint32_t v) {
    h ^= v;
    h *= 1099511628211ull;
  };
  for (const kvh::mesh_face& f : mesh.faces()) {
    mix(static_cast<std::uint32_t>(f.corners().size()));
    for (int c : f.corners()) mix(static_cast<std::uint32_t>(c));
    for (const vec2& uv : f.uv()) {
      std::uint32_t bits[2];
      std::memcpy(bits, &uv, sizeof bits);
      mix(bits[0]);
      mix(bits[1]);
    }
  }
  return h;
}

// Empty when the mesh has no surface object; encode_whole then looks up no picture.
std::string image_of(kvh::scene_shape& mesh) {
  kvh::surface_object* surface = kvh::surface_of(mesh);
  return surface != nullptr ? kvh::colour_image(*surface) : std::string();
}

// The mesh is hidden itself, or the figure (or other top shape) it belongs to is; a figure
// built inside another keeps its own state.
bool hidden_in_scene(kvh::scene_shape& mesh) {
  // owning_entry gives the top shape the mesh belongs to; a null owner leaves only the mesh's own
  // state.
  const kvh::scene_shape* owner = owning_entry(mesh);
  return mesh.hidden() || (owner != nullptr && owner->hidden());
}

}  // namespace

figure_frames::snapshot figure_frames::read(kvh::host_scene* scene, const kvh::scene_shape* edited) {
  snapshot s;
  if (scene == nullptr) return s;
  // One posed_scene serves both the skinned vertex positions and the joints' motions below.
  const kvh::posed_scene posed(*scene);
  // Skinning only matters once a joint is posed; until then the rest positions are the
  // posed ones, and reading them is much quicker during a drag.
  bool any_posed = false;
  for (kvh::scene_shape* shape : scene->shapes()) any_posed = any_posed || (shape->is_joint() && shape->is_posed());
  // Maps each joint already met to its index in s.joint_parents, for the parent lookup below.
  std::unordered_map<const kvh::scene_shape*, int> joint_index;
  for (kvh::scene_shape* shape : scene->shapes()) {
    if (shape->kind() == kvh::shape_kind::polygon_mesh) {
      s.meshes.push_back(shape);
      s.names.push_back(shape->name());
      if (any_posed) {
        const std::vector<vec3> positions = posed.vertex_positions(*shape);
        s.vertex_counts.push_back(positions.size());
        for (const vec3& p : positions) s.positions.insert(s.positions.end(), {p.x, p.y, p.z});
      } else {
        s.vertex_counts.push_back(shape->vertices().size());
        for (const auto& v : shape->vertices()) {
          const vec3 p = v.position();
          s.positions.insert(s.positions.end(), {p.x, p.y, p.z});
        }
      }
      s.layouts.push_back(layout_checksum(*shape));
      s.images.push_back(image_of(*shape));
      // mesh_not_edited is set only while a figure is edited (edited non-null) and the mesh
      // belongs to another top shape.
      s.flags.push_back((hidden_in_scene(*shape) ? mesh_hidden : 0u) |
                        (edited != nullptr && owning_entry(*shape) != edited ? mesh_not_edited : 0u));
    } else if (shape->is_joint()) {
      // Where the joint is drawn: a ball or scale joint's centre, the middle of a hinge.
      const vec3 at = shape->kind() == kvh::shape_kind::axis_joint ? (shape->start() + shape->end()) * 0.5f
                                                                    : kvh::pivot_of(*shape);
      const vec3 c = posed.motion(*shape).apply(at);
      int parent = -1;
      // Climbs the ancestors and takes the nearest one already indexed as a joint; -1 when none
      // is.
      for (kvh::scene_shape* up = shape->parent(); up != nullptr; up = up->parent()) {
        const auto it = joint_index.find(up);
        if (it != joint_index.end()) {
          parent = it->second;
          break;
        }
      }
      joint_index[shape] = static_cast<int>(s.joint_parents.size());
      s.joints.insert(s.joints.end(), {c.x, c.y, c.z});
      s.joint_parents.push_back(parent);
    }
  }
  return s;
}

// Encodes last_ in the header's whole-figure layout. `vertex` counts the vertices of earlier
// meshes, giving where this mesh's positions start in the flat array.
std::string figure_frames::encode_whole() {
  std::string out;
  put(out, 1u);
  put_int(out, frame_);
  put(out, static_cast<std::uint32_t>(last_.meshes.size()));
  std::size_t vertex = 0;
  for (std::size_t m = 0; m < last_.meshes.size(); ++m) {
    std::string name = last_.names[m];
    put(out, static_cast<std::uint32_t>(name.size()));
    // Pads with zero bytes to a multiple of 4. A 5-byte name is sent as length 5 followed by 8
    // bytes, keeping every later word on a 4-byte boundary.
    name.resize((name.size() + 3) / 4 * 4, '\0');
    out += name;
    const std::size_t vertices = last_.vertex_counts[m];
    put(out, static_cast<std::uint32_t>(vertices));
    put_floats(out, last_.positions.data() + vertex * 3, vertices * 3);
    // Splits from the live mesh through last_.meshes. This works because whole and changes call
    // this right after read, while those pointers are still valid.
    const kvh::corner_split split = kvh::split_corners(*last_.meshes[m]);
    put(out, static_cast<std::uint32_t>(split.source.size()));
    for (std::size_t c = 0; c < split.source.size(); ++c) {
      put_int(out, split.source[c]);
      put(out, split.uvs[c].x);
      put(out, split.uvs[c].y);
    }
    // split.triangles holds three corner indices per triangle, so its size divided by 3 is the
    // count.
    put(out, static_cast<std::uint32_t>(split.triangles.size() / 3));
    for (std::uint32_t corner : split.triangles) put(out, corner);
    bool see_through = false;
    // The lookup runs only when one was given and the mesh has a picture file. see_through counts
    // only when a picture number of 0 or more came back.
    const int picture = pictures_ && !last_.images[m].empty() ? pictures_(last_.images[m], see_through) : -1;
    put_int(out, picture);
    put(out, (picture >= 0 && see_through ? mesh_see_through : 0u) | last_.flags[m]);
    vertex += vertices;
  }
  put(out, static_cast<std::uint32_t>(last_.joint_parents.size()));
  for (std::size_t j = 0; j < last_.joint_parents.size(); ++j) {
    put_floats(out, last_.joints.data() + j * 3, 3);
    put_int(out, last_.joint_parents[j]);
  }
  return out;
}

// Re-reads and increments frame_ on every call, even when nothing changed.
std::string figure_frames::whole(kvh::host_scene* scene) {
  last_ = read(scene, edited_);
  ++frame_;
  return encode_whole();
}

std::string figure_frames::changes(kvh::host_scene* scene) {
  // Any change in names, counts, layouts, pictures, flags or joint tree gives a full frame. Past
  // this test, positions and joints have the same lengths as last_'s, so the index-by-index
  // comparison below stays in range.
  snapshot now = read(scene, edited_);
  if (now.names != last_.names || now.vertex_counts != last_.vertex_counts || now.layouts != last_.layouts ||
      now.images != last_.images || now.flags != last_.flags || now.joint_parents != last_.joint_parents) {
    last_ = std::move(now);
    ++frame_;
    return encode_whole();
  }
  // Moved vertices in runs of neighbours: a macro slider moves nearly every vertex, a detail
  // slider a few patches.
  std::string runs;
  std::uint32_t run_count = 0;
  std::size_t first = 0;
  for (std::size_t m = 0; m < now.vertex_counts.size(); ++m) {
    const std::size_t end = first + now.vertex_counts[m];
    std::size_t v = first;
    while (v < end) {
      // memcmp compares bits, not float values. Example: in a mesh whose first global index is
      // 100, suppose vertices 104 to 106 changed and 107 did not. That yields one run: 104, count
      // 3, nine floats. `end` stops a run at its mesh's last vertex.
      if (std::memcmp(&now.positions[v * 3], &last_.positions[v * 3], 3 * sizeof(float)) == 0) {
        ++v;
        continue;
      }
      std::size_t stop = v + 1;
      while (stop < end && std::memcmp(&now.positions[stop * 3], &last_.positions[stop * 3], 3 * sizeof(float)) != 0)
        ++stop;
      put(runs, static_cast<std::uint32_t>(v));
      put(runs, static_cast<std::uint32_t>(stop - v));
      put_floats(runs, now.positions.data() + v * 3, (stop - v) * 3);
      ++run_count;
      v = stop;
    }
    first = end;
  }
  std::string joints;
  std::uint32_t joint_count = 0;
  // Joint j here and in last_ is the same joint, since joint_parents matched above.
  for (std::size_t j = 0; j * 3 < now.joints.size(); ++j)
    if (std::memcmp(&now.joints[j * 3], &last_.joints[j * 3], 3 * sizeof(float)) != 0) {
      put(joints, static_cast<std::uint32_t>(j));
      put_floats(joints, now.joints.data() + j * 3, 3);
      ++joint_count;
    }
  // Nothing moved: last_ and frame_ stay as they were.
  if (run_count == 0 && joint_count == 0) return "";
  last_ = std::move(now);
  ++frame_;
  std::string out;
  // 12 bytes cover type, frame and run count; 4 more cover the joint count.
  out.reserve(12 + runs.size() + 4 + joints.size());
  put(out, 2u);
  put_int(out, frame_);
  put(out, run_count);
  out += runs;
  put(out, joint_count);
  out += joints;
  return out;
}
