/*
 * Parses BVH text in one pass. A whitespace lexer supplies tokens, each with its line number and
 * with one token of lookahead. The reader walks the hierarchy with a stack of open joints instead
 * of recursion, noting where each joint's values sit in a frame line. It then reads the frame
 * lines, turning each joint's angles into a quaternion and checking that only the root's position
 * channels change. finish() adds constant non-root positions into offsets and turns z-up data.
 * read_bvh() moves the clip out only on success; on failure it reports the single recorded error.
 */
#include "motion/bvh_reader.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "motion/euler.h"

namespace motion {

namespace {

// scan() skips whitespace and then takes a run of non-space bytes, so an empty text can only mean
// the input is used up.
struct token {
  std::string_view text;  // empty at the end of the input
  int line = 0;
  bool end() const { return text.empty(); }
};

class lexer {
 public:
  explicit lexer(std::string_view text) : text_(text) {
    // Skipping the byte order mark lets the first token compare equal to "HIERARCHY".
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") at_ = 3;  // a UTF-8 byte order mark
  }

  // The scanned token is cached until next() consumes it. The reader peeks to test whether a token
  // lies on the same line without taking it.
  token peek() {
    if (!peeked_) {
      next_ = scan();
      peeked_ = true;
    }
    return next_;
  }
  token next() {
    const token t = peek();
    peeked_ = false;
    return t;
  }

 private:
  static bool space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

  // line_ advances while whitespace is skipped, so a token carries the line it starts on. '\r'
  // counts as space, so CRLF files read the same as LF files.
  token scan() {
    while (at_ < text_.size() && space(text_[at_])) {
      if (text_[at_] == '\n') ++line_;
      ++at_;
    }
    const std::size_t start = at_;
    while (at_ < text_.size() && !space(text_[at_])) ++at_;
    return {text_.substr(start, at_ - start), line_};
  }

