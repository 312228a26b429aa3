// "new", "set" and the figure they build: data files read once, the edges of "edges.data"
// marked on the body, the panel opened, and figure parts deleted by the user.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>

#include "app/session/panel_rows.h"
#include "figure/shapes_class.h"
#include "host/scene/posing.h"
#include "kelvo/scene_objects.h"
#include "panel/slider_rows.h"
#include "plugin/tavrik_window.h"
#include "tests/support/session_fixture.h"

namespace fs = std::filesystem;

namespace {

// A tiny data folder: a body quad and a tongue triangle, an empty targets folder.
fs::path tiny_data_folder(const fs::path& root, const std::string& edges) {
  fs::create_directories(root / "data" / "3dobjs");
  fs::create_directories(root / "data" / "targets");
  std::ofstream(root / "data" / "3dobjs" / "base.obj")
      << "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 2 0\nv 1 2 0\nv 0 3 0\nvt 0 0\n"
         "g body\nf 1/1 2/1 3/1 4/1\ng tongue\nf 5/1 6/1 7/1\n";
  if (!edges.empty()) std::ofstream(root / "data" / "edges.data") << edges;
  return root;
}

// Neutral gender targets that move body vertex 0 up (female 1, male 2 units) and one ethnic
// target, so that the macro tab's popup has an item.
fs::path with_macro_targets(const fs::path& root) {
  const fs::path macro = root / "data" / "targets" / "macrodetails";
  fs::create_directories(macro);
  std::ofstream(macro / "neutral-female-young.target") << "0 0 1 0\n";
  std::ofstream(macro / "neutral-male-young.target") << "0 0 2 0\n";
  std::ofstream(macro / "africa-bantu-female-young.target") << "0 0 0 1\n";
  return root;
}

class FigureCreation : public ::testing::Test {
 protected:
  std::unique_ptr<host_session> open_with(const fs::path& folder) {
    auto s = make_session(fresh_test_folder("prefs"));
    auto* w = new tavrik_window(s->host());
    s->adopt_window(w, w->AddRef());
    window = w;
    s->driver().show_window(*w);
    s->host().answer_dialog({folder.string()});
    EXPECT_TRUE(s->driver().click("get-path").ok());
    return s;
  }
  tavrik_window* window = nullptr;
};

}  // namespace

TEST_F(FigureCreation, EdgesFileMarksTheWholeIntegersOfTheBody) {
  auto s = open_with(tiny_data_folder(fresh_test_folder("data"), "12\n\nx3\n40\n"));
  ASSERT_TRUE(s->driver().click("new").ok());
  const auto& calls = s->host().marking_tool().calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].indices, (std::vector<int32_t>{12, 40}));
  EXPECT_EQ(calls[0].record.command, 3);
  EXPECT_EQ(calls[0].record.target, 2);
  EXPECT_EQ(calls[0].shape, static_cast<shape_class*>(window->session.base.polygons[BODY_GROUP].mesh));
}

TEST_F(FigureCreation, WithoutEdgesNothingIsMarkedAndNothingSaid) {
  for (const char* edges : {"", "\n"}) {
    auto s = open_with(tiny_data_folder(fresh_test_folder("data"), edges));
    if (std::string(edges) == "\n")
      std::ofstream(fs::path(window->session.file_path) / "data" / "edges.data", std::ios::trunc);
    ASSERT_TRUE(s->driver().click("new").ok());
    EXPECT_TRUE(s->host().marking_tool().calls().empty());
    EXPECT_TRUE(s->host().messages().empty()) << s->host().messages().front();
  }
}

