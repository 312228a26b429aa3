// The window's save and load commands: the dialogs and questions, the messages of every
// failure, the side files beside the settings file, and what loading restores.
#include <cmath>

#include "host/scene/shape.h"
#include "targets/parameters.h"
#include "tests/support/hosted_figure.h"

using namespace sidefiles_test;
using namespace std::string_literals;

namespace {

class SettingsCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    data = fresh_test_folder("data");
    small_data::write(data);
    work = fresh_test_folder("work");
  }
  std::unique_ptr<hosted_figure> open_figure(bool create = true) {
    auto s = std::make_unique<hosted_figure>(data, work);
    if (create) s->run("click new");
    return s;
  }
  // Moves sliders of the Base and both optional tabs and the gender row.
  static void shape(hosted_figure& s) {
    s.type_row("Gender:female", 0.75);
    s.choose_tab("Base");
    s.choose_item("nose");
    s.type_row("scale vertical", 0.4);
    s.choose_item("ear");
    s.type_row("l-trans horizontal", 0.3);
    s.choose_tab("Opt.Head");
    s.choose_item("ear");
    s.type_row("big", 0.5);
    s.choose_tab("Opt.Body");
    s.choose_item("tail");
    s.type_row("long", 0.25);
  }
  static std::vector<vec3> body_positions(hosted_figure& s) {
    std::vector<vec3> out;
    polygon_mesh_class* body = s.figure().base.polygons[BODY_GROUP].mesh;
    for (int i = 0; i < body->vertex_count(); ++i) out.push_back(body->vertex(i)->get_position());
    return out;
  }
  static bool at_base_positions(hosted_figure& s) {
    return body_positions(s) == s.figure().base.polygons[BODY_GROUP].base_positions;
  }
  fs::path data, work;
};

}  // namespace

TEST_F(SettingsCommands, RoundTripRestoresVerticesJointsPoseAndSurfacesAndSavesTheSameFile) {
  {
    auto s = open_figure();
    shape(*s);
    s->run("pose head 10 -5 0");
    s->run("pose l-knee -30");
    s->run("save first/man.tvk");
    s->run("export obj first/man.obj");
    s->run("save-pose first/man.pose");
  }
  auto s = open_figure(false);
  s->run("load first/man.tvk");
  s->run("export obj second/man.obj");
  s->run("save-pose second/man.pose");
  s->run("save second/man.tvk");
  const fs::path first = work / "first", second = work / "second";
  EXPECT_NE(read_file(first / "man.tvk").find("addition tail-long 0.250000\n"), std::string::npos);
  for (const char* name : {"man.tvk", "man.obj", "man.pose", "man.klvmtn", "man_base_body.klvsfc", "man_eye_ball.klvsfc"}) {
    ASSERT_TRUE(fs::exists(first / name)) << name;
    EXPECT_EQ(read_file(second / name), read_file(first / name)) << name;
  }
  // The surfaces came from the saved side files.
  EXPECT_EQ(s->figure().base.polygons[BODY_GROUP].mesh->get_own_surface()->get_setting(0), 0.25f);
  EXPECT_NE(s->figure().base.polygons[L_EYE_BALL_GROUP].mesh->get_master_surface(), nullptr);
}

TEST_F(SettingsCommands, SaveDialogQuestionAndNames) {
  auto s = open_figure();
  s->choose_tab("Opt.Head");
  s->choose_item("ear");
  s->type_row("big", 0.5);
  // Cancelled dialog: nothing is written, nothing asked.
  s->host().cancel_dialog();
  s->run("click save");
  EXPECT_TRUE(s->boxes().empty());
  // The ".tvk" rule: appended when "tvk" occurs nowhere in the name.
  s->run("save body");
  EXPECT_TRUE(fs::exists(work / "body.tvk"));
  EXPECT_NE(read_file(work / "body.tvk").find("tags body\n"), std::string::npos);
  s->run("save tvk_model");
  EXPECT_TRUE(fs::exists(work / "tvk_model"));
  // An existing file: "over write?" decides; Cancel writes nothing, side files neither.
  write_file(work / "old.tvk", "old\n");
  s->run("save old.tvk cancel");
  EXPECT_EQ(s->boxes().back(), "over write?");
  EXPECT_EQ(read_file(work / "old.tvk"), "old\n");
  EXPECT_FALSE(fs::exists(work / "old_base_body.klvsfc"));
  s->run("save old.tvk ok");
  EXPECT_NE(read_file(work / "old.tvk").find("addition ear-big 0.500000\n"), std::string::npos);
  EXPECT_TRUE(fs::exists(work / "old_base_body.klvsfc"));
}

