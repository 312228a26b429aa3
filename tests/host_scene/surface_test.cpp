// Surfaces and master surfaces: layers, settings, and the ".klvsfc" file round trip.
#include <gtest/gtest.h>

#include "host/scene/surface.h"
#include "tests/support/bad_texts.h"
#include "tests/support/scene_fixture.h"

using namespace kvh;
using namespace kvh_test;

namespace {

// A layer's observable state. The image is kept by file name only, so surfaces whose images sit in
// different folders compare equal.
struct layer_state {
  int pattern, type, s0, s1;
  std::string image;
  bool operator==(const layer_state& o) const {
    return pattern == o.pattern && type == o.type && s0 == o.s0 && s1 == o.s1 && image == o.image;
  }
};

// Reads each layer in index order, up to layer_count.
std::vector<layer_state> layers_of(surface_interface& s) {
  std::vector<layer_state> out;
  for (int i = 0; i < s.layer_count(); ++i) {
    texture_layer_interface* l = s.layer(i);
    image_interface* image = l->get_image();
    out.push_back({l->get_pattern(), l->get_layer_type(), l->get_switch(0), l->get_switch(1),
                   image != nullptr ? fs::path(image->path()).filename().string() : ""});
    // get_image hands the caller a reference, which is released once the file name has been
    // copied.
    if (image != nullptr) image->Release();
  }
  return out;
}

}  // namespace

TEST(surfaces, a_fresh_surface_has_one_layer_answers_four_and_has_default_settings) {
  headless_host host;
  figure f = build_figure(*host.scene());
  EXPECT_FALSE(f.body->has_surface());
  EXPECT_EQ(f.body->get_own_surface(), nullptr);
  surface_interface* s = f.body->create_own_surface();
  // Every create_own_surface call returns the same surface with a reference for the caller, so
  // each pointer is released once.
  surface_interface* again = f.body->create_own_surface();  // the same surface, not a new one
  EXPECT_EQ(s, again);
  again->Release();
  // The surface stays usable after both releases because the mesh still holds it.
  s->Release();
  EXPECT_TRUE(f.body->has_surface());
  EXPECT_EQ(s->layer_count(), 1);
  // Layers 0 to 3 answer even so; asking for one adds empty layers up to it.
  ASSERT_NE(s->layer(3), nullptr);
  EXPECT_EQ(s->layer_count(), 4);
  EXPECT_EQ(s->layer(2)->get_image(), nullptr);
  // Index 4 is past the fourth layer and gives nullptr, and it adds no layer.
  EXPECT_EQ(s->layer(4), nullptr);
  EXPECT_FLOAT_EQ(s->get_setting(0), 0.0f);
  EXPECT_FLOAT_EQ(s->get_setting(1), 1.0f);
}

TEST(surfaces, master_surfaces_are_shared_by_meshes) {
  headless_host host;
  host_scene& scene = *host.scene();
  figure f = build_figure(scene);
  master_surface_interface* eye = scene.create_master_surface("eye_ball");
  EXPECT_STREQ(eye->get_name(), "eye_ball");
  // A master surface counts as the mesh having a surface, just as an own surface does.
  f.body->set_master_surface(eye);
  EXPECT_EQ(f.body->get_master_surface(), eye);
  EXPECT_TRUE(f.body->has_surface());
  EXPECT_EQ(scene.master_surfaces().size(), 1u);
  // Saving and loading keep the master's name, whatever the file says.
  temp_folder dir;
  // The file names the surface "other". Loading takes its settings, but the master keeps its own
  // name.
  write_all(dir / "m.klvsfc", "klvsfc 1\nname other\nsettings 1 2\n");
  EXPECT_TRUE(eye->load((dir / "m.klvsfc").string().c_str()));
  EXPECT_STREQ(eye->get_name(), "eye_ball");
}