TEST_F(FigureCreation, NewOpensThePanelAndReadsTheDataOnce) {
  auto s = open_with(tiny_data_folder(fresh_test_folder("data"), ""));
  window_driver& d = s->driver();
  ASSERT_TRUE(d.click("set").ok());  // reads the base mesh
  const size_t vertices = window->session.base.relation.size();
  EXPECT_EQ(vertices, 7u);
  ASSERT_TRUE(d.click("new").ok());
  ASSERT_TRUE(d.click("new").ok());  // again: nothing is read twice
  EXPECT_EQ(window->session.base.relation.size(), vertices);
  EXPECT_FALSE(window->targets.first_regist);
  for (const char* id : {"save", "alu", "make-target", "finish", "pop"}) EXPECT_TRUE(d.state(id).shown) << id;
  for (const char* id : {"high", "waist"}) EXPECT_TRUE(d.state(id).shown) << id;
  EXPECT_EQ(d.state("pop").value, -1);
  EXPECT_TRUE(window->figure_exists());
  // The macro rows are usable now.
  EXPECT_TRUE(window->gender_slider->is_active());
}

TEST_F(FigureCreation, DeletingAFigurePartFinishesWithAMessage) {
  auto s = open_with(tiny_data_folder(fresh_test_folder("data"), ""));
  ASSERT_TRUE(s->driver().click("new").ok());
  kvh::host_scene& scene = *s->host().scene();
  shape_class* unrelated = scene.create_part();
  bool done = false;
  window->shapes_being_deleted(done, &scene, 1, &unrelated, nullptr);
  EXPECT_TRUE(window->figure_exists());
  EXPECT_TRUE(s->host().log().empty() || s->host().log().back().kind != kvh::log_entry::message_box);
  shape_class* body = window->session.base.polygons[BODY_GROUP].mesh;
  window->shapes_being_deleted(done, &scene, 1, &body, nullptr);
  EXPECT_FALSE(window->figure_exists());
  ASSERT_FALSE(s->host().log().empty());
  EXPECT_EQ(s->host().log().back().kind, kvh::log_entry::message_box);
  EXPECT_EQ(s->host().log().back().text, "Tavrik parts are deleted. Do finish.");
  EXPECT_FALSE(s->driver().state("finish").shown);
  EXPECT_FALSE(s->driver().state("pop").shown);
  EXPECT_FALSE(s->driver().state("high").shown);  // the figure forgot its host objects and hid its measurements
}

TEST_F(FigureCreation, SaveWithoutFigureSaysNoHumanData) {
  auto s = open_with(tiny_data_folder(fresh_test_folder("data"), ""));
  window_driver& d = s->driver();
  ASSERT_TRUE(d.click("new").ok());
  ASSERT_TRUE(d.click("finish").ok());
  window->window_interface::show(*window->save_button);  // a button left over from an earlier state
  ASSERT_TRUE(d.click("save").ok());
  EXPECT_EQ(s->host().log().back().text, "No human data.");
}

// Built twice into one root part (the first figure finished and its root part active, as
// with "select_shape root_part"): each figure's meshes are skinned to its own joints, and
// bending its knee bends its leg.
TEST_F(FigureCreation, NewOnTheSampleDataSkinsEveryVertexOfTheTenMeshes) {
  auto s = open_with(TAVRIK_SAMPLE_DIR);
  kvh::host_scene& scene = *s->host().scene();
  part_class* first_root = nullptr;
  for (int round : {1, 2}) {
    SCOPED_TRACE(round == 1 ? "first figure" : "second figure in the same root part");
    if (round == 2) {
      ASSERT_TRUE(s->driver().click("finish").ok());
      shape_class* root = first_root;
      scene.set_active_shapes(1, &root);
    }
    ASSERT_TRUE(s->driver().click("new").ok());
    if (round == 1) first_root = window->session.base.root_part;
    ASSERT_EQ(window->session.base.root_part, first_root);
    // Inside this figure: its "scale" joint or below.
    auto own = [&](shape_class* joint) {
      for (shape_class* p = joint; p != nullptr; p = p->get_parent())
        if (p == window->session.base.scale_part) return true;
      return false;
    };
    for (const polygon_class& g : window->session.base.polygons) {
      ASSERT_NE(g.mesh, nullptr) << g.name;
      int bare = 0, foreign = 0;
      for (int i = 0; i < g.mesh->vertex_count(); ++i) {
        skin_class* skin = g.mesh->vertex(i)->get_skin();
        if (skin == nullptr || skin->entry_count() == 0) ++bare;
        for (int e = 0; skin != nullptr && e < skin->entry_count(); ++e)
          if (!own(skin->entry(e)->get_joint())) ++foreign;
      }
      EXPECT_EQ(bare, 0) << g.name << " has vertices without skin";
      EXPECT_EQ(foreign, 0) << g.name << " is bound to another figure's joints";
    }
    for (const std::string& m : s->host().messages()) {
      EXPECT_EQ(m.find("skin"), std::string::npos) << m;
    }
    auto* knee = dynamic_cast<kvh::scene_shape*>(window->session.base.joints[66].part);  // l-knee
    auto* body = dynamic_cast<kvh::scene_shape*>(window->session.base.polygons[BODY_GROUP].mesh);
    ASSERT_NE(knee, nullptr);
    ASSERT_NE(body, nullptr);
    const std::vector<vec3> rest = kvh::posed_scene(scene).vertex_positions(*body);
    knee->set_value(knee->value() + 60);
    const std::vector<vec3> bent = kvh::posed_scene(scene).vertex_positions(*body);
    knee->reset_pose();
    float most = 0;
    for (size_t i = 0; i < rest.size(); ++i) most = std::max(most, (bent[i] - rest[i]).length());
    EXPECT_GT(most, 10.0f) << "bending the knee by 60 degrees moves the lower leg by centimetres";
  }
}