TEST_F(SettingsCommands, SaveFailuresKeepThePreviousFilesAndSaySo) {
  auto s = open_figure();
  // No stream for the file: the message box, and no side files.
  write_file(work / "plain", "a file, not a folder");
  s->run("save plain/man.tvk");
  EXPECT_EQ(s->boxes().back(), "Couldn't save morph.");

  // Interrupted midway: the previous settings file and its side files stay as they were.
  write_file(work / "man.tvk", "previous\n");
  write_file(work / "man_base_body.klvsfc", "previous surface\n");
  s->run("pose head 10 0 0");
  s->host().fail_writes_after(200);
  s->run("save man.tvk ok");
  s->host().fail_writes_after(-1);
  EXPECT_EQ(s->boxes().back(), "Couldn't save morph.");
  EXPECT_EQ(read_file(work / "man.tvk"), "previous\n");
  EXPECT_EQ(read_file(work / "man_base_body.klvsfc"), "previous surface\n");
  EXPECT_FALSE(fs::exists(work / "man.klvmtn"));
}

TEST_F(SettingsCommands, SaveWithoutAFigureIsRefused) {
  auto s = open_figure(false);
  // The button is hidden without a figure; a click that reaches the window all the same is
  // refused before any file is asked for.
  EXPECT_NE(s->try_run("click save"), "");
  auto* button = s->session->driver().wrapper<window_interface::push_button_class>("save");
  s->window->push_button_clicked(*button, nullptr);
  ASSERT_FALSE(s->boxes().empty());
  EXPECT_EQ(s->boxes().back(), "No human data.");
  EXPECT_EQ(s->host().pending_answers(), 0u);
}

TEST_F(SettingsCommands, LoadCancelledOrMissingLeavesTheFigure) {
  auto s = open_figure();
  s->choose_tab("Opt.Head");
  s->choose_item("ear");
  s->type_row("big", 0.5);
  const std::vector<vec3> shaped = body_positions(*s);
  s->host().cancel_dialog();
  s->run("click load");
  s->run("load nowhere.tvk");
  EXPECT_EQ(s->messages().back(), "Can't found morph file.");
  EXPECT_EQ(body_positions(*s), shaped);
  EXPECT_EQ(s->row_value("big"), 0.5);
}

TEST_F(SettingsCommands, LoadResetsTheFigureBeforeReadingAndRebuildsTheRows) {
  auto s = open_figure();
  s->choose_tab("Base");
  s->choose_item("nose");
  s->type_row("scale vertical", 0.4);
  s->choose_tab("Opt.Head");
  s->choose_item("ear");
  s->type_row("big", 0.5);
  write_file(work / "male.tvk", "gender 1\n");
  s->run("load male.tvk");
  EXPECT_EQ(s->figure().parameters[0], 1.0f);
  EXPECT_EQ(s->figure().parameters[1], 0.5f);
  EXPECT_EQ(s->row_value("Gender:female"), 1.0);
  EXPECT_EQ(s->row_value("big"), 0.0);  // the shown rows follow the loaded weights
  EXPECT_TRUE(at_base_positions(*s));

  // Commas, blanks before a comment, and a name given with ".target".
  write_file(work / "ear.tvk", "  # a comment\naddition,ear-big.target,0.3\nversion 1.0.0\n");
  s->run("load ear.tvk");
  EXPECT_FLOAT_EQ(static_cast<float>(s->row_value("big")), 0.3f);
  EXPECT_EQ(s->figure().parameters[0], 0.5f);
  EXPECT_FALSE(at_base_positions(*s));
}

