// The scan of the targets folder and the naming rules of every category: which slider of
// which tab and item drives each file, what is refused and with which message.
#include "targets/name_match.h"
#include "tests/support/registry_fixture.h"
#include "tests/support/session_test.h"

using namespace targets_test;

namespace {
// Empty subclass of registry_fixture that gives these tests their own suite name over the
// fixture's tree, root and host.
class Registry : public registry_fixture {};
}  // namespace

// The cases show that a hand or foot word gives 2 even when it comes second, as in "nose-hand".
// Head words match as prefixes, so "eyelid" and "chinstrap" give 0. pos is the offset reading
// starts from: "nose-tip" read from 2 starts at "se-tip" and falls to 1, the value also given for
// "tail" and the empty name.
TEST(BodyPosition, HandsAndFeetFirstThenHeadWords) {
  struct case_t {
    const char* name;
    size_t pos;
    int expected;
  };
  for (const case_t& c : {case_t{"hand-palm", 0, 2}, case_t{"foot-nose", 0, 2}, case_t{"nose-hand", 0, 2},
                          case_t{"r-ear-lobe", 0, 0}, case_t{"torso-nipple", 0, 1}, case_t{"eyelid", 0, 0},
                          case_t{"head-maxilla", 0, 0}, case_t{"chinstrap", 0, 0}, case_t{"temple-x", 0, 0},
                          case_t{"nose-tip", 2, 1}, case_t{"tail", 0, 1}, case_t{"", 0, 1}}) {
    EXPECT_EQ(get_body_position(c.name, c.pos), c.expected) << c.name << " from " << c.pos;
  }
  // A side header is "r-" for 1 or "l-" for 2 at the given offset, so "x-l-ear" read from 2 gives
  // 2. A bare "r" without its dash, or no side letter at all, gives 0.
  EXPECT_EQ(get_side_header("r-ear", 0), 1);
  EXPECT_EQ(get_side_header("l-ear", 0), 2);
  EXPECT_EQ(get_side_header("x-l-ear", 2), 2);
  EXPECT_EQ(get_side_header("ear", 0), 0);
  EXPECT_EQ(get_side_header("r", 0), 0);
}

// Each case is file, tab, item, slider and signed value. An incr/decr pair shares one slider and
// is told apart by the sign. Regions missing from the built-in lists, such as wing and tail, are
// appended after them.
TEST_F(Registry, EveryFileIsDrivenByItsSliderAlone) {
  const slider_case cases[] = {
      {"details/nose-scale-vert-incr.target", 1, 4, 0, 1},
      {"details/nose-scale-vert-decr.target", 1, 4, 0, -1},
      {"details/r-ear-trans-out.target", 1, 2, 13, 1},
      {"details/l-ear-trans-backward.target", 1, 2, 17, -1},
      {"details/eye-trans-inward.target", 1, 3, 12, -1},  // move words match as prefixes
      {"details/neck-scale-horiz-incr.target", 1, 7, 3, 1},
      {"details/mouth-scale-depth-in.target", 1, 5, 6, -1},
      {"details/r-hand-muscle.target", 1, 10, 31, 1},
      {"details/l-foot-overweight.target", 1, 16, 41, 1},
      {"details/torso-bulge.target", 1, 11, 42, 1},           // a move outside the table: a variant of its own
      {"details/nose-trans-sideways.target", 1, 4, 42, 1},    // an unknown trans direction too
      {"details/wing-scale-vert-incr.target", 1, 17, 0, 1},   // an appended region
      {"details/wing-scale-vert-decr.target", 1, 17, 0, -1},
      {"details/r-wing-trans-up.target", 1, 17, 10, 1},      // its first file, in byte order
      {"microdetails/head-upper-skull-scale-depth-decr.target", 2, 0, 6, -1},
      {"microdetails/l-ear-lobe-trans-down.target", 2, 5, 11, -1},
      {"microdetails/torso-trapezius-scale-vert-incr.target", 3, 12, 0, 1},
      {"microdetails/tail-scale-vert-incr.target", 3, 34, 0, 1},  // appended micro region, first file
      {"microdetails/tail-scale-vert-decr.target", 3, 34, 0, -1},
      {"microdetails/hand-palm_muscle.target", 4, 0, 30, 1},
      {"microdetails/r-hand-finger-1-1-trans-up.target", 4, 1, 10, 1},
      {"additions/Zeta-tail.target", 6, 0, 0, 1},  // byte order: upper case first
      {"additions/horn-left.target", 6, 1, 0, 1},
      {"additions/horn-right-long.target", 6, 1, 1, 1},
      {"additions/tail-hand.target", 6, 2, 0, 1},
      {"additions/nose-ring-big.target", 5, 0, 0, 1},
  };
  for (const slider_case& c : cases) tree.add(c.file);
  // regist returns false when every file is placed, and the first scan clears first_regist.
  EXPECT_FALSE(root.regist());
  EXPECT_FALSE(root.first_regist);
  // Only the first wing file in byte order logs the append: "r-wing-..." sorts before "wing-...",
  // so the two later wing files join the region without a message.
  EXPECT_EQ(host.count("append org name[wing] file[details/r-wing-trans-up.target]"), 1);
  // 17 means the 16 built-in detail regions plus wing; micro tab 3 likewise grows from 34 to 35
  // with tail.
  EXPECT_EQ(root.detail_category().regions.size(), 17u);
  EXPECT_EQ(root.micro_category(3).regions.size(), 35u);
  for (const slider_case& c : cases) {
    slide(c.tab, c.item, c.slider, c.value);
    // A file's weight is the slider's magnitude, so the decr half of a pair gets 1 from the value
    // -1.
    EXPECT_NEAR(weight(c.file), std::fabs(c.value), 1e-6) << c.file;
    // others(file) sums every other file's weight, so anything above 0 means the slider also moved
    // a neighbour.
    EXPECT_EQ(others(c.file), 0.0f) << c.file;
    EXPECT_FLOAT_EQ(root.categories[c.tab]->get_slider_value(c.slider), c.value) << c.file;
    // Setting the slider back to 0 must clear every weight, so each case starts from nothing.
    root.morph(c.slider, 0);
    EXPECT_EQ(others(), 0.0f) << c.file;
  }
}

