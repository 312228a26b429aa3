/*
 * Helpers the sample tests use to read and check the generator's output: whole-file reads, line
 * splitting, a small OBJ reader, a strict target-file reader, sorted file listings, joint-name
 * tables, self-removing temporary folders, running the generator as a child process, and a
 * perimeter-style measure of a closed outline. read_obj files each face under the most recent "g"
 * line and labels each group through mesh_group_of. group_vertices, marker and marker_centre then
 * query those groups: marker matches names of the form "joint-<name>". run_generator puts its own
 * temp_dir around each call to capture the child's stderr.
 */
#include "sample_reader.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace sampletest {

// The positions match the values mesh_group_of returns, so mesh_group_names[g] names group g.
const char* const mesh_group_names[10] = {"base_body",  "eyebrow",     "eyelash", "l-eye-ball",   "r-eye-ball",
                                          "upper-teeth", "lower-teeth", "tongue",  "l-eye-cornea", "r-eye-cornea"};

// A "joint" prefix gives -1; otherwise the first of words[1..9] found anywhere in the text wins,
// and 0 is the fallback, so "eyebrow-stray" gives 1 and "joint-head" gives -1.
int mesh_group_of(const std::string& text) {
  if (text.rfind("joint", 0) == 0) return -1;
  static const char* words[10] = {"", "eyebrow", "lash", "l-eye-ball", "r-eye-ball", "teeth-up", "teeth-low", "tongue",
                                  "l-eye-cornea", "r-eye-cornea"};
  for (int g = 1; g <= 9; ++g)
    if (text.find(words[g]) != std::string::npos) return g;
  return 0;
}

// Binary mode keeps '\r' bytes, so CRLF output can be compared exactly; a file that cannot be
// opened throws instead of returning empty text.
std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Splits on '\n' and strips one trailing '\r' per line; a final newline adds no empty line, so
// "a\r\n\nb\n" gives {"a", "", "b"} and empty text gives no lines.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> l;
  size_t a = 0;
  while (a < text.size()) {
    size_t b = text.find('\n', a);
    if (b == std::string::npos) b = text.size();
    std::string line = text.substr(a, b - a);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    l.push_back(line);
    a = b + 1;
  }
  return l;
}

obj_mesh read_obj(const fs::path& file) {
  obj_mesh m;
  std::string text = read_file(file);
  for (const std::string& line : lines_of(text)) {
    // Lines shorter than two characters are ignored, and so are lines whose first letter is none
    // of v, g or f.
    if (line.size() < 2) continue;
    if (line[0] == 'v' && line[1] == 't') {
      // substr(3) assumes the "vt " prefix; a value that fails to parse stays or becomes 0.
      std::istringstream s(line.substr(3));
      std::array<double, 2> t{};
      s >> t[0] >> t[1];
      m.vt.push_back(t);
    } else if (line[0] == 'v') {
      std::istringstream s(line.substr(2));
      std::array<double, 3> p{};
      s >> p[0] >> p[1] >> p[2];
      m.v.push_back(p);
    } else if (line[0] == 'g') {
      std::string name = line.substr(2);
      m.groups.push_back({name, mesh_group_of(name), {}});
    } else if (line[0] == 'f') {
      // Faces are stored under the latest group, so a face before any "g" line throws.
      if (m.groups.empty()) throw std::runtime_error("face before any group");
      std::istringstream s(line.substr(2));
      std::string pair;
      obj_face f;
      // Each corner must be "v/t"; both indices are 1-based in the file and stored 0-based, so
      // "3/5" becomes vertex 2 and texture coordinate 4, and std::stoi throws on a non-numeric
      // part.
      while (s >> pair) {
        size_t slash = pair.find('/');
        if (slash == std::string::npos) throw std::runtime_error("face corner without texture: " + line);
        f.v.push_back(std::stoi(pair.substr(0, slash)) - 1);
        f.t.push_back(std::stoi(pair.substr(slash + 1)) - 1);
      }
      m.groups.back().faces.push_back(f);
    }
  }
  return m;
}