// Figures of a folder whose control file turns on ball joints, chosen in a window with no
// stored folder: the elbows and knees are built as ball joints, with the ball limits.
TEST_F(FigureCreation, BallJointsOfTheChosenFolderShapeTheElbowsAndKnees) {
  const fs::path data = tiny_data_folder(fresh_test_folder("data"), "");
  std::ofstream(data / "data" / "kelvo.cnt") << "use_ball_joint\n";
  auto s = open_with(data);
  ASSERT_TRUE(s->driver().click("new").ok());
  ASSERT_TRUE(window->session.use_ball_joint_flag);
  const auto& records = s->host().extend_joint_window().records();
  ASSERT_EQ(records.size(), 102u);
  for (int i : {25, 46, 66, 84}) {
    ASSERT_NE(window->session.base.joints[i].part, nullptr);
    EXPECT_TRUE(window->session.base.joints[i].part->is_ball_joint()) << window->session.base.joints[i].name;
    ball_data_record sent;
    std::memcpy(&sent, records[static_cast<size_t>(i)].data(), sizeof sent);
    EXPECT_EQ(sent.value_c, 100.0f) << window->session.base.joints[i].name << ": ball joints keep 0 / 100";
  }
  ball_data_record knee;
  std::memcpy(&knee, records[66].data(), sizeof knee);
  EXPECT_NE(knee.limit_max, vec3(30, 30, 30)) << "the knee's ball limits were sent";
}

// "Found multi use shape point": OK stops the reading and keeps nothing, so no empty figure
// is built and the next "new" reads the file again; cancel reads on and builds the figure.
TEST_F(FigureCreation, StoppingTheBaseMeshAtAVertexUsedTwiceBuildsNothingAndReadsAgain) {
  const fs::path data = tiny_data_folder(fresh_test_folder("data"), "");
  const fs::path obj = data / "data" / "3dobjs" / "base.obj";
  // Vertex 3 is a corner of the body quad and of the tongue triangle.
  std::ofstream(obj, std::ios::trunc) << "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 2 0\nv 1 2 0\nvt 0 0\n"
                                         "g body\nf 1/1 2/1 3/1 4/1\ng tongue\nf 4/1 5/1 6/1\n";
  auto s = open_with(data);
  kvh::host_scene& scene = *s->host().scene();
  const std::string question = "Found multi use shape point[     3] old[ 0] new[ 7]";
  for (int round : {1, 2}) {
    SCOPED_TRACE(round);
    s->host().answer_message_box(true);
    ASSERT_TRUE(s->driver().click("new").ok());
    EXPECT_TRUE(window->session.base.relation.empty());
    EXPECT_FALSE(window->figure_exists());
    EXPECT_EQ(scene.shapes().size(), 1u) << "only the scene's root";
    EXPECT_EQ(s->host().messages(), std::vector<std::string>{"Reading of base mesh[" + obj.string() +
                                                             "] stopped at line 11; no figure built."});
    size_t asked = 0;
    for (const auto& e : s->host().log()) asked += e.kind == kvh::log_entry::message_box && e.text == question;
    EXPECT_EQ(asked, 1u) << "each \"new\" reads the file again";
    s->host().clear_log();
  }
  s->host().answer_message_box(false);
  ASSERT_TRUE(s->driver().click("new").ok());
  EXPECT_TRUE(window->figure_exists());
  ASSERT_NE(window->session.base.polygons[BODY_GROUP].mesh, nullptr);
  EXPECT_GT(window->session.base.polygons[BODY_GROUP].mesh->vertex_count(), 0);
  ASSERT_NE(window->session.base.polygons[TONGUE_GROUP].mesh, nullptr);
  EXPECT_EQ(window->session.base.polygons[TONGUE_GROUP].mesh->vertex_count(), 3);
}

