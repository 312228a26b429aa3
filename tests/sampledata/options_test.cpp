// The generator's options: same bytes on every run, the small figure, CR LF line ends, marker and
// control files, the broken files it promises, pictures, and refusing bad options without harm.
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include "sample_reader.h"

namespace sampletest {
namespace {

// Any path that does not begin with "textures/" counts as text; files under textures/ are treated
// as binary and must match byte for byte.
bool is_text(const std::string& rel) { return rel.find("textures/") != 0; }

// Compares a fresh run against the prebuilt sample folder: the same sorted file list, then the
// same bytes in each file.
TEST(SampleOptions, TwoRunsGiveIdenticalBytes) {
  temp_dir t;
  ASSERT_EQ(run_generator("--out \"" + t.path.string() + "\""), 0);
  fs::path fresh = t.path / "data";
  std::vector<std::string> a = list_files(built_sample()), b = list_files(fresh);
  ASSERT_EQ(a, b);
  // The ASSERT stops at the first differing file and names it through the streamed path.
  for (const std::string& f : a) ASSERT_EQ(read_file(built_sample() / f), read_file(fresh / f)) << f;
}

TEST(SampleOptions, SmallFigureKeepsEveryPartAndTarget) {
  temp_dir t;
  ASSERT_EQ(run_generator("--small --out \"" + t.path.string() + "\""), 0);
  obj_mesh small = read_obj(t.path / "data" / "3dobjs" / "base.obj");
  // Only a band is checked here, more than 1000 and at most 3330 vertices, not an exact count.
  EXPECT_LE(small.v.size(), 3330u) << "small enough that no anchor applies";
  EXPECT_GT(small.v.size(), 1000u);
  std::set<std::string> markers;
  for (const obj_group& g : small.groups)
    if (g.mesh_group < 0) markers.insert(g.name.substr(6));
  EXPECT_EQ(markers, marker_joint_names());
  // Each of the ten mesh groups must own at least one face corner in the small figure.
  for (int g = 0; g < 10; ++g) EXPECT_FALSE(small.group_vertices(g).empty()) << mesh_group_names[g];
  // the same target files, every index inside the smaller mesh
  std::vector<std::string> full = list_files(built_sample() / "targets"), mine = list_files(t.path / "data" / "targets");
  EXPECT_EQ(full, mine);
  for (const std::string& f : mine) {
    std::vector<record> r;
    std::string why;
    ASSERT_TRUE(read_target(t.path / "data" / "targets" / f, r, &why)) << why;
    ASSERT_FALSE(r.empty()) << f;
    // Only the upper bound is checked: every record's vertex index must be below the small mesh's
    // vertex count.
    for (const record& rec : r) ASSERT_LT(rec.first, static_cast<int>(small.v.size())) << f;
  }
}

TEST(SampleOptions, CrlfChangesOnlyTheLineEnds) {
  temp_dir lf, crlf;
  ASSERT_EQ(run_generator("--small --out \"" + lf.path.string() + "\""), 0);
  ASSERT_EQ(run_generator("--small --crlf --out \"" + crlf.path.string() + "\""), 0);
  std::vector<std::string> files = list_files(lf.path / "data");
  ASSERT_EQ(files, list_files(crlf.path / "data"));
  int converted = 0;
  for (const std::string& f : files) {
    std::string a = read_file(lf.path / "data" / f), b = read_file(crlf.path / "data" / f);
    // README is the one file allowed to differ between the two runs.
    if (f == "README") continue;  // says which line ends it has
    if (!is_text(f)) {
      EXPECT_EQ(a, b) << f;
      continue;
    }
    std::string expect;
    // Builds the expected CRLF text by putting a '\r' before every '\n', so "a\nb\n" becomes
    // "a\r\nb\r\n"; any '\r' already present is copied unchanged.
    for (char c : a) {
      if (c == '\n') expect += '\r';
      expect += c;
    }
    ASSERT_EQ(expect, b) << f;
    // Adds one for each text file that holds at least one newline, so files without one do not
    // count towards the total.
    converted += a.find('\n') != std::string::npos;
  }
  EXPECT_GT(converted, 4000);
}

TEST(SampleOptions, MarkerAndControlFiles) {
  temp_dir t;
  // "--marker all" should create the three empty marker files, and each --control value becomes
  // one line of kelvo.cnt, in the order given.
  ASSERT_EQ(run_generator("--small --marker all --control preload --control \"select_shape non\" --out \"" +
                          t.path.string() + "\""),
            0);
  for (const char* m : {"preload", "nopose", "usexml"}) {
    ASSERT_TRUE(fs::exists(t.path / "data" / m)) << m;
    EXPECT_EQ(fs::file_size(t.path / "data" / m), 0u) << m;
  }
  EXPECT_EQ(read_file(t.path / "data" / "kelvo.cnt"), "preload\nselect_shape non\n");
  temp_dir plain;
  // With a single marker and no --control, only that marker appears and no kelvo.cnt is written.
  ASSERT_EQ(run_generator("--small --marker nopose --out \"" + plain.path.string() + "\""), 0);
  EXPECT_TRUE(fs::exists(plain.path / "data" / "nopose"));
  EXPECT_FALSE(fs::exists(plain.path / "data" / "preload"));
  EXPECT_FALSE(fs::exists(plain.path / "data" / "kelvo.cnt"));
}

TEST(SampleOptions, MalformedFilesAreBrokenAsDescribed) {
  temp_dir t;
  ASSERT_EQ(run_generator("--small --malformed all --out \"" + t.path.string() + "\""), 0);
  fs::path d = t.path / "data";
  std::string obj = read_file(d / "3dobjs" / "base.obj");
  // Each find looks for one injected defect in base.obj, bounded by newlines where a whole line is
  // expected.
  EXPECT_NE(obj.find("\nv 0.100000 abc 0.200000\n"), std::string::npos);
  EXPECT_NE(obj.find("\nvn 0 1 0\n"), std::string::npos);
  EXPECT_NE(obj.find("/x "), std::string::npos);
  EXPECT_NE(obj.find("\ng joint-nothing\n"), std::string::npos);
  EXPECT_NE(obj.find("\ng eyebrow-stray\n"), std::string::npos);
  // the vertex records stay in front of the faces, so the numbering of the real vertices is kept
  obj_mesh good_small;
  {
    temp_dir g;
    ASSERT_EQ(run_generator("--small --out \"" + g.path.string() + "\""), 0);
    good_small = read_obj(g.path / "data" / "3dobjs" / "base.obj");
  }
  std::vector<std::string> lines = lines_of(obj);
  size_t vcount = 0;
  // A line counts when it starts with 'v' and its second character is not 't', so "v" and "vn"
  // lines both count, just as read_obj stores both in v; the broken file must carry exactly eight
  // more of them.
  for (const std::string& l : lines) vcount += (l.size() > 1 && l[0] == 'v' && l[1] != 't');
  EXPECT_EQ(vcount, good_small.v.size() + 8);

  struct broken_target {
    const char* file;
    bool parses;
  };
  // Each broken target is paired with what read_target should return; "broken-outofrange" still
  // parses because read_target checks only the syntax, never the index range.
  for (const broken_target& b : {broken_target{"broken-badindex", false}, {"broken-twooffsets", false},
                                 {"broken-blankline", false}, {"broken-emptyline", false},
                                 {"broken-badoffset", false}, {"broken-outofrange", true}}) {
    std::vector<record> r;
    EXPECT_EQ(read_target(d / "targets" / "additions" / (std::string(b.file) + ".target"), r, nullptr), b.parses) << b.file;
  }
  // The third line is a lone space, which read_target rejects because it refuses a leading space.
  EXPECT_EQ(lines_of(read_file(d / "targets/additions/broken-blankline.target"))[2], " ");
  EXPECT_EQ(lines_of(read_file(d / "targets/additions/broken-emptyline.target"))[1], "");
  // These oddly named or oddly placed target files only have to exist.
  for (const char* f : {"macrodetails/universal-female-teen.target", "macrodetails/universal-male-young-light-nose-13.target",
                        "details/zzz.target", "details/nose-scale-vert-big.target", "additions/nodash.target",
                        "macrodetailsx/universal-female-young.target"})
    EXPECT_TRUE(fs::exists(d / "targets" / f)) << f;
  std::string skin = read_file(d / "tavrik.ssk");
  // rfind with start position 0 returning 0 means the skin file begins with exactly this text.
  EXPECT_EQ(skin.rfind("<skinfile>\n{polygon:no-such-mesh:3\n", 0), 0u);
  EXPECT_NE(skin.find("\n0:1:1e0:/head/:\n"), std::string::npos);
  EXPECT_NE(skin.find("/no-joint/"), std::string::npos);
  EXPECT_NE(skin.find("\n2:0:\n"), std::string::npos);
  EXPECT_EQ(read_file(d / "edges.data"), "12\n\nx3\n40\n 7\n1.5\n-2\n");
  EXPECT_EQ(lines_of(read_file(d / "lower-teeth.suv"))[0], "<uv>");
  EXPECT_EQ(lines_of(read_file(d / "eyelash.suv"))[1], "v 3x");
  EXPECT_NE(read_file(d / "tongue.suv").find(" 999999\n"), std::string::npos);
  // The broken texture is checked by its size alone: 20 bytes.
  EXPECT_EQ(fs::file_size(d / "textures" / "texture_mix.tif"), 20u);
  EXPECT_NE(read_file(d / "tongue.klvsfc").find("settings x y"), std::string::npos);
  // With "--malformed all" the first control line holds two words.
  EXPECT_EQ(lines_of(read_file(d / "kelvo.cnt"))[0], "preload nopose");
  EXPECT_NE(read_file(d / "README").find("Deliberately broken files"), std::string::npos);
}

TEST(SampleOptions, BadOptionsLeaveThePreviousFolderIntact) {
  temp_dir t;
  // A first good run leaves a known edges.data so later failed runs can be checked against it.
  ASSERT_EQ(run_generator("--small --malformed edges --out \"" + t.path.string() + "\""), 0);
  std::string before = read_file(t.path / "data" / "edges.data");
  std::string err;
  // The error text written to stderr must name the rejected value.
  EXPECT_NE(run_generator("--small --malformed nonsense --out \"" + t.path.string() + "\"", &err), 0);
  EXPECT_NE(err.find("nonsense"), std::string::npos) << err;
  EXPECT_NE(run_generator("--small --marker stop --out \"" + t.path.string() + "\"", &err), 0);
  // Without --out the generator must also fail.
  EXPECT_NE(run_generator("--small", &err), 0) << "nothing to do";
  // None of the failing runs may have changed the folder.
  EXPECT_EQ(read_file(t.path / "data" / "edges.data"), before);
  // a good run replaces the folder as a whole: the broken file is gone
  ASSERT_EQ(run_generator("--small --out \"" + t.path.string() + "\""), 0);
  // The file differs once a clean run has replaced the folder.
  EXPECT_NE(read_file(t.path / "data" / "edges.data"), before);
  std::vector<std::string> left;
  // Nothing but "data" may remain directly under the output directory.
  for (const auto& e : fs::directory_iterator(t.path)) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"data"}) << "no staging folders left behind";
}

TEST(SampleOptions, PicturesShowAFigure) {
  temp_dir t;
  fs::path png = t.path / "figure.png";
  // Only figure.png is named on the command line; the -morphs and -face pictures are expected next
  // to it.
  ASSERT_EQ(run_generator("--small --render \"" + png.string() + "\""), 0);
  for (const char* name : {"figure.png", "figure-morphs.png", "figure-face.png"}) {
    int w = 0, h = 0, c = 0;
    // Channel count 3 makes stbi_load return RGB whatever the file stores, so pixel i starts at
    // byte 3*i.
    unsigned char* px = stbi_load((t.path / name).string().c_str(), &w, &h, &c, 3);
    ASSERT_NE(px, nullptr) << name;
    size_t covered = 0;
    for (int i = 0; i < w * h; ++i)
      covered += !(px[3 * i] == 250 && px[3 * i + 1] == 250 && px[3 * i + 2] == 250);
    stbi_image_free(px);
    double share = static_cast<double>(covered) / (w * h);
    // Coverage must lie between 5% and 90% of the picture: a figure is present, but the picture is
    // not filled with it.
    EXPECT_GT(share, 0.05) << name;
    EXPECT_LT(share, 0.9) << name;
  }
}

}  // namespace
}  // namespace sampletest
