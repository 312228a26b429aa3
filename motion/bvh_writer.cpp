/*
 * Writes a clip as BVH text that follows the reader's conventions. It first checks the clip and
 * the options, including that each parent is listed before its children. It then writes the
 * hierarchy depth-first with an explicit stack, noting the order in `written`. Frame lines emit
 * each bone's values in that same order, so they line up with the CHANNELS lines. The root gets
 * six channels and every other bone three; on refusal the result is an empty string and *problem,
 * if given, holds the reason.
 */
#include "motion/bvh_writer.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "motion/euler.h"

namespace motion {

namespace {

struct text_out {
  std::string s;
  int precision = 12;
  void number(double v) {
    // -0.0 compares equal to 0, and assigning 0 replaces it with +0.
    if (v == 0) v = 0;  // no "-0"
    char buf[40];
    // %g prints `precision` significant digits, 12 by default.
    std::snprintf(buf, sizeof buf, "%.*g", precision, v);
    s += buf;
  }
  void indent(int depth) { s.append(static_cast<std::size_t>(depth), '\t'); }
};

}  // namespace

std::string write_bvh(const clip& c, const bvh_write_options& o, std::string* problem) {
  auto refuse = [&](const std::string& why) {
    if (problem) *problem = why;
    return std::string();
  };
  if (c.bones.empty()) return refuse("the clip has no bones");
  if (!valid_euler_order(o.order)) return refuse("the rotation order must name X, Y and Z once");
  if (!(o.unit > 0) || !std::isfinite(o.unit) || !(c.unit > 0) || !std::isfinite(c.unit))
    return refuse("the units must be positive numbers of metres");
  if (o.up != 'y' && o.up != 'z') return refuse("the up axis must be y or z");
  const std::size_t n = c.bones.size();
  std::vector<std::vector<std::size_t>> children(n);
  for (std::size_t i = 0; i < n; ++i) {
    const int p = c.bones[i].parent;
    if (i == 0 && p != -1) return refuse("the first bone must be the root");
    // Requiring each parent to come earlier rules out cycles, so the walk from bone 0 reaches
    // every bone exactly once.
    if (i > 0 && (p < 0 || static_cast<std::size_t>(p) >= i))
      return refuse("bone '" + c.bones[i].name + "' must have a parent listed before it");
    if (i > 0) children[static_cast<std::size_t>(p)].push_back(i);
  }
  std::string order;
  // Lower-case axis letters become upper case, so "zxy" is written as "ZXY".
  for (char ch : o.order) order += static_cast<char>(ch >= 'a' ? ch - 32 : ch);

  // The scale converts clip units to file units. With clip.unit 0.01 (centimetres) and o.unit 1
  // (metres), an offset of 10 is written as 0.1.
  const double scale = c.unit / o.unit;
  // A z-up file: the clip's y-up space turned back, (x, y, z) -> (x, -z, y).
  const bool zup = o.up == 'z';
  // This undoes the reader's (x, y, z) -> (x, z, -y): reading (x, -z, y) back gives (x, y, z).
  auto turn = [&](const vec3& v) { return zup ? vec3{v[0], -v[2], v[1]} : v; };
  // The +90 degree turn reverses the reader's -90 degrees about x.
  const quat to_file = axis_angle({1, 0, 0}, 3.14159265358979323846 / 2);
  const quat from_file = conjugate(to_file);

  text_out out;
  out.precision = o.precision;
  out.s = "HIERARCHY\n";
  auto vector_line = [&](int depth, const char* key, const vec3& v) {
    out.indent(depth);
    out.s += key;
    for (double x : turn(scale * v)) {
      out.s += ' ';
      out.number(x);
    }
    out.s += '\n';
  };
  std::vector<std::size_t> written;  // bones in the file's order
  // Depth-first without recursion: (bone, next child to write).
  std::vector<std::pair<std::size_t, std::size_t>> stack{{0, 0}};
  auto open = [&](std::size_t b, int depth) {
    const bone& bn = c.bones[b];
    out.indent(depth);
    out.s += (b == 0 ? "ROOT " : "JOINT ") + bn.name + "\n";
    out.indent(depth);
    out.s += "{\n";
    vector_line(depth + 1, "OFFSET", bn.offset);
    out.indent(depth + 1);
    out.s += b == 0 ? "CHANNELS 6 Xposition Yposition Zposition" : "CHANNELS 3";
    // The comma expressions append ' ', the axis letter and "rotation", giving for example "
    // Zrotation".
    for (char a : order) (out.s += ' ', out.s += a) += "rotation";
    out.s += '\n';
    written.push_back(b);
  };
  open(0, 0);
  while (!stack.empty()) {
    auto& [b, next] = stack.back();
    // The stack size is the nesting depth of the current bone's contents. Its closing brace
    // therefore goes one level out.
    const int depth = static_cast<int>(stack.size());
    if (next < children[b].size()) {
      // next is advanced before push_back, which may reallocate the stack and invalidate the bound
      // reference.
      const std::size_t child = children[b][next++];
      open(child, depth);
      stack.push_back({child, 0});
      continue;
    }
    const bone& bn = c.bones[b];
    // The End Site is written after all the children, just before the bone's own '}'.
    if (bn.has_end) {
      out.indent(depth);
      out.s += "End Site\n";
      out.indent(depth);
      out.s += "{\n";
      vector_line(depth + 1, "OFFSET", bn.end);
      out.indent(depth);
      out.s += "}\n";
    }
    out.indent(depth - 1);
    out.s += "}\n";
    stack.pop_back();
  }

  std::vector<pose_frame> rest;
  // A clip with no frames is written with one rest-pose frame, because the reader refuses a file
  // with zero frames.
  const std::vector<pose_frame>& frames = c.frames.empty() ? (rest = {c.rest_frame()}) : c.frames;
  out.s += "MOTION\nFrames: " + std::to_string(frames.size()) + "\nFrame Time: ";
  out.number(c.frame_time);
  out.s += '\n';
  for (const pose_frame& f : frames) {
    bool first = true;
    auto value = [&](double v) {
      if (!first) out.s += ' ';
      first = false;
      out.number(v);
    };
    for (std::size_t b : written) {
      if (b == 0)
        for (double x : turn(scale * (f.root - c.bones[0].offset))) value(x);
      // A frame with too few rotations falls back to the bone's rest orientation.
      quat q = b < f.rotations.size() ? f.rotations[b] : c.bones[b].rest;
      if (zup) q = to_file * q * from_file;
      for (double a : quat_to_euler(order, q)) value(a);
    }
    out.s += '\n';
  }
  return out.s;
}

}  // namespace motion