// Several vertices claimed twice: the questions come in the order of the file, each answered
// before the next, and the first one confirmed stops the reading at its face's line.
TEST_F(FigureCreation, QuestionsOfVerticesUsedTwiceComeInFileOrderUntilOneStops) {
  const fs::path data = tiny_data_folder(fresh_test_folder("data"), "");
  const fs::path obj = data / "data" / "3dobjs" / "base.obj";
  // Line 11 gives vertex 3 to the tongue; line 13 gives vertices 4, 5 and 0 to the head.
  std::ofstream(obj, std::ios::trunc) << "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 2 0\nv 1 2 0\nvt 0 0\n"
                                         "g body\nf 1/1 2/1 3/1 4/1\ng tongue\nf 4/1 5/1 6/1\n"
                                         "g joint-head\nf 5/1 6/1 1/1\n";
  auto s = open_with(data);
  for (bool answer : {false, false, true}) s->host().answer_message_box(answer);
  ASSERT_TRUE(s->driver().click("new").ok());
  std::vector<std::string> asked;
  for (const auto& e : s->host().log())
    if (e.kind == kvh::log_entry::message_box && e.text.rfind("Found multi use", 0) == 0) asked.push_back(e.text);
  EXPECT_EQ(asked, (std::vector<std::string>{"Found multi use shape point[     3] old[ 0] new[ 7]",
                                             "Found multi use joint point[     4] old[-1] new[ 5]",
                                             "Found multi use joint point[     5] old[-1] new[ 5]"}));
  EXPECT_EQ(s->host().messages(), std::vector<std::string>{"Reading of base mesh[" + obj.string() +
                                                           "] stopped at line 13; no figure built."});
  EXPECT_TRUE(window->session.base.relation.empty());
  EXPECT_EQ(s->host().pending_answers(), 0u);
}

TEST_F(FigureCreation, TargetsAreRegisteredAgainAfterClearOrChoosingTheFolderAgain) {
  // Each sequence drops the registered targets of a built figure; the next "new" must find
  // them again: the popup lists the ethnic group and a gender drag moves the body.
  const std::vector<std::vector<std::string>> sequences = {
      {"new", "clear", "set", "new"},
      {"new", "clear", "new"},
      {"new", "get-path", "new"},
  };
  for (const auto& sequence : sequences) {
    SCOPED_TRACE(sequence[1] + " " + sequence[2]);
    const fs::path folder = with_macro_targets(tiny_data_folder(fresh_test_folder("data"), ""));
    auto s = open_with(folder);
    window_driver& d = s->driver();
    size_t vertices = 0;
    for (const std::string& id : sequence) {
      if (id == "get-path") s->host().answer_dialog({folder.string()});
      ASSERT_TRUE(d.click(id).ok()) << id;
      if (id == "new" && vertices == 0) vertices = window->session.base.relation.size();
      if (id == "clear") {
        EXPECT_TRUE(window->targets.first_regist);
        EXPECT_TRUE(window->figure_exists());  // clear keeps the figure
      }
      if (id == "set") {
        EXPECT_FALSE(window->targets.first_regist);  // registered again
        EXPECT_TRUE(window->session.preload_flag);
      }
    }
    EXPECT_EQ(window->session.base.relation.size(), vertices);  // the base mesh was not read again
    EXPECT_EQ(d.state("pop").items, (std::vector<std::string>{"africa", "", "", "", ""}));
    const vec3 before = window->session.base.polygons[BODY_GROUP].get_position(0);
    row_parts gender;
    ASSERT_EQ(find_row(*s, "gender", gender), "");
    ASSERT_EQ(drag_slider(*s, gender, 1.0, 4), "");
    const vec3 after = window->session.base.polygons[BODY_GROUP].get_position(0);
    EXPECT_NEAR(after.y - before.y, 50.0f, 1.0f);  // female weight 0.5 -> 0, male 0.5 -> 1
  }
}