  std::string_view text_;
  std::size_t at_ = 0;
  int line_ = 1;
  bool peeked_ = false;
  token next_;
};

// A token as messages quote it: at most 40 characters, unprintable bytes as '?'.
std::string quoted(const token& t) {
  if (t.end()) return "end of file";
  std::string s;
  // Bytes outside printable ASCII become '?', so a binary file still yields a readable message.
  // For example, a 50-byte token shows 40 characters followed by "...".
  for (char c : t.text.substr(0, 40)) s += (c >= 32 && c < 127) ? c : '?';
  if (t.text.size() > 40) s += "...";
  return "'" + s + "'";
}

bool finite(const vec3& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// from_chars accepts no leading '+', so one '+' is stripped first. The whole token must be
// consumed, so "1.5x" fails. from_chars does read "inf" and "nan", which the isfinite test then
// rejects.
bool parse_number(std::string_view s, double& v) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(v);
}

// Capping the length at 12 characters keeps any accepted value far from long long overflow. A
// leading '-' does parse, and the callers' range checks reject it.
bool parse_count(std::string_view s, long long& v) {
  if (s.empty() || s.size() > 12) return false;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Where a joint's channels go in a frame line.
struct joint_channels {
  // This is the running sum of the earlier joints' channel counts, so each joint's values sit
  // together, in file order.
  int first = 0;          // index of its first value in the frame line
  int count = 0;          // 3 or 6
  // position[] is indexed by axis, while rotation[] is indexed by listing order. For "Xposition
  // Yposition Zposition Zrotation Xrotation Yrotation", position is {0,1,2}, rotation is {3,4,5}
  // and order is "ZXY".
  int position[3] = {-1, -1, -1};  // value index (relative to first) of X, Y, Z position
  int rotation[3] = {-1, -1, -1};  // value index of the first, second, third rotation
  std::string order;      // the rotation axes in the order listed, e.g. "ZXY"
};

struct failure {
  int line;
  std::string message;
};

class reader {
 public:
  reader(const std::string& text, const bvh_options& o) : lex_(text), options_(o) {}

  bool run() {
    // The options are checked before any text is read. Each check also catches NaN, because !(NaN
    // > 0) is true.
    if (!(options_.unit > 0) || !std::isfinite(options_.unit)) return fail(0, "the unit must be a positive number of metres");
    if (options_.up != 'y' && options_.up != 'z') return fail(0, "the up axis must be y or z");
    if (!keyword("HIERARCHY", "HIERARCHY")) return false;
    const token root = lex_.next();
    if (root.text != "ROOT") return expected(root, "ROOT name");
    if (!begin_joint(-1, root.line)) return false;
    // The loop runs until the root's '}' empties the stack. End of input shows up as an empty
    // token and fails in the else branch. A '}' after the root has closed leaves the loop, and the
    // MOTION check then rejects it.
    while (!open_.empty()) {
      const token t = lex_.next();
      if (t.text == "JOINT") {
        // The innermost open joint is the parent of the new one.
        if (!begin_joint(open_.back(), t.line)) return false;
      } else if (t.text == "End") {
        if (!end_site(t)) return false;
      } else if (t.text == "}") {
        // This '}' closes a joint, because end_site() consumes its own braces. The loop condition
        // guarantees the stack is not empty here.
        open_.pop_back();
      } else {
        return fail(t.line, "expected JOINT, End Site or '}', found " + quoted(t));
      }
    }
    if (!keyword("MOTION", "MOTION")) return false;
    return motion_section();
  }

  // Both are public so that read_bvh() can move the clip out and quote the error.
  clip result;
  failure error{0, ""};

 private:
  // This always returns false, so callers can write `return fail(...)`. Only the latest failure is
  // kept, and parsing stops at the first one.
  bool fail(int line, const std::string& what) {
    error = {line, what};
    return false;
  }
  bool expected(const token& t, const std::string& what) {
    return fail(t.line, "expected " + what + ", found " + quoted(t));
  }
  // Tokens are split on whitespace, so "Frame Time:" is read as two keywords, and "Frames:" must
  // carry its colon.
  bool keyword(std::string_view word, const std::string& what) {
    const token t = lex_.next();
    return t.text == word ? true : expected(t, what);
  }
  bool number(double& v, const std::string& what) {
    const token t = lex_.next();
    return parse_number(t.text, v) ? true : expected(t, what);
  }
  bool offset(vec3& v) {
    const token t = lex_.next();
    if (t.text != "OFFSET") return expected(t, "OFFSET x y z");
    for (double& c : v)
      if (!number(c, "OFFSET x y z (three finite numbers)")) return false;
    return true;
  }

  // After ROOT or JOINT: the name, '{', OFFSET and CHANNELS; the joint stays open.
  bool begin_joint(int parent, int line) {
    // The name is peeked rather than taken, so it can be checked to be on the same line as ROOT or
    // JOINT. A brace in its place means the name was left out.
    const token name = lex_.peek();
    if (name.end() || name.line != line || name.text == "{" || name.text == "}")
      return fail(line, "expected a joint name after " + std::string(parent < 0 ? "ROOT" : "JOINT") + ", found " +
                            (name.end() ? "end of file" : name.line != line ? "the end of the line" : quoted(name)));
    lex_.next();
    // The limit is checked before the joint is added, so at most bvh_max_joints bones are ever
    // stored.
    if (result.bones.size() >= static_cast<std::size_t>(bvh_max_joints))
      return fail(name.line, "too many joints (at most " + std::to_string(bvh_max_joints) + ")");
    const std::string n(name.text);
    // Names are compared exactly, case included.
    if (!names_.insert(n).second) return fail(name.line, "a second joint named " + quoted(name));
    if (!keyword("{", "'{' after the joint name")) return false;
    bone b;
    b.name = n;
    b.parent = parent;
    if (!offset(b.offset)) return false;
    joint_channels ch;
    if (!channels(ch)) return false;
    // The bone is added only after its OFFSET and CHANNELS parse. This keeps result.bones and
    // channels_ in step, index for index, and every parent index points to an earlier bone.
    result.bones.push_back(b);
    channels_.push_back(ch);
    open_.push_back(static_cast<int>(result.bones.size()) - 1);
    return true;
  }

  bool channels(joint_channels& ch) {
    const token t = lex_.next();
    if (t.text != "CHANNELS") return expected(t, "CHANNELS n names...");
    const token n = lex_.next();
    long long count = 0;
    if (!parse_count(n.text, count) || (count != 3 && count != 6)) return expected(n, "3 or 6 channels");
    ch.count = static_cast<int>(count);
    ch.first = value_count_;
    int positions = 0, rotations = 0;
    for (int i = 0; i < ch.count; ++i) {
      const token c = lex_.next();
      const std::string_view s = c.text;
      // A channel name is exactly an upper-case axis letter followed by "position" or "rotation";
      // "xrotation" is refused.
      const bool pos = s.size() == 9 && s.substr(1) == "position";
      const bool rot = s.size() == 9 && s.substr(1) == "rotation";
      const int axis = s.empty() ? -1 : s[0] == 'X' ? 0 : s[0] == 'Y' ? 1 : s[0] == 'Z' ? 2 : -1;
      if ((!pos && !rot) || axis < 0) return expected(c, "a channel name (Xposition ... Zrotation)");
      if (pos) {
        if (ch.position[axis] >= 0) return fail(c.line, "channel " + quoted(c) + " given twice");
        ch.position[axis] = i;
        ++positions;
      } else {
        // order holds the rotation axes seen so far, so a repeated rotation axis is found in it.
        if (ch.order.find("XYZ"[axis]) != std::string::npos) return fail(c.line, "channel " + quoted(c) + " given twice");
        ch.rotation[rotations++] = i;
        ch.order += "XYZ"[axis];
      }
    }
    // Duplicates are already refused, so six channels can only be three of each kind. In practice
    // this check catches three channels that include a position.
    if (rotations != 3 || (positions != 0 && positions != 3))
      return fail(t.line, "expected Xrotation, Yrotation and Zrotation (and, with 6 channels, Xposition, Yposition "
                          "and Zposition), in any order");
    // value_count_ ends as the number of values every frame line must hold.
    value_count_ += ch.count;
    return true;
  }

  bool end_site(const token& end) {
    const token site = lex_.next();
    if (site.text != "Site") return expected(site, "End Site");
    // The End Site belongs to the innermost open joint; open_ is not empty here because run()
    // loops only while it has entries.
    bone& b = result.bones[static_cast<std::size_t>(open_.back())];
    // This wraps the joint's name in a token only so that quoted() can format it.
    if (b.has_end) return fail(end.line, "a second End Site in joint " + quoted({b.name, 0}));
    if (!keyword("{", "'{' after End Site")) return false;
    if (!offset(b.end)) return false;
    if (!keyword("}", "'}' closing the End Site")) return false;
    b.has_end = true;
    return true;
  }

  bool motion_section() {
    if (!keyword("Frames:", "Frames: n")) return false;
    const token n = lex_.next();
    long long frames = 0;
    // The value must lie from 1 to bvh_max_frames. The 12-character cap in parse_count() turns any
    // longer number into the same "expected" message.
    if (!parse_count(n.text, frames) || frames < 1 || frames > bvh_max_frames)
      return expected(n, "a number of frames from 1 to " + std::to_string(bvh_max_frames));
    if (!keyword("Frame", "Frame Time: t")) return false;
    if (!keyword("Time:", "Frame Time: t")) return false;
    const token ft = lex_.next();
    double frame_time = 0;
    // Zero and negative times fail here, and parse_number() has already refused infinity and NaN.
    if (!parse_number(ft.text, frame_time) || !(frame_time > 0)) return expected(ft, "a positive frame time in seconds");
    result.frame_time = frame_time;
    result.unit = options_.unit;

    // One buffer is reused for every frame. first_places keeps the first frame's position channels
    // for each joint.
    std::vector<double> values(static_cast<std::size_t>(value_count_));
    std::vector<vec3> first_places(result.bones.size());
    int last_line = ft.line;
    for (long long f = 0; f < frames; ++f) {
      const token head = lex_.peek();
      // Every frame must start on a new line. A token on the "Frame Time" line, or on the previous
      // frame's line, means the line holds the wrong number of values.
      if (head.end() || head.line == last_line)
        return fail(head.end() ? last_line : head.line,
                    head.end() ? "expected " + std::to_string(frames) + " frames, found " + std::to_string(f) +
                                     " (the file ends)"
                               : "expected the frame on a line of its own, found " + quoted(head));
      const int line = head.line;
      // Each value is peeked before it is taken, so a short line is reported without swallowing
      // the first number of the next line.
      for (int i = 0; i < value_count_; ++i) {
        const token v = lex_.peek();
        if (v.end() || v.line != line)
          return fail(line, "expected " + std::to_string(value_count_) + " numbers in frame " + std::to_string(f + 1) +
                                ", found " + std::to_string(i));
        lex_.next();
        if (!parse_number(v.text, values[static_cast<std::size_t>(i)])) return expected(v, "a finite number");
      }
      const token extra = lex_.peek();
      // A further token on the same line means too many numbers. The root's channels keep
      // value_count_ at 3 or more, so no frame line is empty.
      if (!extra.end() && extra.line == line)
        return fail(line, "expected " + std::to_string(value_count_) + " numbers in frame " + std::to_string(f + 1) +
                              ", found more: " + quoted(extra));
      if (!add_frame(values, first_places, f == 0, line)) return false;
      last_line = line;
    }
    const token after = lex_.next();
    // Nothing may follow the last frame.
    if (!after.end()) return expected(after, "the end of the file after " + std::to_string(frames) + " frames");
    finish(first_places);
    return true;
  }

  bool add_frame(const std::vector<double>& values, std::vector<vec3>& first_places, bool first, int line) {
    pose_frame frame;
    frame.rotations.resize(result.bones.size());
    for (std::size_t b = 0; b < result.bones.size(); ++b) {
      const joint_channels& ch = channels_[b];
      const double* v = values.data() + ch.first;
      // The angles follow listing order, matching ch.order. For "ZXY" the angles are (z, x, y).
      vec3 angles{v[ch.rotation[0]], v[ch.rotation[1]], v[ch.rotation[2]]};
      frame.rotations[b] = euler_to_quat(ch.order, angles);
      if (ch.count == 6) {
        // position[] is indexed by axis, so place is always (x, y, z) whatever the listing order.
        const vec3 place{v[ch.position[0]], v[ch.position[1]], v[ch.position[2]]};
        if (b == 0) {
          frame.root = result.bones[0].offset + place;
          if (!finite(frame.root)) return fail(line, "the root's place (OFFSET plus position channels) is not finite");
        } else if (first) {
          // Non-root positions from the first frame are stored, checked for finiteness with the
          // offset, and used to compare every later frame.
          first_places[b] = place;
          if (!finite(result.bones[b].offset + place))
            return fail(line, "joint '" + result.bones[b].name + "': OFFSET plus position channels is not finite");
        } else {
          for (std::size_t k = 0; k < 3; ++k)
            if (std::fabs(place[k] - first_places[b][k]) > 1e-9 * (1 + std::fabs(first_places[b][k])))
              return fail(line, "joint '" + result.bones[b].name +
                                    "' moves: its position channels change (only the root may move)");
        }
      } else if (b == 0) {
        // A root with only rotation channels stays at its OFFSET in every frame.
        frame.root = result.bones[0].offset;
      }
    }
    result.frames.push_back(std::move(frame));
    return true;
  }

  void finish(const std::vector<vec3>& first_places) {
    // The root starts the loop at 1 because its positions already went into each frame's root
    // place.
    for (std::size_t b = 1; b < result.bones.size(); ++b)
      if (channels_[b].count == 6) result.bones[b].offset = result.bones[b].offset + first_places[b];
    if (options_.up == 'z') {
      // -90 degrees about x: (x, y, z) -> (x, z, -y).
      const quat c = axis_angle({1, 0, 0}, -3.14159265358979323846 / 2);
      const quat ci = conjugate(c);
      auto turn = [](const vec3& v) { return vec3{v[0], v[2], -v[1]}; };
      for (bone& b : result.bones) {
        b.offset = turn(b.offset);
        b.end = turn(b.end);
      }
      for (pose_frame& f : result.frames) {
        f.root = turn(f.root);
        // Conjugating by c expresses each rotation in the turned axes. The result is normalized to
        // remove rounding drift.
        for (quat& q : f.rotations) q = normalized(c * q * ci);
      }
    }
  }

  lexer lex_;
  bvh_options options_;
  // Indices of joints whose '}' has not been read yet.
  std::vector<int> open_;
  std::vector<joint_channels> channels_;
  std::unordered_set<std::string> names_;
  int value_count_ = 0;
};

}  // namespace

read_result read_bvh(const std::string& text, const bvh_options& options, clip& out) {
  reader r(text, options);
  if (!r.run()) {
    read_result result;
    result.line = r.error.line;
    result.message = (r.error.line > 0 ? "line " + std::to_string(r.error.line) + ": " : std::string()) + r.error.message;
    return result;
  }
  // out is assigned only here, so a failed read leaves the caller's clip untouched.
  out = std::move(r.result);
  return {};
}

}  // namespace motion