// A refused file logs the registry's registERR line naming folder, file and tab, in some cases
// after a message of the category's own. regist then returns true, yet the scan carries on and
// places the good file as well.
TEST_F(Registry, RefusedFilesAreReportedAndTheScanGoesOn) {
  struct case_t {
    const char* file;
    const char* own_message;  // the category's message, before the registry's
    const char* message;
  };
  const case_t cases[] = {
      {"details/blob.target", "regist error name[] file[details/blob.target]",
       "Tavrik:registERR dir[details] file[blob.target] tab[1]"},
      {"details/nose-scale-vert-sideways.target", nullptr,
       "Tavrik:registERR dir[details] file[nose-scale-vert-sideways.target] tab[1]"},
      {"additions/plain.target", nullptr, "Tavrik:registERR dir[additions] file[plain.target] tab[6]"},
      {"macrodetails/universal-female.target", nullptr,
       "Tavrik:registERR dir[macrodetails] file[universal-female.target] tab[0]"},
      {"macrodetails/africa.target", nullptr, "Tavrik:registERR dir[macrodetails] file[africa.target] tab[0]"},
      {"macrodetails/universal-female-young-nose-13.target",
       "can't found str[macrodetails/universal-female-young-nose-13.target] in[nose] search[13.target]",
       "Tavrik:registERR dir[macrodetails] file[universal-female-young-nose-13.target] tab[0]"},
      {"macrodetails/universal-female-young-cup-9-firmness0.target",
       "can't found str[macrodetails/universal-female-young-cup-9-firmness0.target] in[cup] "
       "search[9-firmness0.target]",
       "Tavrik:registERR dir[macrodetails] file[universal-female-young-cup-9-firmness0.target] tab[0]"},
      {"macrodetails/universal-female-teen.target", nullptr,
       "Tavrik:registERR dir[macrodetails] file[universal-female-teen.target] tab[0]"},
  };
  for (const case_t& c : cases) tree.add(c.file);
  tree.add("details/nose-scale-vert-incr.target");
  EXPECT_TRUE(root.regist());
  for (const case_t& c : cases) {
    EXPECT_EQ(host.count(c.message), 1) << c.file;
    // A null own_message leaves only the registry's line checked for that file.
    if (c.own_message != nullptr) {
      EXPECT_EQ(host.count(c.own_message), 1) << c.file;
    }
  }
  slide(1, 4, 0, 1);  // the good file after the refused ones is registered
  EXPECT_EQ(weight("details/nose-scale-vert-incr.target"), 1);
}