TEST_F(FigureCreation, AFolderWithoutHeadScaleLeavesTheOldHeadScaleJointAlone) {
  // A figure built with head scaling is finished (and, in the second run, deleted); the next
  // folder has no head scaling. The new figure's neck must not drive the old "head_scale".
  const fs::path with = tiny_data_folder(fresh_test_folder("with"), "");
  std::ofstream(with / "data" / "kelvo.cnt") << "make_head_scale\n";
  const fs::path without = tiny_data_folder(fresh_test_folder("without"), "");
  for (bool deleted : {false, true}) {
    SCOPED_TRACE(deleted ? "deleted" : "finished");
    auto s = open_with(with);
    kvh::host_scene& scene = *s->host().scene();
    ASSERT_TRUE(s->driver().click("new").ok());
    ASSERT_TRUE(window->session.make_head_scale_flag);
    kvh::scene_shape* old_scale = scene.find("head_scale");
    ASSERT_NE(old_scale, nullptr);
    old_scale->set_centre(vec3(7, 8, 9));  // moved by the user
    ASSERT_TRUE(s->driver().click("finish").ok());
    if (deleted) {
      ASSERT_TRUE(scene.remove_shape(scene.find("Tavrik_part")));
    }
    s->host().answer_dialog({without.string()});
    ASSERT_TRUE(s->driver().click("get-path").ok());
    ASSERT_FALSE(window->session.make_head_scale_flag);
    ASSERT_TRUE(s->driver().click("new").ok());  // moves every joint of the new figure
    EXPECT_EQ(window->session.base.joints[4].scale_part, nullptr);
    if (!deleted) {
      EXPECT_EQ(old_scale->centre().x, 7.0f);
      EXPECT_EQ(old_scale->centre().z, 9.0f);
      // Deleting the old joint concerns the new figure not at all.
      shape_class* old = old_scale;
      bool unused = false;
      window->shapes_being_deleted(unused, &scene, 1, &old, nullptr);
      EXPECT_TRUE(window->figure_exists());
    }
  }
}

TEST_F(FigureCreation, DefaultSurfaceLayersFollowTheImagesFound) {
  // Without group surface files the root part gets the default surface; each image found
  // lands in its own layer, whichever of the others are missing.
  struct layer {
    int type;
    std::string image;
  };
  struct row {
    std::vector<std::string> images;
    std::vector<layer> layers;  // indices 0 to 3
  };
  const std::vector<row> rows = {
      {{"texture.tif", "texture_ref.tif", "texture_mix.tif"},
       {{0, "texture.tif"}, {3, "texture_ref.tif"}, {4, "texture.tif"}, {5, "texture_mix.tif"}}},
      {{"texture_ref.tif", "texture_mix.tif"}, {{0, ""}, {3, "texture_ref.tif"}, {0, ""}, {5, "texture_mix.tif"}}},
      {{"texture_mix.tif"}, {{0, ""}, {0, ""}, {0, ""}, {5, "texture_mix.tif"}}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.images.size());
    const fs::path folder = tiny_data_folder(fresh_test_folder("data"), "");
    fs::create_directories(folder / "data" / "textures");
    for (const std::string& image : r.images) std::ofstream(folder / "data" / "textures" / image) << "image";
    auto s = open_with(folder);
    ASSERT_TRUE(s->driver().click("new").ok());
    surface_interface* surface = window->session.base.root_part->get_own_surface();
    ASSERT_NE(surface, nullptr);
    for (int i = 0; i < 4; ++i) {
      texture_layer_interface* l = surface->layer(i);
      ASSERT_NE(l, nullptr) << i;
      EXPECT_EQ(l->get_layer_type(), r.layers[i].type) << i;
      image_interface* image = l->get_image();
      EXPECT_EQ(image != nullptr ? fs::path(image->path()).filename().string() : "", r.layers[i].image) << i;
      if (image != nullptr) image->Release();
    }
  }
}