// Collects the vertices of every group labelled g through a set, so the result is sorted and holds
// no duplicates.
std::vector<int> obj_mesh::group_vertices(int g) const {
  std::set<int> s;
  for (const obj_group& gr : groups)
    if (gr.mesh_group == g)
      for (const obj_face& f : gr.faces) s.insert(f.v.begin(), f.v.end());
  return {s.begin(), s.end()};
}

std::vector<int> obj_mesh::marker(const std::string& joint) const {
  std::set<int> s;
  for (const obj_group& gr : groups)
    if (gr.name == "joint-" + joint)
      for (const obj_face& f : gr.faces) s.insert(f.v.begin(), f.v.end());
  return {s.begin(), s.end()};
}

// Averages the marker's vertex positions by dividing each term by the count; a marker with no
// vertices skips the loop and yields the origin.
std::array<double, 3> obj_mesh::marker_centre(const std::string& joint) const {
  std::array<double, 3> c{0, 0, 0};
  auto vs = marker(joint);
  for (int v : vs)
    for (int k = 0; k < 3; ++k) c[k] += this->v[v][k] / vs.size();
  return c;
}

bool read_target(const fs::path& file, std::vector<record>& out, std::string* why) {
  out.clear();
  std::string text = read_file(file);
  const char* p = text.c_str();
  const char* end = p + text.size();
  int line = 0;
  while (p < end) {
    ++line;
    const char* eol = static_cast<const char*>(std::memchr(p, '\n', end - p));
    if (!eol) eol = end;
    std::string l(p, eol);
    if (!l.empty() && l.back() == '\r') l.pop_back();
    const char* q = l.c_str();
    char* next = nullptr;
    record r;
    // An empty line or a leading space fails at once; strtol would otherwise skip leading blanks.
    bool ok = !l.empty() && l[0] != ' ';
    long idx = ok ? std::strtol(q, &next, 10) : 0;
    // next != q proves digits were read, and a space must follow the index; strtod skips leading
    // blanks itself, so more spaces between fields are still accepted.
    ok = ok && next != q && *next == ' ';
    for (int k = 0; ok && k < 3; ++k) {
      q = next;
      r.second[k] = std::strtod(q, &next);
      ok = next != q && (k < 2 ? *next == ' ' : *next == '\0');
    }
    if (!ok) {
      if (why) *why = file.filename().string() + " line " + std::to_string(line) + ": \"" + l + "\"";
      return false;
    }
    r.first = static_cast<int>(idx);
    out.push_back(r);
    // When the last line has no newline, eol is end and p passes end, so the loop stops.
    p = eol + 1;
  }
  return true;
}

// Relative paths with forward slashes, sorted, so two folders can be compared as plain string
// lists.
std::vector<std::string> list_files(const fs::path& root) {
  std::vector<std::string> f;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) f.push_back(fs::relative(e.path(), root).generic_string());
  std::sort(f.begin(), f.end());
  return f;
}

// The table is built once: indices 0-28 are written out, 29-43 are left fingers, 44-64 mirror
// 23-43, 65-82 are the left leg and toes, 83-100 mirror those, and 101 is "upper_center_lip", 102
// names in all.
const std::vector<std::string>& joint_names() {
  static const std::vector<std::string> n = [] {
    std::vector<std::string> n = {"pelvis", "spine3", "spine2", "spine1", "neck", "head", "l-eye_brow", "r-eye_brow",
                                  "l-eye_inner_brow", "r-eye_inner_brow", "l-eye", "l-upper_eyelid", "l-lower_eyelid",
                                  "r-eye", "r-upper_eyelid", "r-lower_eyelid", "mouth", "l-lipend", "r-lipend",
                                  "l-upper_lipend", "r-upper_lipend", "l-lower_lipend", "r-lower_lipend",
                                  "l-clavicle", "l-shoulder", "l-elbow", "l-hand", "l-upper_arm", "l-lower_arm"};
    for (int f = 1; f <= 5; ++f)
      for (int s = 1; s <= 3; ++s) n.push_back("l-finger-" + std::to_string(f) + "-" + std::to_string(s));
    // Replacing the leading 'l' with 'r' mirrors a name, so "l-elbow" becomes "r-elbow".
    for (int i = 23; i <= 43; ++i) n.push_back("r" + n[i].substr(1));
    for (const char* s : {"l-upper-leg", "l-knee", "l-leg-twist", "l-ankle", "l-toe-1-1", "l-toe-1-2"}) n.push_back(s);
    for (int t = 2; t <= 5; ++t)
      for (int s = 1; s <= 3; ++s) n.push_back("l-toe-" + std::to_string(t) + "-" + std::to_string(s));
    for (int i = 65; i <= 82; ++i) n.push_back("r" + n[i].substr(1));
    n.push_back("upper_center_lip");
    return n;
  }();
  return n;
}

