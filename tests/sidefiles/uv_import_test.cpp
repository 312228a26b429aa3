// UV files applied to a host mesh: the header and number rules, the face lines, and every
// message of the failure table.
#include "sidefiles/uv_import.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "figure/shapes_class.h"
#include "host/app/headless_host.h"
#include "host/scene/scene.h"
#include "host/streams/text_stream.h"
#include "kelvo/scene_objects.h"
#include "sidefiles/uv_file.h"
#include "tests/support/session_test.h"
#include "tests/support/test_folder.h"

namespace fs = std::filesystem;

namespace {

class UvImport : public session_test {
 protected:
  void SetUp() override {
    folder = fresh_test_folder("uv");
    scene = host.scene();
    // A mesh of one quadrilateral and one triangle.
    scene->begin_creation();
    mesh = scene->create_polygon_mesh("m");
    for (int i = 0; i < 5; ++i) scene->append_vertex(vec3(static_cast<float>(i), 0, 0));
    scene->append_quadrilateral(0, 1, 2, 3);
    scene->append_triangle(2, 3, 4);
    scene->end_mesh();
    scene->end_creation();
    mesh->finish();
  }
  // Writes the lines as a UV file and applies it to the mesh. The boxes it shows are those
  // logged from here on.
  void apply(const std::vector<std::string>& lines) {
    const fs::path p = folder / "m.suv";
    std::ofstream out(p, std::ios::trunc);
    for (const auto& l : lines) out << l << "\n";
    out.close();
    log_start = host.log().size();
    sidefiles::load_uv(base, scene, *mesh, p.string());
  }
  std::vector<vec2> uv_of(int face) { return scene->find("m")->faces()[face].uv(); }
  // Texts of the message boxes the last `apply` showed, in order.
  std::vector<std::string> boxes() const {
    std::vector<std::string> out;
    for (size_t i = log_start; i < host.log().size(); ++i)
      if (host.log()[i].kind == kvh::log_entry::message_box) out.push_back(host.log()[i].text);
    return out;
  }
  // Gives every corner of every face a coordinate no UV file here holds, so a row sees
  // which faces it set.
  void mark_faces() {
    const vec2 mark[4] = {{-7, -7}, {-7, -7}, {-7, -7}, {-7, -7}};
    for (int f = 0; f < mesh->face_count(); ++f) mesh->face(f)->set_uv(4, mark);
  }
  bool face_set(int face) { return uv_of(face).front() != vec2(-7, -7); }

  kvh::headless_host host{kvh::host_options{fresh_test_folder("prefs")}};
  kvh::host_scene* scene = nullptr;
  polygon_mesh_class* mesh = nullptr;
  fs::path folder;
  size_t log_start = 0;
};

const std::vector<std::string> good_pairs = {"<uvfile>", "v 5", "0 0", "1 0", "1 1", "0 1", "0.25, 0.75 9"};

}  // namespace

