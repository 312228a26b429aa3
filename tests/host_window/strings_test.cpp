// String tables: both languages as bundled, the fall-back to the id, and bad tables.
#include <gtest/gtest.h>

#include "host/window/string_table.h"
#include "tests/support/test_windows.h"

using namespace window_test;

// The English table holds 8 entries; an id with an entry gives its value even when that is empty,
// as "company" does, while an id without one comes back as itself and a null id as an empty
// string.
TEST(strings, EnglishHasOnlyTheProductEntriesAndFallsBackToTheId) {
  headless_window_service en(bundle_resources(), "en");
  EXPECT_EQ(en.strings().entry_count(), 8);
  EXPECT_STREQ(en.gettext("product_name"), "Tavrik_a5");
  EXPECT_STREQ(en.gettext("comments"), "Kelvo plugin of Tavrik alfa4");
  EXPECT_STREQ(en.gettext("company"), "");
  EXPECT_STREQ(en.gettext("build_number"), "22");
  EXPECT_STREQ(en.gettext("Gender:female"), "Gender:female");
  EXPECT_STREQ(en.gettext(nullptr), "");
}

// The fall-back text is a copy held by the service: it differs from the caller's buffer, stays
// readable after that buffer is overwritten and destroyed, and the same id yields the same pointer
// again.
TEST(strings, AMissingIdOutlivesTheCallersText) {
  headless_window_service en(bundle_resources(), "en");
  const char* answer;
  {
    std::string id = "Ethnic|Base|Head|Body|Limbs|Opt.Head|Opt.Body";
    answer = en.gettext(id.c_str());
    EXPECT_NE(answer, id.c_str());
    // Overwritten while still in scope, so an answer that pointed into the caller's buffer would
    // read as x's below even if the memory were never reused.
    id.assign(id.size(), 'x');
  }
  EXPECT_STREQ(answer, "Ethnic|Base|Head|Body|Limbs|Opt.Head|Opt.Body");
  EXPECT_EQ(en.gettext("Ethnic|Base|Head|Body|Limbs|Opt.Head|Opt.Body"), answer);  // asked again: same text
}

// The Japanese table holds the 8 English entries plus 168 translations.
TEST(strings, JapaneseTranslatesTheUserInterface) {
  headless_window_service ja(bundle_resources(), "ja");
  EXPECT_EQ(ja.strings().entry_count(), 8 + 168);
  struct text_case {
    const char* id;
    const char* value;
  };
  for (const text_case& t : {
           text_case{"product_name", "Tavrik_a5"},
           text_case{"comments", "Tavrik alfa4 のkelvo plugin化"},
           text_case{"Gender:female", "性:女性"},
           text_case{"Height:low", "身長:小柄"},
           text_case{"Ethnic|Base|Head|Body|Limbs|Opt.Head|Opt.Body", "人種|主変形|頭部|胴部|四肢|追加頭部|追加胴部"},
           text_case{"r-", "右-"},
           text_case{"Tool", "ツール"},
           text_case{"eye-lower-outer-lid", "下瞼尻部"},
           text_case{"torso-trapezious", "僧帽筋周辺"},
           text_case{"foot-heel", "踵"},
           text_case{"Pelvis:Buttocks", "尻:脹らみ"},
           text_case{"Tavrik parts are deleted. Do finish.", "Tavrik の形状が削除されてます.[完了]します."},
           // Repeated ids: the first entry wins (the macro end labels and the regions come first).
           text_case{"male", "男性"},
           text_case{"old", "老人"},
           text_case{"hip", "腰"},
           text_case{"lowerleg", "脚"},
           text_case{"muscle", "筋肉質"},
           text_case{"lowerarm", "小手"},
           text_case{"not in the table", "not in the table"},
       })
    EXPECT_STREQ(ja.gettext(t.id), t.value) << t.id;
}

// Finger n, joint m reads as the finger's name plus the joint's name, and toe n, joint m as "足指"
// plus n plus the joint's name; 5 by 3 gives 15 ids of each.
TEST(strings, JapaneseNamesEveryFingerAndToeJoint) {
  headless_window_service ja(bundle_resources(), "ja");
  const char* fingers[] = {"親指", "人差指", "中指", "薬指", "小指"};
  const char* joints[] = {"元", "中", "先"};
  for (int n = 1; n <= 5; ++n) {
    for (int m = 1; m <= 3; ++m) {
      const std::string finger = "hand-finger-" + std::to_string(n) + "-" + std::to_string(m);
      const std::string toe = "foot-toe-" + std::to_string(n) + "-" + std::to_string(m);
      EXPECT_EQ(ja.gettext(finger.c_str()), std::string(fingers[n - 1]) + joints[m - 1]);
      EXPECT_EQ(ja.gettext(toe.c_str()), "足指" + std::to_string(n) + joints[m - 1]);
    }
  }
  // Spot checks of the same rule: finger 2 joint 3 and toe 3 joint 2.
  EXPECT_STREQ(ja.gettext("hand-finger-2-3"), "人差指先");
  EXPECT_STREQ(ja.gettext("foot-toe-3-2"), "足指3中");
  // A sixth finger has no entry and falls back to its id.
  EXPECT_STREQ(ja.gettext("hand-finger-6-1"), "hand-finger-6-1");
}

TEST(strings, RefusesAMissingLanguageOrABrokenTable) {
  try {
    // The service's constructor throws when the language's strings.xml cannot be loaded, and the
    // message must name that table's path.
    headless_window_service service(bundle_resources(), "fr");
    ADD_FAILURE() << "a language without a table was accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("fr/strings.xml"), std::string::npos) << e.what();
  }
  struct bad_case {
    const char* text;
    const char* message;
  };
  // Each bad table must fail, keep 0 entries, and name its problem under "t.xml"; entries are
  // counted from 1.
  for (const bad_case& c : {bad_case{"<strings><string id='a' value='b'></strings>", "t.xml:1: not a well-formed"},
                            bad_case{"<table/>", "must be 'strings'"},
                            bad_case{"<strings><string id='a'/></strings>", "entry 1 has no 'value'"},
                            bad_case{"<strings><string id='a' value=''/><text/></strings>", "unexpected element 'text'"}}) {
    const kvh::parsed<kelvo_window::string_table> read = kelvo_window::string_table::parse(c.text);
    const std::string said = read.result.located("t.xml");
    EXPECT_FALSE(read.result.ok()) << "accepted: " << c.text;
    EXPECT_EQ(read.value.entry_count(), 0) << c.text;
    EXPECT_NE(said.find(c.message), std::string::npos) << said;
  }
}
