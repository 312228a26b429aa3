// The files beside the mesh in the sample data folder the build wrote: skin, edges, UV files,
// surfaces, textures and the README.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>

#include "sample_reader.h"

namespace sampletest {
namespace {

// Parses the built base mesh once for the whole test program; the function-local static means
// every test below reads the same copy, and a read failure shows up in whichever test calls this
// first.
const obj_mesh& mesh() {
  static const obj_mesh m = read_obj(built_sample() / "3dobjs" / "base.obj");
  return m;
}

// Joint centres: marker centres, anchor vertices, and the computed ones between their neighbours.
std::map<std::string, std::array<double, 3>> joint_positions(const obj_mesh& m) {
  // Marker joints are filled first because the lambda reads pos with operator[], which would give
  // a zero-filled entry for a name not yet present.
  std::map<std::string, std::array<double, 3>> pos;
  for (const std::string& j : marker_joint_names()) pos[j] = m.marker_centre(j);
  // Midpoint of two stored joints, e.g. shoulder (0.2, 1.4, 0) and elbow (0.3, 1.1, 0) give (0.25,
  // 1.25, 0).
  auto mid = [&](const std::string& a, const std::string& b) {
    std::array<double, 3> c;
    for (int k = 0; k < 3; ++k) c[k] = (pos[a][k] + pos[b][k]) / 2;
    return c;
  };
  // For each side prefix, three joints without markers are placed halfway between marker joints;
  // "l-" gives "l-upper_arm" between "l-shoulder" and "l-elbow".
  for (const char* s : {"l-", "r-"}) {
    std::string p = s;
    pos[p + "upper_arm"] = mid(p + "shoulder", p + "elbow");
    pos[p + "lower_arm"] = mid(p + "elbow", p + "hand");
    pos[p + "leg-twist"] = mid(p + "upper-leg", p + "knee");
  }
  return pos;
}

// Walks the .ssk file block by block in the fixed order below; each vertex line must name 1 to 4
// known joints whose weights sum to 1, and its heaviest joint must be close and on the vertex's
// own side.
TEST(SampleSkin, EveryMeshVertexIsBoundToNearbyJointsWithWeightsSummingToOne) {
  const obj_mesh& m = mesh();
  auto pos = joint_positions(m);
  std::set<std::string> names(joint_names().begin(), joint_names().end());
  std::vector<std::string> lines = lines_of(read_file(built_sample() / "tavrik.ssk"));
  ASSERT_FALSE(lines.empty());
  ASSERT_EQ(lines[0], "<skinfile>");
  // The blocks follow the host's numbering of the built figure (depth first).
  const std::vector<std::string> order = {"lower-teeth", "tongue",  "l-eye-ball", "l-eye-cornea", "r-eye-ball",
                                          "r-eye-cornea", "upper-teeth", "eyelash", "eyebrow",   "base_body"};
  size_t at = 1;
  for (const std::string& name : order) {
    int g = 0;
    while (name != mesh_group_names[g]) ++g;
    // The header count is the size of the mesh group, and vertex lines follow in the same
    // ascending order, so line i belongs to verts[i].
    std::vector<int> verts = m.group_vertices(g);
    ASSERT_LT(at, lines.size());
    ASSERT_EQ(lines[at++], "{polygon:" + name + ":" + std::to_string(verts.size()));
    for (size_t i = 0; i < verts.size(); ++i) {
      const std::string& l = lines[at++];
      std::vector<std::string> f;
      size_t a = 0;
      // Cuts the line at each ':'; after the loop a is just past the last ':', so a == size means
      // the line ends with one. "0:1:1.0:/head/:" gives "0", "1", "1.0", "/head/".
      for (size_t b; (b = l.find(':', a)) != std::string::npos; a = b + 1) f.push_back(l.substr(a, b - a));
      ASSERT_EQ(a, l.size()) << "line ends with ':' " << l;
      ASSERT_EQ(f[0], std::to_string(i));
      int count = std::stoi(f[1]);
      ASSERT_GE(count, 1) << l;
      ASSERT_LE(count, 4) << l;
      // Layout is index, count, then count pairs of weight and "/joint/"; count 2 needs exactly 6
      // fields.
      ASSERT_EQ(f.size(), 2u + 2 * count) << l;
      double sum = 0, best = -1;
      std::string heaviest;
      for (int k = 0; k < count; ++k) {
        // No parse check here; text that does not start with a number reads as 0 and is caught by
        // the positive-weight check below.
        double w = std::strtod(f[2 + 2 * k].c_str(), nullptr);
        const std::string& ref = f[3 + 2 * k];
        ASSERT_TRUE(ref.size() > 2 && ref.front() == '/' && ref.back() == '/') << l;
        std::string joint = ref.substr(1, ref.size() - 2);
        ASSERT_TRUE(names.count(joint)) << joint;
        EXPECT_GT(w, 0) << l;
        sum += w;
        // Strict comparison keeps the first of equally heavy joints.
        if (w > best) {
          best = w;
          heaviest = joint;
        }
      }
      EXPECT_NEAR(sum, 1.0, 1e-9) << l;
      const auto& p = m.v[verts[i]];
      auto it = pos.find(heaviest);
      ASSERT_NE(it, pos.end()) << heaviest;
      // Straight-line distance from the vertex to the heaviest joint's position, which must be
      // under 0.45 mesh units.
      double d = std::hypot(p[0] - it->second[0], p[1] - it->second[1], p[2] - it->second[2]);
      EXPECT_LT(d, 0.45) << name << " vertex " << i << " bound to far joint " << heaviest;
      // rfind(prefix, 0) == 0 is a prefix test; vertices within 0.03 of x = 0 are not checked for
      // side.
      if (p[0] > 0.03) { EXPECT_NE(heaviest.rfind("r-", 0), 0u) << name << " vertex " << i << " on the left bound to " << heaviest; }
      if (p[0] < -0.03) { EXPECT_NE(heaviest.rfind("l-", 0), 0u) << name << " vertex " << i << " on the right bound to " << heaviest; }
    }
    ASSERT_EQ(lines[at++], "}");
  }
  while (at < lines.size()) EXPECT_EQ(lines[at++], "");
}

TEST(SampleSideFiles, EdgesAreBodyEdgeNumbers) {
  std::vector<std::string> lines = lines_of(read_file(built_sample() / "edges.data"));
  // Counts faces of the body group only; each edge number must be below four per face, e.g. 1000
  // faces allow 0 to 3999.
  size_t faces = 0;
  for (const obj_group& g : mesh().groups)
    if (g.mesh_group == 0) faces += g.faces.size();
  int count = 0;
  for (const std::string& l : lines) {
    ASSERT_TRUE(std::regex_match(l, std::regex("[0-9]+"))) << l;
    EXPECT_LT(std::stol(l), static_cast<long>(faces * 4));
    ++count;
  }
  EXPECT_GT(count, 10);
}

// For each mesh group that has a .suv file: "<uvfile>", "v N" with N coordinate lines, then "f M"
// with one line per face giving its corner count and that many coordinate numbers.
TEST(SampleSideFiles, UvFilesMatchTheirMeshes) {
  const obj_mesh& m = mesh();
  int files = 0;
  for (int g = 0; g < 10; ++g) {
    fs::path file = built_sample() / (std::string(mesh_group_names[g]) + ".suv");
    if (!fs::exists(file)) continue;
    ++files;
    std::vector<std::string> l = lines_of(read_file(file));
    size_t nverts = m.group_vertices(g).size();
    // Faces are collected in the order the OBJ groups and their faces appear, which the file's
    // face lines must follow.
    std::vector<const obj_face*> faces;
    for (const obj_group& gr : m.groups)
      if (gr.mesh_group == g)
        for (const obj_face& f : gr.faces) faces.push_back(&f);
    ASSERT_EQ(l[0], "<uvfile>");
    ASSERT_EQ(l[1], "v " + std::to_string(nverts));
    for (size_t i = 0; i < nverts; ++i) ASSERT_TRUE(std::regex_match(l[2 + i], std::regex("-?[0-9.]+ -?[0-9.]+"))) << l[2 + i];
    ASSERT_EQ(l[2 + nverts], "f " + std::to_string(faces.size()));
    for (size_t i = 0; i < faces.size(); ++i) {
      std::istringstream s(l[3 + nverts + i]);
      size_t k;
      s >> k;
      // A face line's corner count must equal the corners of the matching mesh face.
      ASSERT_EQ(k, faces[i]->v.size()) << mesh_group_names[g] << " face " << i;
      for (size_t j = 0; j < k; ++j) {
        size_t idx = nverts;
        s >> idx;
        ASSERT_LT(idx, nverts);
      }
    }
  }
  EXPECT_GE(files, 3);
}

TEST(SampleSideFiles, SurfaceFilesFollowTheHostFormat) {
  int files = 0;
  bool eye_ball = false;
  // Each .klvsfc file must start with "klvsfc 1" and, ignoring blank and '#' lines, hold only a
  // name line, settings lines and layer lines; any other line fails.
  for (const auto& e : fs::directory_iterator(built_sample())) {
    if (e.path().extension() != ".klvsfc") continue;
    ++files;
    eye_ball = eye_ball || e.path().filename() == "eye_ball.klvsfc";
    std::vector<std::string> l = lines_of(read_file(e.path()));
    ASSERT_EQ(l[0], "klvsfc 1") << e.path();
    bool name = false, settings = false;
    for (size_t i = 1; i < l.size(); ++i) {
      if (l[i].empty() || l[i][0] == '#') continue;
      std::smatch mm;
      if (std::regex_match(l[i], mm, std::regex("name (.+)"))) {
        // The name inside must equal the file name without extension.
        EXPECT_EQ(mm[1].str(), e.path().stem().string());
        name = true;
      } else if (std::regex_match(l[i], std::regex("settings -?[0-9.]+ -?[0-9.]+"))) {
        settings = true;
      } else if (std::regex_match(l[i], mm, std::regex("layer [0-9]+ [0-9]+ [01] [01] ?(.*)"))) {
        // The optional trailing text of a layer line is a path relative to the data folder and
        // must exist.
        if (!mm[1].str().empty()) { EXPECT_TRUE(fs::exists(built_sample() / mm[1].str())) << mm[1]; }
      } else {
        ADD_FAILURE() << e.path() << ": " << l[i];
      }
    }
    EXPECT_TRUE(name && settings) << e.path();
  }
  EXPECT_TRUE(eye_ball);
  EXPECT_GE(files, 3);
  EXPECT_FALSE(fs::exists(built_sample() / "base_body.klvsfc")) << "the body keeps the default surface";
}

// Little-endian read: bytes 0x34, 0x12 give 0x1234; u32 joins two of these, low half first.
std::uint32_t u16(const std::string& s, size_t at) {
  return static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8;
}
std::uint32_t u32(const std::string& s, size_t at) { return u16(s, at) | u16(s, at + 2) << 16; }

TEST(SampleSideFiles, TexturesAreBaselineUncompressedTiff) {
  for (const char* name : {"texture.tif", "texture_ref.tif", "texture_mix.tif"}) {
    std::string t = read_file(built_sample() / "textures" / name);
    ASSERT_GT(t.size(), 8u) << name;
    // "II*\0" marks a little-endian TIFF; the 32-bit word at offset 4 is where the tag directory
    // starts.
    ASSERT_EQ(t.substr(0, 4), std::string("II*\0", 4)) << name;
    size_t ifd = u32(t, 4);
    ASSERT_LT(ifd + 2, t.size());
    std::map<int, std::pair<int, std::uint32_t>> tags;  // tag -> (count, value or offset)
    int prev = 0;
    // The directory is a 16-bit entry count followed by 12-byte entries of tag, type, count and
    // value field; a single short (type 3) sits in the low 16 bits of the value field.
    for (size_t i = 0, n = u16(t, ifd); i < n; ++i) {
      size_t e = ifd + 2 + 12 * i;
      int tag = static_cast<int>(u16(t, e)), type = static_cast<int>(u16(t, e + 2));
      // Tags must appear in strictly ascending order.
      EXPECT_GT(tag, prev) << name << ": tags ascending";
      prev = tag;
      tags[tag] = {static_cast<int>(u32(t, e + 4)), type == 3 && u32(t, e + 4) == 1 ? u16(t, e + 8) : u32(t, e + 8)};
    }
    for (int required : {256, 257, 258, 259, 262, 273, 277, 278, 279, 282, 283, 296}) EXPECT_TRUE(tags.count(required)) << name << " " << required;
    // The code reads tag 256 as width, 257 as height and 277 as samples per pixel.
    std::uint32_t w = tags[256].second, h = tags[257].second, spp = tags[277].second;
    EXPECT_EQ(tags[259].second, 1u) << "uncompressed";
    // Three samples per pixel need the value 2 in tag 262, otherwise 1.
    EXPECT_EQ(tags[262].second, spp == 3 ? 2u : 1u);
    // One byte per sample: a 16×16 image with 3 samples needs 768 bytes in tag 279, and tag 273's
    // offset plus that count must fit in the file.
    EXPECT_EQ(tags[279].second, w * h * spp);
    EXPECT_LE(tags[273].second + tags[279].second, t.size());
    EXPECT_GE(w, 16u);
  }
}

TEST(SampleSideFiles, ReadmeNamesAnExistingExampleOfEveryRule) {
  std::string text = read_file(built_sample() / "README");
  // An example is a README line ending in ": targets/<path>.target"; each such path must exist,
  // and there must be at least 30.
  std::regex example(": (targets/[^ \n]+\\.target)\n");
  int n = 0;
  for (std::sregex_iterator it(text.begin(), text.end(), example), end; it != end; ++it) {
    EXPECT_TRUE(fs::exists(built_sample() / (*it)[1].str())) << (*it)[1];
    ++n;
  }
  EXPECT_GE(n, 30);
  // Each of these slider labels must appear somewhere in the README text.
  for (const char* slider : {"Gender, Age", "Muscle, Weight", "Height", "Ethnic tab", "Tool item", "Base tab", "Opt.Head"})
    EXPECT_NE(text.find(slider), std::string::npos) << slider;
}

}  // namespace
}  // namespace sampletest