TEST_F(SettingsCommands, AFileWithoutSettingsLeavesTheFigureAndDamagedLinesAreCounted) {
  auto s = open_figure();
  s->choose_tab("Opt.Head");
  s->choose_item("ear");
  s->type_row("big", 0.5);
  s->run("pose head 10 0 0");
  const std::vector<vec3> shaped = body_positions(*s);
  s->run("save shaped.tvk");
  struct case_t {
    const char* name;
    std::string content;
  };
  const case_t nothing[] = {
      {"empty.tvk", ""},
      {"bytes.tvk", "\x8f\x01\xfe\0\x13 \xc3(\n\0\0\xff\xfe\n"s},
      {"unknown.tvk", "# Written by tavrik alpha 5 plugin in kelvo\nversion 1.0.0\ncolour blue 3\nshoe 9\n"},
      {"all-bad.tvk", "gender\nage x\nweight 1e30\ndetail nose-scale-vert-decr nan\n"},
  };
  for (const case_t& c : nothing) {
    // The pose beside the file would be applied after its settings: it must stay unread.
    write_file(work / c.name, c.content);
    fs::copy_file(work / "shaped.klvmtn", work / (fs::path(c.name).stem().string() + ".klvmtn"));
    s->scene().find("head")->reset_pose();
    const quaternion rest = s->scene().find("head")->rotation();
    s->run(std::string("load ") + c.name);
    EXPECT_EQ(s->messages().back(), "no settings found in [" + (work / c.name).string() + "].") << c.name;
    EXPECT_EQ(body_positions(*s), shaped) << c.name;
    EXPECT_EQ(s->row_value("big"), 0.5) << c.name;
    EXPECT_EQ(s->scene().find("head")->rotation(), rest) << c.name;
  }

  // Good lines load as always; the bad ones (a value far outside every span, one that does
  // not convert, a NUL inside the number, an unknown key) are said once, with their count.
  write_file(work / "mixed.tvk", "gender 1\nweight 1e30\nage 0.\0 9\nheight -11\nshoe 9\nmuscle 0.75\n"s);
  const size_t before = s->messages().size();
  s->run("load mixed.tvk");
  ASSERT_EQ(s->messages().size(), before + 1);
  EXPECT_EQ(s->messages().back(),
            "Skipped 4 bad lines in settings file[" + (work / "mixed.tvk").string() + "], the first at line 2.");
  EXPECT_EQ(s->figure().parameters, (std::array<float, 5>{1, 0.5f, 0.75f, 0.5f, 0}));
  for (const vec3& p : body_positions(*s)) ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));

  // Without a figure, a file without settings builds none.
  s.reset();
  auto fresh = open_figure(false);
  fresh->run("load empty.tvk");
  EXPECT_FALSE(fresh->window->figure_exists());
  EXPECT_EQ(fresh->messages().back(), "no settings found in [" + (work / "empty.tvk").string() + "].");
}

TEST_F(SettingsCommands, LoadBuildsTheFigureWhenThereIsNone) {
  write_file(work / "ear.tvk", "addition ear-big 0.5\n");
  auto s = open_figure(false);
  EXPECT_FALSE(s->window->figure_exists());
  s->run("load ear.tvk");
  EXPECT_TRUE(s->window->figure_exists());
  EXPECT_FALSE(at_base_positions(*s));
}

TEST_F(SettingsCommands, SideFilesFollowTheNameWithoutItsLastExtension) {
  // "man.tvk.bak": the side files are "man.tvk" plus their endings, on saving as on loading.
  auto s = open_figure();
  s->run("pose head 10 0 0");
  const quaternion posed = s->scene().find("head")->rotation();
  s->run("save man.tvk.bak");
  EXPECT_TRUE(fs::exists(work / "man.tvk.klvmtn"));
  EXPECT_TRUE(fs::exists(work / "man.tvk_base_body.klvsfc"));
  for (kvh::scene_shape* shape : s->scene().shapes()) shape->reset_pose();
  s->run("load man.tvk.bak");
  EXPECT_EQ(s->scene().find("head")->rotation(), posed);
}

TEST_F(SettingsCommands, DefaultRootSurfaceComesBackWithTheSettings) {
  // Without group surface files the root part gets the default surface; it is saved beside
  // the settings and found again by a fresh host.
  small_data::write(data = fresh_test_folder("bare"), false);
  float first_setting = 0;
  int layers = 0;
  {
    auto s = open_figure();
    surface_interface* root = s->figure().base.root_part->get_own_surface();
    ASSERT_NE(root, nullptr);
    first_setting = root->get_setting(0);
    layers = root->layer_count();
    s->run("save man.tvk");
  }
  EXPECT_EQ(first_setting, 0.05f);
  ASSERT_TRUE(fs::exists(work / (std::string("man_") + "Tavrik_part.klvsfc")));
  auto s = open_figure(false);
  s->run("load man.tvk");
  surface_interface* root = s->figure().base.root_part->get_own_surface();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->get_setting(0), first_setting);
  EXPECT_EQ(root->layer_count(), layers);
}