std::set<std::string> marker_joint_names() {
  std::set<std::string> s;
  const auto& n = joint_names();
  for (int j = 0; j < static_cast<int>(n.size()); ++j) {
    // The excluded indices depend on joint_names' order: 27, 28, 48 and 49 are the upper and lower
    // arms, 67 and 85 the leg twists, and 101 the centre lip, which leaves 81 of the 102 names.
    bool anchored = (j >= 6 && j <= 9) || (j >= 17 && j <= 22) || j == 101;
    bool eyelid = j == 11 || j == 12 || j == 14 || j == 15;
    bool arm = j == 27 || j == 28 || j == 48 || j == 49;
    bool twist = j == 67 || j == 85;
    if (!anchored && !eyelid && !arm && !twist) s.insert(n[j]);
  }
  return s;
}

temp_dir::temp_dir() {
  // The process id and an atomic counter keep the folders of parallel test processes and threads
  // apart; leftovers from an earlier run under the same name are removed first.
  static std::atomic<int> counter{0};
  path = fs::temp_directory_path() /
         ("tavrik-sampletest-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  fs::remove_all(path);
  fs::create_directories(path);
}

temp_dir::~temp_dir() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing when removal fails.
  fs::remove_all(path, ec);
}

int run_generator(const std::string& args, std::string* err) {
  temp_dir t;
  fs::path errfile = t.path / "stderr.txt";
  // Runs through the shell with --quiet, throwing stdout away and sending stderr to a file; args
  // are pasted in unescaped, so callers quote their own paths.
  std::string cmd = std::string("\"") + TAVRIK_SAMPLEDATA_PROGRAM + "\" --quiet " + args + " > /dev/null 2> \"" +
                    errfile.string() + "\"";
  int rc = std::system(cmd.c_str());
  if (err) *err = fs::exists(errfile) ? read_file(errfile) : "";
  // The exit code is returned when the child exited normally, and -1 for any other end, such as a
  // signal.
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

fs::path built_sample() { return fs::path(TAVRIK_SAMPLE_DIR) / "data"; }

// For a closed outline, each corner between consecutive edges adds half their summed length scaled
// by (θ/2)/tan(θ/2), where θ is the turning angle; a straight run gives a factor of 1, so the sum
// falls back to the perimeter. A unit square gives four corners of π/4 each, π in all, the
// circumference of its inscribed circle.
double girth(const std::vector<std::array<double, 2>>& p) {
  const size_t n = p.size();
  auto corner = [](std::array<double, 2> a, std::array<double, 2> b) {
    double la = std::hypot(a[0], a[1]), lb = std::hypot(b[0], b[1]);
    if (la == 0) return lb * 0.5;
    if (lb == 0) return la * 0.5;
    // Clamping keeps rounding from handing acos a value outside [-1, 1].
    double c = std::clamp((a[0] * b[0] + a[1] * b[1]) / (la * lb), -1.0, 1.0);
    double th = std::acos(c);
    double f = th == 0 ? 1.0 : (th / 2) / std::tan(th / 2);
    return (la + lb) * 0.5 * f;
  };
  std::vector<std::array<double, 2>> e(n);
  for (size_t k = 0; k < n; ++k) e[k] = {p[(k + 1) % n][0] - p[k][0], p[(k + 1) % n][1] - p[k][1]};
  double sum = corner(e[n - 1], e[0]);
  for (size_t k = 1; k < n; ++k) sum += corner(e[k - 1], e[k]);
  return sum;
}

}  // namespace sampletest