// Only the details, microdetails, additions and macrodetails folders are read; files under
// "macrodetailsx" and "other" are passed over, and scan still succeeds.
TEST_F(Registry, OnlyTheFourFoldersAreScannedAndOnlyDetailsGivesAnEmptyMacroMenu) {
  EXPECT_FALSE(scan({"details/nose-scale-vert-incr.target", "macrodetailsx/universal-female-young.target",
                     "other/additions-x.target"}));
  tree.write("details/../additions", "");  // a file named like a folder: nothing to visit
  // No macro file was found, so the macro tab's menu is empty and it has no sliders, like
  // additions tab 5 below.
  EXPECT_STREQ(root.categories[0]->get_menu(host), "");
  EXPECT_EQ(root.categories[0]->get_slider_number(), 0);
  EXPECT_STREQ(root.categories[5]->get_menu(host), "");
  EXPECT_TRUE(host.messages.empty());
  EXPECT_FALSE(root.regist());  // a second scan of a folder with a stray file is still clean
}

// Names are compared byte by byte, so upper case (0x41–0x5A) comes before '_' (0x5F), which comes
// before lower case. The part before the dash names the group and the rest names the target.
TEST_F(Registry, EntriesAreVisitedInByteOrderOfTheirNames) {
  scan({"additions/g-b.target", "additions/g-a.target", "additions/g-B.target", "additions/g-_x.target",
        "microdetails/zeta-scale-vert-incr.target", "microdetails/alpha-scale-vert-incr.target",
        "microdetails/Mu-scale-vert-incr.target"});
  top_additional_class& body = root.additional_category(6);
  ASSERT_EQ(body.groups.size(), 1u);
  const targets_class& g = body.groups.at("g");
  ASSERT_EQ(g.size(), 4);
  EXPECT_STREQ(g.get_name(0), "B");
  EXPECT_STREQ(g.get_name(1), "_x");
  EXPECT_STREQ(g.get_name(2), "a");
  EXPECT_STREQ(g.get_name(3), "b");
  top_micro_class& micro = root.micro_category(3);
  // The 34 built-in micro regions of tab 3 are followed by the three appended ones, in the order
  // they were visited.
  ASSERT_EQ(micro.regions.size(), 37u);
  EXPECT_EQ(micro.regions[34].name, "Mu");
  EXPECT_EQ(micro.regions[35].name, "alpha");
  EXPECT_EQ(micro.regions[36].name, "zeta");
}

// Every menu item goes through the host's translations and stays as it is when none is given. The
// 16 bars on the detail tab mean Tool plus 16 regions, and the additions tab lists its groups, "g"
// as "GG".
TEST_F(Registry, MenusTranslateEveryItem) {
  host.service.translations = {{"Tool", "TOOL"}, {"nose", "NOSE"}, {"hand-palm", "PALM"}, {"g", "GG"}};
  scan({"additions/g-a.target", "additions/h-a.target", "microdetails/hand-palm_muscle.target"});
  const std::string detail = root.categories[1]->get_menu(host);
  EXPECT_EQ(detail.substr(0, 24), "TOOL|head|ear|eye|NOSE|m");
  EXPECT_EQ(std::count(detail.begin(), detail.end(), '|'), 16);
  const std::string limbs = root.categories[4]->get_menu(host);
  // On the limbs tab the whole region name "hand-palm" is the translation key.
  EXPECT_EQ(limbs.substr(0, 21), "PALM|hand-finger-1-1|");
  EXPECT_STREQ(root.categories[6]->get_menu(host), "GG|h");
}