TEST(surfaces, save_then_load_gives_the_same_surface) {
  temp_folder dir;
  fs::create_directories(dir / "textures");
  // The contents are not an image. load_image accepts the file anyway, while the missing file
  // below is refused.
  write_all(dir / "textures" / "texture.tif", "not really an image");
  headless_host host;
  figure f = build_figure(*host.scene());
  surface_interface* s = f.body->create_own_surface();
  s->set_setting(0, 0.05f);
  s->set_setting(1, 1.0f / 3.0f);
  texture_layer_interface* l0 = s->layer(0);
  // l0 is used after append_layer, so adding a layer leaves earlier layer pointers usable.
  s->append_layer();
  l0->set_pattern(14);
  l0->set_layer_type(0);
  ASSERT_TRUE(l0->load_image((dir / "textures" / "texture.tif").string().c_str()));
  EXPECT_FALSE(l0->load_image((dir / "textures" / "missing.tif").string().c_str()));
  texture_layer_interface* l1 = s->layer(1);
  l1->set_pattern(14);
  l1->set_layer_type(4);
  l1->set_switch(0, 1);
  l1->set_switch(1, 1);
  image_interface* image = l0->get_image();
  // l1 now shares l0's image. The caller's reference from get_image is then given back.
  l1->set_image(image);
  image->Release();

  const std::string file = (dir / "man_base_body.klvsfc").string();
  ASSERT_TRUE(s->save(file.c_str()));
  const std::string text = read_all(file);
  // The record is pattern, type, switch 0, switch 1, then the image path relative to the .klvsfc
  // file's folder.
  EXPECT_NE(text.find("layer 14 0 0 0 textures/texture.tif\n"), std::string::npos) << text;

  // Loaded into another mesh's surface, from the file moved with its textures folder.
  fs::create_directories(dir / "moved" / "textures");
  fs::copy_file(dir / "textures" / "texture.tif", dir / "moved" / "textures" / "texture.tif");
  fs::copy_file(file, dir / "moved" / "copy.klvsfc");
  host.scene()->find("hip")->make_active();
  surface_interface* t = f.hip->create_own_surface();
  // The relative path written on save resolves against the copy's new folder, as the check of the
  // loaded image path below shows.
  ASSERT_TRUE(t->load((dir / "moved" / "copy.klvsfc").string().c_str()));
  EXPECT_FLOAT_EQ(t->get_setting(0), 0.05f);
  // 1/3 cannot be written with few digits, so exact equality shows that no precision is lost.
  EXPECT_EQ(t->get_setting(1), 1.0f / 3.0f);  // exactly: floats are written in full
  EXPECT_EQ(layers_of(*t), layers_of(*s));
  image_interface* moved = t->layer(0)->get_image();
  EXPECT_EQ(fs::path(moved->path()), (dir / "moved" / "textures" / "texture.tif").lexically_normal());
  moved->Release();
  // "body" is the name that saving s wrote. Unlike the master above, an own surface takes the name
  // from the file it loads.
  EXPECT_STREQ(static_cast<master_surface_interface*>(t)->get_name(), "body");
  t->Release();
  s->Release();
}

