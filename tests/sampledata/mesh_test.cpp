// The base mesh of the sample data folder the build wrote: groups, markers, anchors, measuring
// vertices, numbering, and the figure's size and orientation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "sample_reader.h"

namespace sampletest {
namespace {

// A function-local static reads the file once, on first use, and every test here shares that one
// mesh.
const obj_mesh& mesh() {
  static const obj_mesh m = read_obj(built_sample() / "3dobjs" / "base.obj");
  return m;
}

// Owner of every vertex: mesh group 0-9 or 100 + index of the marker group; -2 unused, -3 two owners.
std::vector<int> owners(const obj_mesh& m) {
  // Example: a vertex used only by faces of mesh group 3 ends as 3; if a marker group at index 12
  // also uses it, it becomes -3 and stays -3, since -3 is neither -2 nor any later code; a vertex
  // in no face stays -2.
  std::vector<int> own(m.v.size(), -2);
  for (size_t gi = 0; gi < m.groups.size(); ++gi) {
    const obj_group& g = m.groups[gi];
    // Marker groups have a negative mesh_group, so 100 plus their position keeps each one distinct
    // from the others and from mesh groups 0 to 9.
    int code = g.mesh_group >= 0 ? g.mesh_group : 100 + static_cast<int>(gi);
    for (const obj_face& f : g.faces)
      for (int v : f.v) own[v] = (own[v] == -2 || own[v] == code) ? code : -3;
  }
  return own;
}

TEST(SampleMesh, FacesAreTrianglesOrQuadsWithTextureCoordinates) {
  const obj_mesh& m = mesh();
  // At least 14509 vertices, so the highest anchor index used below, 14508, exists.
  ASSERT_GE(m.v.size(), 14509u);
  size_t tris = 0, quads = 0;
  std::set<int> groups_seen;
  for (const obj_group& g : m.groups) {
    ASSERT_FALSE(g.faces.empty()) << g.name;
    if (g.mesh_group >= 0) groups_seen.insert(g.mesh_group);
    // rfind with position 0 returns 0 only when the name starts with "joint", so group 0 may hold
    // no such group.
    if (g.mesh_group == 0) { EXPECT_NE(g.name.rfind("joint", 0), 0u) << g.name; }
    for (const obj_face& f : g.faces) {
      ASSERT_TRUE(f.v.size() == 3 || f.v.size() == 4) << g.name;
      (f.v.size() == 3 ? tris : quads)++;
      for (size_t k = 0; k < f.v.size(); ++k) {
        ASSERT_GE(f.v[k], 0);
        ASSERT_LT(f.v[k], static_cast<int>(m.v.size()));
        ASSERT_GE(f.t[k], 0);
        ASSERT_LT(f.t[k], static_cast<int>(m.vt.size()));
      }
    }
  }
  EXPECT_GT(tris, 0u);
  EXPECT_GT(quads, 0u);
  // Ten distinct mesh group numbers must appear on groups that have faces.
  EXPECT_EQ(groups_seen.size(), 10u) << "every mesh group needs faces";
  for (const auto& t : m.vt) {
    EXPECT_GE(t[0], 0.0);
    EXPECT_LE(t[0], 1.0);
    EXPECT_GE(t[1], 0.0);
    EXPECT_LE(t[1], 1.0);
  }
}

TEST(SampleMesh, EveryVertexHasExactlyOneOwner) {
  std::vector<int> own = owners(mesh());
  for (size_t v = 0; v < own.size(); ++v) {
    ASSERT_NE(own[v], -2) << "vertex " << v << " is used by no face";
    ASSERT_NE(own[v], -3) << "vertex " << v << " is used by two groups";
  }
}

TEST(SampleMesh, JointMarkersAreOctahedraAtSensiblePlaces) {
  const obj_mesh& m = mesh();
  std::set<std::string> markers;
  for (const obj_group& g : m.groups)
    if (g.mesh_group < 0) {
      // substr(6) drops the first six characters of a marker group's name; the rest must be unique
      // and together equal marker_joint_names.
      EXPECT_TRUE(markers.insert(g.name.substr(6)).second) << "duplicate " << g.name;
      EXPECT_EQ(g.faces.size(), 8u) << g.name;
    }
  EXPECT_EQ(markers, marker_joint_names());
  for (const std::string& j : marker_joint_names()) {
    auto vs = m.marker(j);
    // Eight faces over six vertices per marker is an octahedron; left joints must lie at x above
    // 0.01, right ones below -0.01, and every centre between y 0 and 1.70.
    ASSERT_EQ(vs.size(), 6u) << j;
    auto c = m.marker_centre(j);
    if (j[0] == 'l' && j[1] == '-') { EXPECT_GT(c[0], 0.01) << j; }
    if (j[0] == 'r' && j[1] == '-') { EXPECT_LT(c[0], -0.01) << j; }
    EXPECT_GT(c[1], 0.0) << j;
    EXPECT_LT(c[1], 1.70) << j;
  }
  // the chain from the feet to the head goes upward
  std::vector<std::string> chain = {"l-ankle", "l-knee", "l-upper-leg", "pelvis", "spine3", "spine2", "spine1", "neck", "head"};
  for (size_t i = 1; i < chain.size(); ++i)
    EXPECT_LT(m.marker_centre(chain[i - 1])[1], m.marker_centre(chain[i])[1]) << chain[i];
  // arms hang outward and down: shoulder, elbow, hand
  auto s = m.marker_centre("l-shoulder"), e = m.marker_centre("l-elbow"), h = m.marker_centre("l-hand");
  EXPECT_GT(e[0], s[0]);
  EXPECT_LT(e[1], s[1]);
  EXPECT_GT(h[0], e[0]);
  EXPECT_LT(h[1], e[1]);
  // The angle of the upper arm below horizontal: atan2 of the drop from shoulder to elbow over the
  // outward run, e.g. 0.2 out and 0.2 down gives 45 degrees.
  double angle = std::atan2(s[1] - e[1], e[0] - s[0]) * 180 / 3.14159265;
  EXPECT_NEAR(angle, 45, 10) << "upper arm lowered about 45 degrees";
}

TEST(SampleMesh, AnchorsLieInTheirGroupsAtBrowsAndLips) {
  const obj_mesh& m = mesh();
  std::vector<int> own = owners(m);
  struct anchor {
    int v, group;
    int side;  // +1 left, -1 right, 0 centre
  };
  // Each entry gives a vertex index, the owner code owners must report for it, and its side; the
  // 0.005 margin keeps side anchors off the midline and 0.004 keeps the centre one on it.
  const anchor anchors[] = {{14506, 1, 1}, {14508, 1, 1}, {6704, 1, -1}, {6702, 1, -1}, {8908, 0, 1},
                            {2489, 0, -1}, {8972, 0, 1},  {2283, 0, -1}, {8971, 0, 1}, {2284, 0, -1}, {8203, 0, 0}};
  for (const anchor& a : anchors) {
    EXPECT_EQ(own[a.v], a.group) << a.v;
    double x = m.v[a.v][0];
    if (a.side > 0) { EXPECT_GT(x, 0.005) << a.v; }
    if (a.side < 0) { EXPECT_LT(x, -0.005) << a.v; }
    if (a.side == 0) { EXPECT_NEAR(x, 0, 0.004) << a.v; }
  }
  auto y = [&](int v) { return m.v[v][1]; };
  auto ax = [&](int v) { return std::fabs(m.v[v][0]); };
  // Within each brow pair the first vertex must lie further from the midline, and all brow
  // vertices above the left eye marker's centre.
  EXPECT_GT(ax(14506), ax(14508)) << "outer brow further out than inner";
  EXPECT_GT(ax(6704), ax(6702));
  auto eye = m.marker_centre("l-eye");
  EXPECT_GT(y(14506), eye[1]);
  EXPECT_GT(y(14508), eye[1]);
  // Every lip vertex lies between y 1.49 and 1.54 and in front of z 0.07.
  for (int v : {8908, 2489, 8972, 2283, 8971, 2284, 8203}) {
    EXPECT_GT(y(v), 1.49) << v;
    EXPECT_LT(y(v), 1.54) << v;
    EXPECT_GT(m.v[v][2], 0.07) << v << " is on the front of the face";
  }
  EXPECT_GT(y(8972), y(8971)) << "upper lip above lower lip";
  EXPECT_GT(y(2283), y(2284));
  EXPECT_GT(ax(8908), ax(8972)) << "lip corner outside the lip ends";
}

TEST(SampleMesh, BodyNumbersDifferFromBaseNumbers) {
  const obj_mesh& m = mesh();
  std::vector<int> own = owners(m);
  int first_non_body = -1;
  for (size_t v = 0; v < own.size(); ++v)
    if (own[v] != 0) {
      first_non_body = static_cast<int>(v);
      break;
    }
  EXPECT_GE(first_non_body, 0);
  // The measuring vertices below are looked up by index into group 0's vertex list; with a
  // non-body vertex before 4159, those local numbers differ from the file's, as body[9876] != 9876
  // requires.
  EXPECT_LT(first_non_body, 4159) << "non-body vertices must come before the measuring vertices";
  auto body = m.group_vertices(0);
  EXPECT_NE(body[9876], 9876);
}

TEST(SampleMesh, MeasuringVerticesGiveAPlausibleFigure) {
  const obj_mesh& m = mesh();
  auto body = m.group_vertices(0);
  ASSERT_GT(body.size(), 9876u);
  // Maps a local index within group 0 to that vertex's position in the file's vertex list.
  auto P = [&](int local) { return m.v[body[local]]; };
  double min_y = 1e9, max_y = -1e9;
  for (int v : body) {
    min_y = std::min(min_y, m.v[v][1]);
    max_y = std::max(max_y, m.v[v][1]);
  }
  // top is the higher of two head vertices, floor the higher of two sole vertices; each must match
  // the body's extreme height within 0.002.
  double top = std::max(P(6394)[1], P(6395)[1]), floor = std::max(P(4159)[1], P(9876)[1]), chin = P(6337)[1];
  EXPECT_NEAR(top, max_y, 0.002);
  EXPECT_NEAR(floor, min_y, 0.002);
  EXPECT_NEAR(floor, 0.0, 0.001) << "feet on y = 0";
  EXPECT_NEAR(top - floor, 1.70, 0.03);
  // Height in head lengths: e.g. height 1.70 and top-to-chin 0.22 gives about 7.7, inside the 7 to
  // 8 band.
  double heads = (top - floor) / (top - chin);
  EXPECT_GT(heads, 7.0);
  EXPECT_LT(heads, 8.0);
  EXPECT_GT(P(6337)[2], 0.03) << "the chin is at the front";
  EXPECT_NEAR(P(5688)[0], 0.0, 0.01) << "crotch in the middle";
  EXPECT_GT(P(5688)[1], 0.70);
  EXPECT_LT(P(5688)[1], 0.88);
  // A negative product puts the two sole vertices on opposite sides of x = 0.
  EXPECT_LT(P(4159)[0] * P(9876)[0], 0) << "one sole on each foot";
}

struct loop_case {
  const char* name;
  std::vector<int> loop;
  double y_lo, y_hi, cm_lo, cm_hi;
};

TEST(SampleMesh, MeasuringLoopsAreClosedHorizontalLoopsAroundTheTorso) {
  // Each loop lists local group 0 indices in order, with its allowed height band and girth range
  // in centimetres.
  const std::vector<loop_case> cases = {
      {"bust",
       {2587, 1967, 2602, 1970, 1975, 1974, 2127, 1972, 1053, 2594, 963,  2578, 962,  1983, 1043, 1062, 1782,
        1875, 1801, 1351, 1797, 2556, 2843, 2009, 2010, 8362, 8363, 8164, 8249, 8539, 8949, 8535, 8474, 8551,
        9128, 9147, 8389, 9226, 8231, 9225, 8215, 9137, 8400, 8286, 8398, 8397, 8402, 8207, 8405, 8222},
       1.18, 1.32, 80, 105},
      {"waist",
       {1315, 1937, 1358, 2109, 1806, 1813, 1812, 1811, 1794, 4097, 2868, 1020, 2550, 2839, 2549,
        8256, 8168, 8255, 9170, 8141, 7961, 8542, 5537, 5536, 5535, 5538, 5513, 5561, 5517, 5585},
       1.00, 1.12, 60, 88},
      {"hip",
       {1345, 1936, 2185, 2225, 2226, 2230, 2896, 2231, 2232, 2322, 2324, 2915, 4096, 2914,
        5131, 5056, 5130, 5365, 5367, 5459, 5460, 5149, 5461, 5465, 5466, 5506, 5518, 5571},
       0.84, 0.98, 85, 110}};
  const obj_mesh& m = mesh();
  auto body = m.group_vertices(0);
  for (const loop_case& c : cases) {
    std::vector<std::array<double, 2>> pts;
    double lo = 1e9, hi = -1e9, cx = 0, cz = 0;
    for (int l : c.loop) {
      const auto& p = m.v[body[l]];
      lo = std::min(lo, p[1]);
      hi = std::max(hi, p[1]);
      pts.push_back({p[0], p[2]});
      // The centre is the mean x and z of the loop points, used as the pivot for the winding
      // check.
      cx += p[0] / c.loop.size();
      cz += p[2] / c.loop.size();
    }
    // All loop points must lie within 0.01 of one height.
    EXPECT_LT(hi - lo, 0.01) << c.name << " loop is not horizontal";
    EXPECT_GT(lo, c.y_lo) << c.name;
    EXPECT_LT(hi, c.y_hi) << c.name;
    // going round once, always the same way
    double turned = 0;
    int sign = 0;
    for (size_t k = 0; k < pts.size(); ++k) {
      const auto& a = pts[k];
      const auto& b = pts[(k + 1) % pts.size()];
      // The signed angle step between neighbours about the centre, wrapped into [-pi, pi] by
      // remainder so a step across atan2's seam stays small; the last step closes back to the
      // first point.
      double d = std::remainder(std::atan2(b[1] - cz, b[0] - cx) - std::atan2(a[1] - cz, a[0] - cx), 2 * 3.14159265358979);
      int s = d > 0 ? 1 : -1;
      // The first step fixes the direction and every later step must match it; a total of plus or
      // minus 2 pi then means the loop goes round exactly once.
      if (sign == 0) sign = s;
      EXPECT_EQ(s, sign) << c.name << " step " << k;
      turned += d;
    }
    EXPECT_NEAR(std::fabs(turned), 2 * 3.14159265358979, 1e-6) << c.name;
    // girth is scaled by 100 to centimetres, taking the mesh's units as metres, as the 1.70 height
    // check does.
    double cm = girth(pts) * 100;
    EXPECT_GT(cm, c.cm_lo) << c.name;
    EXPECT_LT(cm, c.cm_hi) << c.name;
  }
}

TEST(SampleMesh, FigureFacesForwardWithItsLeftOnPlusX) {
  const obj_mesh& m = mesh();
  int nose = -1;
  // The nose is the group 0 vertex above y 1.45 with the largest z; it must lie on the midline and
  // further forward than 0.09.
  for (int v : m.group_vertices(0))
    if (m.v[v][1] > 1.45 && (nose < 0 || m.v[v][2] > m.v[nose][2])) nose = v;
  ASSERT_GE(nose, 0);
  EXPECT_NEAR(m.v[nose][0], 0, 0.005) << "the most forward point of the head is the nose";
  EXPECT_GT(m.v[nose][2], 0.09);
  // The left eye on +x and the toes ahead of the ankle together fix the orientation: facing +z
  // with the figure's left on +x.
  EXPECT_GT(m.marker_centre("l-eye")[0], 0);
  EXPECT_GT(m.marker_centre("l-toe-1-1")[2], m.marker_centre("l-ankle")[2]) << "toes point forward";
  // five fingers and five toes on each side
  for (const char* side : {"l-", "r-"})
    for (int d = 1; d <= 5; ++d) {
      bool finger = false, toe = false;
      for (const obj_group& g : m.groups) {
        // Each finger and toe is found by exact group name, such as skin-l-finger-1, for digits 1
        // to 5 on both sides.
        finger = finger || g.name == std::string("skin-") + side + "finger-" + std::to_string(d);
        toe = toe || g.name == std::string("skin-") + side + "toe-" + std::to_string(d);
      }
      EXPECT_TRUE(finger && toe) << side << d;
    }
}

}  // namespace
}  // namespace sampletest
