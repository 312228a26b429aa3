// The layout loader on the plug-in's own "window_id" documents, and on broken ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "host/window/layout_loader.h"
#include "host/window/xml_text.h"
#include "tests/support/test_windows.h"

using kelvo_window::layout_document;
using kelvo_window::layout_item;
using kelvo_window::parse_layout;
using namespace window_test;

namespace {

// Reads bundle_resources()/<lang>/window_id.xml and parses it; a failed parse is recorded with its
// located message, yet the parsed value is still returned, so the calling test goes on and reports
// its own mismatches too.
layout_document window_layout(const std::string& lang) {
  const std::string path = bundle_resources() + "/" + lang + "/window_id.xml";
  const kvh::parsed<layout_document> read = parse_layout(kelvo_window::read_file(path));
  EXPECT_TRUE(read.result.ok()) << read.result.located(path);
  return read.value;
}

// A linear search that returns the first item with the id; ids can repeat ("dummy10" appears
// twice), so later duplicates are reached only by scanning doc.items. A missing id throws, which
// gtest reports as a failure of the running test.
const layout_item& item(const layout_document& doc, const std::string& id) {
  auto found = std::find_if(doc.items.begin(), doc.items.end(), [&](const layout_item& i) { return i.id == id; });
  if (found == doc.items.end()) throw std::runtime_error("no item " + id);
  return *found;
}

// Keeps only width and height, so sizes can be compared while positions differ.
kv::point_class size_of(const kv::rectangle_class& r) { return kv::point_class(r.width(), r.height()); }

// The controls of the main window layout, in document order, with the call-back each must reach.
const std::vector<std::pair<std::string, std::string>> expected_controls = {
    {"new", "init push_button"},    {"load", "init push_button"},  {"save", "init push_button"},
    {"alu", "init push_button"},    {"make-target", "init push_button"}, {"path-str", "init static_text"},
    {"get-path", "init push_button"}, {"set", "init push_button"},   {"clear", "init push_button"},
    {"finish", "init push_button"}, {"high", "init number"},       {"head-f", "init number"},
    {"leg-h", "init number"},       {"bust", "init number"},       {"waist", "init number"},
    {"hip", "init number"},         {"pop", "init popup_menu"},    {"reset", "init push_button"},
    {"sym_mode", "init checkbox"},  {"r-l", "init push_button"},   {"l-r", "init push_button"}};

// The parameter is the language folder name; every TEST_P of this suite runs once for "en" and
// once for "ja".
class main_layout : public ::testing::TestWithParam<std::string> {};

}  // namespace

// Loading a layout reports one event per control built; the 21 expected entries hold no "dummy"
// spacer, so a spacer that produced an event would change the count.
TEST_P(main_layout, ReportsEveryControlOnceInDocumentOrderAndNoSpacer) {
  headless_window_service service(bundle_resources(), GetParam());
  service_host host(service);
  recording_window w(host);
  service.register_top_window(w);

  // An assertion, so a failed load stops here with the service's error instead of going on with an
  // empty event list.
  ASSERT_TRUE(w.load_kvul("window_id")) << service.last_error();
  // Checked before the loop, which indexes w.events by the positions of expected_controls.
  ASSERT_EQ(w.events.size(), expected_controls.size());
  for (size_t i = 0; i < expected_controls.size(); ++i) {
    EXPECT_EQ(w.events[i].id, expected_controls[i].first) << "at " << i;
    EXPECT_EQ(w.events[i].what, expected_controls[i].second) << "for " << expected_controls[i].first;
  }
  // Each wrapper is the handler the host holds for its control, and no two share one.
  window_driver driver(service);
  for (const event& e : w.events) EXPECT_EQ(driver.handler(e.id), e.wrapper) << e.id;
  // The host holds as many controls as events were recorded, so spacers are not registered as
  // controls either.
  EXPECT_EQ(driver.controls(w).size(), expected_controls.size());
  // The bounds are those of the palette: the window's height is derived from them.
  EXPECT_EQ(w.get_layout_bounds(), window_layout(GetParam()).bounds);
}