TEST_F(UvImport, AppliesTheCornersOfEachFace) {
  std::vector<std::string> l = good_pairs;
  for (const char* s : {"f 2", "4 0 1 2 3", "3 4 2 1"}) l.push_back(s);
  apply(l);
  EXPECT_EQ(uv_of(0), (std::vector<vec2>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
  EXPECT_EQ(uv_of(1), (std::vector<vec2>{{0.25f, 0.75f}, {1, 1}, {1, 0}}));
  EXPECT_TRUE(boxes().empty());
}

TEST_F(UvImport, EmptyFaceLineLeavesThatFaceAndShiftsNothing) {
  std::vector<std::string> l = good_pairs;
  for (const char* s : {"f 2", "", "3 0 1 2"}) l.push_back(s);
  apply(l);
  EXPECT_TRUE(uv_of(0).empty());
  EXPECT_EQ(uv_of(1), (std::vector<vec2>{{0, 0}, {1, 0}, {1, 1}}));
}

TEST_F(UvImport, HeaderRules) {
  struct case_t {
    const char* header;
    bool valid;
  };
  for (const case_t& c : {case_t{"v 5", true}, case_t{"v5", true}, case_t{"   v 5", true}, case_t{"v 5 ", false},
                          case_t{"v 5x", false}, case_t{"v", false}, case_t{"v 0", false}, case_t{"x 5", false}}) {
    std::vector<std::string> l = good_pairs;
    l[1] = c.header;
    for (const char* s : {"f 2", "4 0 1 2 3", "3 4 2 1"}) l.push_back(s);
    mark_faces();
    apply(l);
    // A good header reads the pairs and sets both faces without a word; a bad one says so
    // once and sets nothing.
    EXPECT_EQ(boxes(), c.valid ? std::vector<std::string>{} : std::vector<std::string>{"UV file load error!"})
        << c.header;
    EXPECT_EQ(face_set(0) && face_set(1), c.valid) << c.header;
    EXPECT_EQ(face_set(0) || face_set(1), c.valid) << c.header;
  }
}

TEST_F(UvImport, FailureTable) {
  struct case_t {
    std::vector<std::string> lines;
    std::string message;
    bool face0_set;  // the faces read before the bad line keep their coordinates
  };
  const std::vector<case_t> cases = {
      {{"<uv file>", "v 1", "0 0"}, "Not UV file!", false},
      {{"<uvfile>", "v 3", "0 0", "1 1"}, "UV file load error!", false},
      {{"<uvfile>", "v 2", "0 0", "1"}, "UV file load error!", false},
      {{"<uvfile>", "v 2", "0 0", "1 x"}, "UV file load error!", false},
      {{"<uvfile>", "v 2", "0 0", "1 1", "f 2", "3 0 1 1"}, "Faces vertices number unmatch at face[0].", false},
      {{"<uvfile>", "v 2", "0 0", "1 1", "f 2", "4 0 1 1 0", "2 0 1"}, "Faces vertices number unmatch at face[1].",
       true},
      {{"<uvfile>", "v 2", "0 0", "1 1", "f 2", "4 0 1 1 0", "3 0 1 5"}, "file data error", true},
      {{"<uvfile>", "v 2", "0 0", "1 1", "f 2", "4 0 1 1"}, "file data error", false},
      {{"<uvfile>", "v 2", "0 0", "1 1", "f 2", "4 0 1 1 x"}, "file data error", false},
  };
  for (const case_t& c : cases) {
    mark_faces();
    apply(c.lines);
    EXPECT_EQ(boxes(), std::vector<std::string>{c.message}) << c.lines.back();
    EXPECT_EQ(face_set(0), c.face0_set) << c.lines.back();
    EXPECT_FALSE(face_set(1)) << c.lines.back();
  }
}

TEST_F(UvImport, FaceCountMismatchAsksFirst) {
  std::vector<std::string> l = good_pairs;
  for (const char* s : {"f 3", "4 0 1 2 3", "3 0 1 2", "3 0 1 2"}) l.push_back(s);
  host.answer_message_box(false);
  mark_faces();
  apply(l);
  EXPECT_EQ(boxes(), std::vector<std::string>{"Faces number mismatch. Do load?"});
  EXPECT_FALSE(face_set(0));
  EXPECT_FALSE(face_set(1));
  host.answer_message_box(true);
  apply(l);  // confirmed: stops after the mesh's last face, without another box
  EXPECT_EQ(boxes(), std::vector<std::string>{"Faces number mismatch. Do load?"});
  EXPECT_EQ(uv_of(0), (std::vector<vec2>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
  EXPECT_EQ(uv_of(1), (std::vector<vec2>{{0, 0}, {1, 0}, {1, 1}}));
  EXPECT_EQ(host.pending_answers(), 0u);
}

TEST_F(UvImport, MissingFileOrFaceHeaderSaysNothing) {
  log_start = host.log().size();
  sidefiles::load_uv(base, scene, *mesh, (folder / "none.suv").string());
  EXPECT_TRUE(boxes().empty());
  std::vector<std::string> l = good_pairs;
  l.push_back("faces 2");
  apply(l);
  EXPECT_TRUE(boxes().empty());
  EXPECT_TRUE(uv_of(0).empty());
}

// The reader alone, before anything is applied: what it keeps and why it stopped.
TEST(UvFileReader, ReadsPairsAndFaceLinesOrSaysWhereItStopped) {
  struct read_case {
    const char* text;
    uv_file::problem status;
    size_t pairs;
    int claim;
    size_t faces;
  };
  const read_case cases[] = {
      {"<uvfile>\nv 2\n0 0\n1,1\nf 2\n4 0 1 1 0\n\n", uv_file::problem::none, 2, 2, 2},
      {"<uvfile>\nv 2\n0 0\n1 1\nf 5\n3 0 1 1\n", uv_file::problem::none, 2, 5, 1},  // the file ends early
      {"<uvfile>\nv 2\n0 0\n1 1\n", uv_file::problem::none, 2, -1, 0},                // no face header
      {"<uvfile>\nv 3\n0 0\nx 1\n0 1\n", uv_file::problem::bad_pairs, 1, -1, 0},
      {"<uvfile>\nv 0\n", uv_file::problem::bad_pairs, 0, -1, 0},
      {"uvfile\nv 1\n0 0\n", uv_file::problem::not_uv_file, 0, -1, 0},
  };
  for (const read_case& c : cases) {
    kvh::file_text_stream* stream = kvh::file_text_stream::from_text(c.text);
    const uv_file file = read_uv_file(*stream);
    stream->Release();
    EXPECT_EQ(file.status, c.status) << c.text;
    EXPECT_EQ(file.pairs.size(), c.pairs) << c.text;
    EXPECT_EQ(file.face_claim, c.claim) << c.text;
    EXPECT_EQ(file.faces.size(), c.faces) << c.text;
  }
  const uv_face_line face = uv_face(" 4, 0 1 x -2");
  EXPECT_EQ(face.corners, 4);
  EXPECT_EQ(face.pairs, (std::vector<int>{0, 1, -1, -2}));
  EXPECT_TRUE(uv_face(" \t").blank);
}