TEST_F(FigureCreation, ABaseMeshThatYieldsNoVerticesIsRefusedAndBuildsNothing) {
  struct case_t {
    const char* name;
    std::function<void(const fs::path&)> damage;
    std::string message;  // after the file's path
  };
  const case_t cases[] = {
      {"empty", [](const fs::path& obj) { std::ofstream(obj, std::ios::trunc); }, "No vertices in base mesh["},
      {"faces only", [](const fs::path& obj) { std::ofstream(obj, std::ios::trunc) << "g body\nf 1/1 2/1 3/1\n"; },
       "No vertices in base mesh["},
      {"cut off before its faces",
       [](const fs::path& obj) { std::ofstream(obj, std::ios::trunc) << "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 2"; },
       "No body faces in base mesh["},
      {"a folder",
       [](const fs::path& obj) {
         fs::remove(obj);
         fs::create_directories(obj);
       },
       "Can't open base mesh["},
  };
  for (const case_t& c : cases) {
    const fs::path data = tiny_data_folder(fresh_test_folder(std::string("data ") + c.name), "");
    const fs::path obj = data / "data" / "3dobjs" / "base.obj";
    c.damage(obj);
    auto s = open_with(data);
    ASSERT_TRUE(s->driver().click("new").ok()) << c.name;
    EXPECT_EQ(s->host().messages(), std::vector<std::string>{c.message + obj.string() + "]."}) << c.name;
    EXPECT_TRUE(s->host().log().empty() || s->host().log().back().kind != kvh::log_entry::message_box) << c.name;
    EXPECT_FALSE(window->figure_exists()) << c.name;
    EXPECT_EQ(s->host().scene()->shapes().size(), 1u) << c.name << ": only the scene's root";
    EXPECT_FALSE(s->driver().state("finish").shown) << c.name;
  }
}