// clear empties every list the scan filled and leaves the built-in ones at their built-in sizes. A
// second regist must then rebuild menus and slider counts equal to the first.
TEST_F(Registry, ClearDropsTheScanAndARescanRebuildsTheSameLists) {
  scan({"details/wing-scale-vert-incr.target", "details/torso-bulge.target", "microdetails/tail-scale-vert-incr.target",
        "microdetails/eye-foo-scale-vert-incr.target", "additions/horn-left.target",
        "macrodetails/africa-kora-female-young.target"});
  std::string menus[7];
  for (int c = 0; c < 7; ++c) menus[c] = root.categories[c]->get_menu(host);
  // The slider count depends on the selected item, so the torso item 11 is selected before it is
  // read.
  targets_test::select(root, 1, 11);
  const int torso_sliders = root.categories[1]->get_slider_number();
  EXPECT_EQ(torso_sliders, 45);

  root.clear();
  EXPECT_TRUE(root.first_regist);
  // After clear the appended wing and tail regions are gone, leaving 16 detail regions and 42 and
  // 34 micro ones. The torso region, at index 10 behind Tool's item 0, is back to 8 variants,
  // without torso-bulge.
  EXPECT_EQ(root.detail_category().regions.size(), 16u);
  EXPECT_EQ(root.micro_category(2).regions.size(), 42u);
  EXPECT_EQ(root.micro_category(3).regions.size(), 34u);
  EXPECT_TRUE(root.additional_category(6).groups.empty());
  EXPECT_TRUE(root.macro_category().groups[0].ethnics.empty());
  EXPECT_EQ(root.detail_category().regions[10].sides[0].variants.size(), 8u);

  EXPECT_FALSE(root.regist());
  for (int c = 0; c < 7; ++c) EXPECT_EQ(root.categories[c]->get_menu(host), menus[c]) << c;
  targets_test::select(root, 1, 11);
  EXPECT_EQ(root.categories[1]->get_slider_number(), torso_sliders);
  // Slider 42 of torso drives torso-bulge again, the same slider it had before clear.
  slide(1, 11, 42, 1);
  EXPECT_EQ(weight("details/torso-bulge.target"), 1);
}

// A micro region key that matches no region of the tab is not refused. A region named by its first
// word, "head", is appended, and the rest of the name becomes its variant. Unlike an appended
// detail region, nothing is logged.
TEST_F(Registry, AMicroRegionWithAnExtraWordBecomesARegionNamedByItsFirstWord) {
  scan({"microdetails/head-upper-skullx-scale-vert-incr.target"});
  top_micro_class& head = root.micro_category(2);
  ASSERT_EQ(head.regions.size(), 43u);
  EXPECT_EQ(head.regions[42].name, "head");
  EXPECT_EQ(head.regions[42].sides[0].variants.back().name, "upper-skullx-scale-vert-incr");
  EXPECT_TRUE(host.messages.empty());
}

// Every tab is tried with items -1, 0, 1 and 500 and sliders from -5 to 1000. Values read as 0,
// titles and view flags are still answered, and no morph there leaves any weight, as others()
// confirms at the end.
TEST_F(Registry, SlidersOfOneRegionAreSafeForAnyNumber) {
  scan({"details/nose-scale-vert-incr.target"});
  for (int tab = 0; tab < 7; ++tab)
    for (int item : {-1, 0, 1, 500})
      for (int slider : {-5, 0, 41, 42, 1000}) {
        targets_test::select(root, tab, item);
        EXPECT_EQ(root.categories[tab]->get_slider_value(slider), 0.0f);
        root.categories[tab]->get_slider_title(host, slider);
        root.categories[tab]->is_view_slider(slider);
        root.morph(slider, 0.5f);
        root.morph(slider, 0);
      }
  EXPECT_EQ(others(), 0.0f);
}

// A targets folder that cannot be listed makes regist return true and log a message naming the
// path. first_regist is still cleared, and the detail menu shows only Tool and the built-in
// regions.
TEST_F(Registry, AMissingTargetsFolderIsAFailureWithAMessage) {
  const std::string missing = (tree.folder / "nowhere").string();
  session.targets_path = missing;
  EXPECT_TRUE(root.regist());
  EXPECT_EQ(host.count("Can't list target folder[" + missing + "]."), 1);
  EXPECT_FALSE(root.first_regist);  // the scan ran; the categories are empty and reset
  EXPECT_STREQ(root.categories[1]->get_menu(host), "Tool|head|ear|eye|nose|mouth|jaw|neck|upperarm|lowerarm|hand|torso|hip|pelvis|upperleg|lowerleg|foot");
}

// Parameter indices 5 and -1 lie outside the five parameters and change none of them. A current
// tab of 9 lies outside the seven categories, so morph moves nothing and leaves current as it was.
TEST_F(Registry, ParameterAndTabNumbersOutsideTheirListsChangeNothing) {
  scan({"macrodetails/universal-female-young.target", "macrodetails/universal-male-young.target"});
  const auto before = parameters;
  root.morph_by_parameters(5, 0.9f);
  root.morph_by_parameters(-1, 0.9f);
  EXPECT_EQ(parameters, before);
  EXPECT_EQ(others(), 0.0f);
  root.current = 9;
  root.morph(0, 0.5f);
  EXPECT_EQ(root.current, 9);
  EXPECT_EQ(others(), 0.0f);
}