TEST_P(main_layout, KeepsTheGivenSizesAndLeavesRoomWhereTheWindowPutsItsRows) {
  const layout_document doc = window_layout(GetParam());
  // "dummy10" twice: the gap between the first two measurement fields and the room for the rows.
  std::vector<kv::point_class> dummy10;
  // Collects both spacers named "dummy10" in document order, which item() could not do, since it
  // stops at the first.
  for (const layout_item& i : doc.items)
    if (i.id == "dummy10") dummy10.push_back(size_of(i.rect));
  EXPECT_EQ(dummy10, (std::vector<kv::point_class>{{6, 14}, {4, 100}}));

  EXPECT_EQ(size_of(item(doc, "path-str").rect), kv::point_class(250, 14));
  EXPECT_EQ(size_of(item(doc, "pop").rect), kv::point_class(160, 14));
  EXPECT_EQ(size_of(item(doc, "dummy03").rect), kv::point_class(16, 14));

  // The macro rows go at y = 44 + 16 i and the tab control at y = 124: inside the 100-pixel
  // spacer, above the popup row.
  const layout_item& room = doc.items[static_cast<size_t>(
      std::find_if(doc.items.begin(), doc.items.end(), [](const layout_item& i) { return i.rect.height() == 100; }) -
      doc.items.begin())];
  // With its height of 100 the spacer spans y 44 to 144, and the popup row starts right at 144.
  EXPECT_EQ(room.rect.top_left.y, 44);
  EXPECT_EQ(item(doc, "pop").rect.top_left.y, 144);
  // The height follows from the last row: pop's top 144 plus its height 14 is 158, and the bottom
  // margin of 2 makes 160; the left and top edges sit at 0.
  EXPECT_EQ(doc.bounds, kv::rectangle_class({0, 0}, {doc.bounds.width(), 160}));
  // The window is 402 pixels wide and cannot grow sideways.
  EXPECT_LE(doc.bounds.width(), 402);

  // No control overlaps another, and all lie inside the margins.
  for (size_t a = 0; a < doc.items.size(); ++a) {
    // Each control must keep at least 2 pixels from every edge of the bounds.
    const kv::rectangle_class& r = doc.items[a].rect;
    EXPECT_GE(r.top_left.x, 2);
    EXPECT_GE(r.top_left.y, 2);
    EXPECT_LE(r.bottom_right.x, doc.bounds.bottom_right.x - 2);
    EXPECT_LE(r.bottom_right.y, doc.bounds.bottom_right.y - 2);
    for (size_t b = a + 1; b < doc.items.size(); ++b) {
      const kv::rectangle_class& s = doc.items[b].rect;
      // Two rectangles are apart when one lies wholly left of, right of, above or below the other;
      // the comparisons use <=, so rectangles that only share an edge, like the 100-pixel spacer
      // ending at 144 and pop starting at 144, count as apart.
      const bool apart = r.bottom_right.x <= s.top_left.x || s.bottom_right.x <= r.top_left.x ||
                         r.bottom_right.y <= s.top_left.y || s.bottom_right.y <= r.top_left.y;
      EXPECT_TRUE(apart) << doc.items[a].id << " overlaps " << doc.items[b].id;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(languages, main_layout, ::testing::Values("en", "ja"));

// Items are paired by position, so both documents must list the same ids in the same order; labels
// and tooltips are left out, being the texts that may differ.
TEST(main_layout_documents, DifferOnlyInTexts) {
  const layout_document en = window_layout("en"), ja = window_layout("ja");
  ASSERT_EQ(en.items.size(), ja.items.size());
  for (size_t i = 0; i < en.items.size(); ++i) {
    const layout_item &e = en.items[i], &j = ja.items[i];
    EXPECT_EQ(e.id, j.id);
    EXPECT_EQ(e.spacer, j.spacer);
    EXPECT_EQ(e.kind, j.kind) << e.id;
    EXPECT_EQ(e.sized, j.sized) << e.id;
    // Only items with a given size are compared by size: an unsized control takes its width from
    // its label (two wide characters give 20 in the loader test), and the labels differ by
    // language.
    if (e.sized) {
      EXPECT_EQ(size_of(e.rect), size_of(j.rect)) << e.id;
    }
    EXPECT_EQ(e.unit, j.unit) << e.id;
    EXPECT_EQ(e.integer, j.integer) << e.id;
    EXPECT_EQ(e.editable, j.editable) << e.id;
    EXPECT_EQ(e.push, j.push) << e.id;
    EXPECT_EQ(e.columns, j.columns) << e.id;
  }
}

// The number attributes are checked only in the English document; DifferOnlyInTexts already
// requires the Japanese one to match.
TEST(main_layout_documents, CarryTheControlAttributes) {
  const layout_document en = window_layout("en"), ja = window_layout("ja");
  struct number_case {
    const char* id;
    bool integer;
    const char* unit;
    int columns;
  };
  // "head-f" is the one real-valued field, with no unit and 4 columns; the other five are whole
  // centimetres in 5 columns.
  for (const number_case& n : {number_case{"high", true, "cm", 5}, number_case{"head-f", false, "", 4},
                                number_case{"leg-h", true, "cm", 5}, number_case{"bust", true, "cm", 5},
                                number_case{"waist", true, "cm", 5}, number_case{"hip", true, "cm", 5}}) {
    const layout_item& i = item(en, n.id);
    EXPECT_EQ(i.kind, control_kind::number) << n.id;
    EXPECT_EQ(i.integer, n.integer) << n.id;
    EXPECT_EQ(i.unit, n.unit) << n.id;
    EXPECT_EQ(i.columns, n.columns) << n.id;
    EXPECT_FALSE(i.editable) << n.id;
  }
  EXPECT_TRUE(item(en, "sym_mode").push);

  struct text_case {
    const char* id;
    const char* en_label;
    const char* ja_label;
    const char* en_tip;
    const char* ja_tip;
  };
  // An empty string expects an empty label or tooltip, as for the popup's label and the height
  // field's tooltip.
  for (const text_case& t : {
           text_case{"new", "New", "新規", "Start new Tavrik.", "新規にTavrikを開始する."},
           text_case{"finish", "Finish", "完了", "Finish morph.", "Tavrikのテスト."},
           text_case{"high", "Hight", "身長", "", ""},
           text_case{"pop", "", "", "Select morph target", "対象をここで選ぶ"},
           text_case{"sym_mode", "Sym.mode", "対称モード", "Auto symmetry mode.", "左右型モーフで自動対称化する."},
           text_case{"r-l", "R->L", "R->L", "Copy Left morph from right morph.", "右側の設定を左側にコピー."},
       }) {
    EXPECT_EQ(item(en, t.id).label, t.en_label);
    EXPECT_EQ(item(ja, t.id).label, t.ja_label);
    EXPECT_EQ(item(en, t.id).tooltip, t.en_tip);
    EXPECT_EQ(item(ja, t.id).tooltip, t.ja_tip);
  }
}

// The palette's margins are left, top, right, bottom: item a starts at x 4 = 3 + 1 and y 6 = 5 +
// 1, adding the hbox's margin of 1. Inside the hbox controls go left to right with their tops
// aligned, and "vartical='true'" stacks the palette's children top to bottom.
TEST(layout_loader, LaysOutBoxesWithMarginsAndDefaultSizes) {
  const kvh::parsed<layout_document> read = parse_layout(
      "<palette vartical='true' margins='3 5 7 11'>"
      "  <hbox margins='1 1 1 1'>"
      "    <control id='a' kind='push_button' label='OK'/>"     // 2 characters: 10 + 10 wide
      "    <control id='dummy' size='4 30'/>"
      "    <control id='b' kind='static_text' label='日本'/>"    // 2 wide characters: 20
      "  </hbox>"
      "  <control id='c' kind='number' label='Ab' unit='cm' columns='3'/>"  // 12 + 17 + 12
      "</palette>");
  ASSERT_TRUE(read.result.ok()) << read.result.located("inline");
  const layout_document& doc = read.value;
  // a is 20 wide and the default 14 high, ending at x 24 where the spacer begins.
  EXPECT_EQ(item(doc, "a").rect, kv::rectangle_class({4, 6}, {24, 20}));
  EXPECT_EQ(item(doc, "dummy").rect, kv::rectangle_class({24, 6}, {28, 36}));
  EXPECT_EQ(item(doc, "b").rect, kv::rectangle_class({28, 6}, {48, 20}));
  // c starts after the palette's left margin of 3 and below the hbox row: 5 + 1 + 30 + 1 = 37, and
  // it is 12 + 17 + 12 = 41 wide.
  EXPECT_EQ(item(doc, "c").rect, kv::rectangle_class({3, 37}, {44, 51}));
  // Widest row 46 + margins 10; rows 32 + 14 + margins 16.
  EXPECT_EQ(doc.bounds, kv::rectangle_class({0, 0}, {56, 62}));
}

// Every case must fail, leave no items, and give a message containing the fragment once located
// under "broken.xml"; located() puts the file name and line before the text, as in "broken.xml:2:
// unknown attribute 'lable'".
TEST(layout_loader, RefusesBrokenDocumentsWithAClearMessage) {
  struct bad_case {
    const char* text;
    const char* message;
  };
  for (const bad_case& c : {
           // The unbalanced tags make the XML itself unreadable, so only the located prefix is
           // expected.
           bad_case{"<palette>\n<hbox>\n<control id='a' kind='push_button'>\n</palette>", "broken.xml:"},
           bad_case{"<window/>", "the document element must be 'palette'"},
           bad_case{"<palette><control id='a' kind='button'/></palette>", "unknown kind 'button'"},
           bad_case{"<palette><control id='a'/></palette>", "control 'a' has no kind"},
           bad_case{"<palette><control id='n' kind='number' columns='0'/></palette>", "control 'n': 'columns' must be at least 1"},
           bad_case{"<palette><control kind='checkbox'/></palette>", "a control has no id"},
           bad_case{"<palette><control id='dummy7'/></palette>", "spacer 'dummy7' needs a size"},
           bad_case{"<palette><control id='dummy7' size='4'/></palette>", "'size' of spacer 'dummy7' must be 2"},
           bad_case{"<palette><control id='dummy7' size='4 x'/></palette>", "must be 2 whole numbers"},
           bad_case{"<palette margins='2 2 2'/>", "'margins' of palette must be 4"},
           bad_case{"<palette vartical='yes'/>", "must be 'true' or 'false'"},
           bad_case{"<palette>\n<control id='a' kind='number' lable='x'/></palette>", "broken.xml:2: unknown attribute 'lable'"},
           bad_case{"<palette><grid/></palette>", "unknown element 'grid'"},
           bad_case{"<palette><control id='n' kind='number' number='float'/></palette>", "'integer' or 'real'"},
           bad_case{"", "empty"},
       }) {
    const kvh::parsed<layout_document> read = parse_layout(c.text);
    const std::string said = read.result.located("broken.xml");
    EXPECT_FALSE(read.result.ok()) << "accepted: " << c.text;
    // A refused document must not hand back the items read before the error.
    EXPECT_TRUE(read.value.items.empty()) << c.text;
    EXPECT_NE(said.find(c.message), std::string::npos) << said << "\nfor: " << c.text;
  }
}

TEST(layout_loader, AFailedLoadBuildsNothingAndSaysWhy) {
  scratch_resources res("layout");
  res.write("en/strings.xml", "<strings/>");
  res.write("en/broken.xml", "<palette>\n<control id='a' kind='push_button'/>\n<control id='b'/>\n</palette>");
  headless_window_service service(res.path(), "en");
  std::vector<std::string> reported;
  // Collects every error the service reports, so the test can tell that one failure is reported
  // exactly once.
  service.set_error_output([&](const std::string& m) { reported.push_back(m); });
  service_host host(service);
  recording_window w(host);
  service.register_top_window(w);

  EXPECT_FALSE(w.load_kvul("broken"));
  EXPECT_TRUE(w.events.empty());
  EXPECT_TRUE(window_driver(service).controls(w).empty());
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_NE(reported[0].find("broken.xml:3: control 'b' has no kind"), std::string::npos) << reported[0];
  EXPECT_EQ(service.last_error(), reported[0]);

  // A name with no file behind it and a name with a path part fail for different reasons;
  // "../en/broken" is refused by its name, whatever file it would lead to.
  EXPECT_FALSE(w.load_kvul("missing"));
  EXPECT_NE(service.last_error().find("cannot read"), std::string::npos) << service.last_error();
  EXPECT_FALSE(w.load_kvul("../en/broken"));
  EXPECT_NE(service.last_error().find("not a resource name"), std::string::npos) << service.last_error();
}
