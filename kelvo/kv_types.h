// Plain value types shared by the plug-in and the host: 2- and 3-float vectors, pixel
// points and rectangles, and the 16-byte identifiers of plug-ins and interfaces.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

struct vec2 {
  float x = 0, y = 0;
  vec2() = default;
  constexpr vec2(float x_, float y_) : x(x_), y(y_) {}
  vec2 operator+(const vec2& o) const { return {x + o.x, y + o.y}; }
  vec2 operator-(const vec2& o) const { return {x - o.x, y - o.y}; }
  vec2 operator*(float s) const { return {x * s, y * s}; }
  bool operator==(const vec2& o) const { return x == o.x && y == o.y; }
  bool operator!=(const vec2& o) const { return !(*this == o); }
};

struct vec3 {
  float x = 0, y = 0, z = 0;
  vec3() = default;
  constexpr vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  vec3 operator+(const vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  vec3 operator-(const vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  vec3 operator-() const { return {-x, -y, -z}; }
  vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  vec3& operator+=(const vec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
  vec3& operator-=(const vec3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  bool operator==(const vec3& o) const { return x == o.x && y == o.y && z == o.z; }
  bool operator!=(const vec3& o) const { return !(*this == o); }
  float length() const { return std::sqrt(x * x + y * y + z * z); }
  static const vec3 black;  // the zero vector
};
inline const vec3 vec3::black{0, 0, 0};

inline float dot(const vec3& a, const vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline vec3 cross(const vec3& a, const vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Unit vector along v; the zero vector stays zero instead of turning into NaNs.
inline vec3 normalize(const vec3& v) {
  float l = v.length();
  return l > 0 ? v / l : vec3::black;
}

struct quaternion {
  float x = 0, y = 0, z = 0, w = 1;
  bool operator==(const quaternion& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
  bool operator!=(const quaternion& o) const { return !(*this == o); }
};

namespace kv {

struct point_class {
  int32_t x = 0, y = 0;
  point_class() = default;
  constexpr point_class(int32_t x_, int32_t y_) : x(x_), y(y_) {}
  bool operator==(const point_class& o) const { return x == o.x && y == o.y; }
  bool operator!=(const point_class& o) const { return !(*this == o); }
};

struct rectangle_class {
  point_class top_left, bottom_right;
  rectangle_class() = default;
  constexpr rectangle_class(point_class a, point_class b) : top_left(a), bottom_right(b) {}
  int32_t width() const { return bottom_right.x - top_left.x; }
  int32_t height() const { return bottom_right.y - top_left.y; }
  bool operator==(const rectangle_class& o) const {
    return top_left == o.top_left && bottom_right == o.bottom_right;
  }
};

// 16-byte identifier: four 32-bit words. Used for plug-in identifiers, interface
// identifiers and the keys of the host's preference records.
struct uuid_class {
  uint32_t w[4] = {0, 0, 0, 0};
  bool operator==(const uuid_class& o) const { return std::memcmp(w, o.w, sizeof w) == 0; }
  bool operator!=(const uuid_class& o) const { return !(*this == o); }
};
static_assert(sizeof(uuid_class) == 16, "identifiers are 16 bytes");

// The macOS SDK's form of an identifier: 28 bytes, compared whole. The first 16 are the
// four words as they lie in memory; the platform form adds 12 bytes after them.
struct mac_uuid_class {
  uint8_t bytes[28] = {};
  bool operator==(const mac_uuid_class& o) const { return std::memcmp(bytes, o.bytes, sizeof bytes) == 0; }
  bool operator!=(const mac_uuid_class& o) const { return !(*this == o); }
};
static_assert(sizeof(mac_uuid_class) == 28, "macOS identifiers are 28 bytes");

// The macOS form of a 16-byte identifier (little-endian words, the added bytes zero).
constexpr mac_uuid_class mac_form(const uuid_class& id) {
  mac_uuid_class m{};
  for (int w = 0; w < 4; ++w)
    for (int b = 0; b < 4; ++b) m.bytes[4 * w + b] = static_cast<uint8_t>(id.w[w] >> (8 * b));
  return m;
}

// The last three words of the SDK's identifier pattern; only the first word differs
// between identifiers that follow the pattern.
constexpr uint32_t uuid_word1 = 0x4b564c4f;  // "KVLO"
constexpr uint32_t uuid_word2 = 0x53444b31;  // "SDK1"
constexpr uint32_t uuid_word3 = 0x30383632;  // "0862"
constexpr uuid_class make_uuid(uint32_t first) { return uuid_class{{first, uuid_word1, uuid_word2, uuid_word3}}; }

// Opaque handles the host's window service hands out.
struct window_record;
struct control_record;
struct tracker_record;
using window_handle = window_record*;
using control_handle = control_record*;
using tracker_handle = tracker_record*;

}  // namespace kv