TEST_F(FigureCreation, DamagedBaseMeshFieldsAndSkinFilesAreReportedOncePerFile) {
  const std::string mesh = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 2 0\nv 1 2 0\nv 0 3 0\nvt 0 0\n"
                           "g body\nf 1/1 2/1 3/1 4/1\ng tongue\nf 5/1 6/1 7/1\n";
  struct case_t {
    const char* name;
    std::string obj;    // the base mesh (the tiny one when empty)
    std::string skin;   // "tavrik.ssk" ("<folder>": a folder of that name; none when empty)
    std::vector<std::string> messages;  // after "<path>"
  };
  const std::string skin_ok = "<skinfile>\npart:Tavrik_part:0\n{polygon:base_body:4\n0:1:1:/pelvis/:\n1:0:\n2:0:\n3:0:\n}\n}\n";
  const case_t cases[] = {
      {"sound", "", skin_ok, {}},
      {"numbers", "v nan 0 0\nv 1 0 0\nv 1 1 0\nv 0 1e39 0\nv 0 2 0\nv 1 x 0\nv 0 3 0\nvt 0 inf\n"
                  "g body\nf 1/1 2/1 3/1 4/1\ng tongue\nf 5/1 6/1 7/1\n",
       "", {"Base mesh[<obj>]: 4 number fields read as 0, the first at line 1."}},
      {"cut off", mesh + "f 1/1 2/1 3", "", {"Base mesh[<obj>]: 1 faces skipped, the first at line 13."}},
      {"empty skin", "", "\n", {"Skin file[<skin>] damaged at line 1; skin kept for 0 objects."}},
      {"random skin", "", "\x8f\x01\xfe:\x13 :\xc3(\n}\n", {"Skin file[<skin>] damaged at line 1; skin kept for 0 objects."}},
      {"cut skin", "", skin_ok.substr(0, skin_ok.find("2:0:")),
       {"Skin file[<skin>] damaged at line 6; skin kept for 1 objects."}},
      {"bad count", "", "<skinfile>\npart:Tavrik_part:nan\n}\n",
       {"Skin file[<skin>] damaged at line 2; skin kept for 0 objects."}},
      {"count below any int", "", "<skinfile>\npart:Tavrik_part:-1e10\n}\n",
       {"Skin file[<skin>] damaged at line 2; skin kept for 0 objects."}},
      {"skin folder", "", "<folder>", {"Can't open skin file[<skin>]; the figure has no skin."}},
  };
  for (const case_t& c : cases) {
    const fs::path data = tiny_data_folder(fresh_test_folder(std::string("data ") + c.name), "");
    const fs::path obj = data / "data" / "3dobjs" / "base.obj", skin = data / "data" / "tavrik.ssk";
    if (!c.obj.empty()) std::ofstream(obj, std::ios::trunc) << c.obj;
    if (c.skin == "<folder>")
      fs::create_directories(skin);
    else if (!c.skin.empty())
      std::ofstream(skin) << c.skin;
    auto s = open_with(data);
    ASSERT_TRUE(s->driver().click("new").ok()) << c.name;
    std::vector<std::string> expected;
    for (std::string m : c.messages) {
      for (const auto& [key, path] : {std::pair<std::string, fs::path>{"<obj>", obj}, {"<skin>", skin}})
        if (const size_t at = m.find(key); at != std::string::npos) m.replace(at, key.size(), path.string());
      expected.push_back(m);
    }
    EXPECT_EQ(s->host().messages(), expected) << c.name;
    EXPECT_TRUE(window->figure_exists()) << c.name;
  }
}

TEST_F(FigureCreation, EveryBadTargetFileIsNamed) {
  // Five different target files that cannot be used, read at registration ("preload"): each
  // is named in its own message, by the reader and by the registry, in the one action "new".
  struct case_t {
    const char* name;
    std::function<void(const fs::path&)> damage;
    std::string reader;  // the reader's message around the file's path
    std::string after;
  };
  const case_t cases[] = {
      {"damaged", [](const fs::path& file) { std::ofstream(file) << "0 0.1 x 0\n"; }, "Failed at target file[",
       "] loading."},
      {"unreadable", [](const fs::path& file) { fs::create_directories(file); }, "Can't open target file[", "]."},
  };
  const char* const files[] = {"nose-scale-vert-incr.target", "nose-scale-vert-decr.target", "ear-trans-up.target",
                               "ear-trans-down.target", "l-eye-scale-horiz-incr.target"};
  for (const case_t& c : cases) {
    const fs::path data = tiny_data_folder(fresh_test_folder(std::string("data ") + c.name), "");
    std::ofstream(data / "data" / "preload");
    const fs::path details = data / "data" / "targets" / "details";
    fs::create_directories(details);
    for (const char* f : files) c.damage(details / f);
    auto s = open_with(data);
    ASSERT_TRUE(s->driver().click("new").ok()) << c.name;
    const std::vector<std::string>& shown = s->host().messages();
    for (const char* f : files) {
      const std::string read = c.reader + (details / f).string() + c.after;
      const std::string regist = std::string("Tavrik:registERR dir[details] file[") + f + "] tab[1]";
      EXPECT_EQ(std::count(shown.begin(), shown.end(), read), 1) << c.name << ": " << read;
      EXPECT_EQ(std::count(shown.begin(), shown.end(), regist), 1) << c.name << ": " << regist;
    }
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "Tavrik:Error in regist targets."), 1) << c.name;
    EXPECT_EQ(shown.size(), 2 * std::size(files) + 1) << c.name;
  }
}