TEST(surfaces, a_malformed_file_fails_and_leaves_the_surface_unchanged) {
  // Each text breaks one rule: it is empty, has the wrong header version, no header, no name, no
  // settings, too few or non-numeric settings, repeated settings, a switch of 2, too few layer
  // fields, a non-integer pattern, an unknown record, a doubled space, or a control character.
  const char* bad[] = {
      "",
      "klvsfc 2\nname a\nsettings 1 2\n",
      "name a\nsettings 1 2\n",
      "klvsfc 1\nsettings 1 2\n",
      "klvsfc 1\nname a\n",
      "klvsfc 1\nname a\nsettings 1\n",
      "klvsfc 1\nname a\nsettings 1 x\n",
      "klvsfc 1\nname a\nsettings 1 2\nsettings 1 2\n",
      "klvsfc 1\nname a\nsettings 1 2\nlayer 14 0 2 0 img.png\n",
      "klvsfc 1\nname a\nsettings 1 2\nlayer 14 0 1\n",
      "klvsfc 1\nname a\nsettings 1 2\nlayer 1.5 0 1 1\n",
      "klvsfc 1\nname a\nsettings 1 2\ncolour 1 1 1\n",
      "klvsfc 1\nname a\nsettings  1 2\n",
      "klvsfc 1\nname a\nsettings 1 2\nlayer 14 0 1 1 img\r.png\n",  // a control character in the image path
  };
  temp_folder dir;
  headless_host host;
  figure f = build_figure(*host.scene());
  surface_interface* s = f.body->create_own_surface();
  // A known state is set first so that each failed load can be checked for leaving it untouched.
  s->set_setting(0, 7);
  s->layer(0)->set_pattern(3);
  for (const char* text : bad) {
    write_all(dir / "bad.klvsfc", text);
    EXPECT_FALSE(s->load((dir / "bad.klvsfc").string().c_str())) << text;
    EXPECT_FLOAT_EQ(s->get_setting(0), 7.0f) << text;
    EXPECT_EQ(s->layer_count(), 1) << text;
    EXPECT_EQ(s->layer(0)->get_pattern(), 3) << text;
  }
  EXPECT_FALSE(s->load((dir / "missing.klvsfc").string().c_str()));

  // Comments, blank lines, an empty image path and no layers at all are fine.
  write_all(dir / "ok.klvsfc", "# made by hand\nklvsfc 1\n\nname my skin\nsettings 0.5 -1\nlayer 2 3 1 0 \n");
  ASSERT_TRUE(s->load((dir / "ok.klvsfc").string().c_str()));
  // A successful load replaces the layers and does not add to them.
  EXPECT_EQ(s->layer_count(), 1);
  EXPECT_EQ(s->layer(0)->get_layer_type(), 3);
  EXPECT_EQ(s->layer(0)->get_image(), nullptr);
  EXPECT_STREQ(static_cast<master_surface_interface*>(s)->get_name(), "my skin");
  s->Release();
}

// The parser on text: the reason for each malformed file, with the line of the record at
// fault (comments, blank lines and "\r\n" line ends counted as lines), none for what is missing.
TEST(surface_parser, a_malformed_text_gives_its_reason_and_the_line_at_fault) {
  expect_refused(
      {
          {"", "the file is empty (no \"klvsfc 1\" header)", 0},
          {"# made by hand\n\nklvsfc 2\n", "expected the header \"klvsfc 1\"", 3},
          {"klvsfc 1\nname a\nname b\n", "a second name record", 3},
          {"klvsfc 1\nname\n", "expected \"name <surface name>\"", 2},
          {"klvsfc 1\r\nname a\r\nsettings 1 2\r\nsettings 1 2\r\n", "a second settings record", 4},
          {"klvsfc 1\nname a\nsettings 1 x\n", "expected \"settings <float> <float>\"", 3},
          {"klvsfc 1\nname a\nsettings 1 2\nlayer 14 0 2 0 img.png\n",
           "expected \"layer <pattern> <type> <0|1> <0|1> <image path>\"", 4},
          {"klvsfc 1\nname a\nsettings 1 2\n\nlayer 14 0 1 1 img\x01.png\n", "the image path has a control character", 5},
          {"klvsfc 1\nname a\nsettings 1 2\ncolour 1 1 1\n", "unknown record \"colour\"", 4},
          {"klvsfc 1\nsettings 1 2\n", "no name record", 0},
          {"klvsfc 1\nname a\n", "no settings record", 0},
      },
      [](const std::string& text) { return parse_surface(text); });

  // A good text: the name is the rest of its line, layers in order, image paths as written.
  const parsed<surface_text> good =
      parse_surface("klvsfc 1\nname my  skin\nsettings 0.5 -1\nlayer 2 3 1 0 ../textures/t.png\nlayer 1 1 0 1\n");
  ASSERT_TRUE(good.result.ok()) << good.result.message();
  // The name is the rest of its line as written, so the double space stays.
  EXPECT_EQ(good.value.name, "my  skin");
  EXPECT_EQ(good.value.settings[0], 0.5f);
  EXPECT_EQ(good.value.settings[1], -1.0f);
  ASSERT_EQ(good.value.layers.size(), 2u);
  EXPECT_EQ(good.value.layers[0].image, "../textures/t.png");
  EXPECT_EQ(good.value.layers[0].type, 3);
  EXPECT_EQ(good.value.layers[0].switch0, 1);
  // A layer record with no path field gives an empty image path.
  EXPECT_EQ(good.value.layers[1].image, "");
  EXPECT_EQ(good.value.layers[1].switch1, 1);
}
