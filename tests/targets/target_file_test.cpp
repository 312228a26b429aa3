// The `.target` reader and one target: line rules, fallback values, messages, lazy reading
// and preload, weight changes applied as differences, settings-file lines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "neutral/number_text.h"
#include "targets/target_class.h"
#include "tests/support/fake_host.h"
#include "tests/support/nearest_float.h"
#include "tests/support/session_test.h"
#include "tests/support/target_tree.h"

using namespace targets_test;

namespace {

class TargetFile : public session_test {
 protected:
  fake_host host;
  target_tree tree;
  void SetUp() override {
    session.xkelvo = &host;
    prepare_figure(64);
  }
  // Reads `content` as a target file; returns the error flag.
  bool read(target_class& t, const std::string& content) {
    memory_stream* s = memory_stream::reading(content);
    const bool error = t.load(s);
    s->Release();
    return error;
  }
  std::string full(const std::string& relative) const { return (tree.folder / relative).string(); }
};

std::uint32_t bits_of(float f) {
  std::uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

}  // namespace

// The project's one number policy: every reader of text (target, settings, base mesh, skin,
// UV and edge files, the host's own formats, the runner's words) converts fields with these.
TEST(NumberFields, IntegersMustBeTheWholeField) {
  struct case_t {
    const char* text;
    bool ok;
    int value;
  };
  for (const case_t& c : {case_t{"12", true, 12}, case_t{"-3", true, -3}, case_t{"+7", true, 7}, case_t{"0", true, 0},
                          case_t{"1.0", false, 0}, case_t{"12a", false, 0}, case_t{"", false, 0}, case_t{"+", false, 0},
                          case_t{"+-1", false, 0}, case_t{"99999999999", false, 0}, case_t{"x", false, 0},
                          case_t{" 3", false, 0}, case_t{"\t3", false, 0}, case_t{"3 ", false, 0},
                          case_t{"0x10", false, 0}, case_t{"2147483647", true, 2147483647},
                          case_t{"-2147483648", true, -2147483647 - 1}, case_t{"2147483648", false, 0}}) {
    int v = -99;
    const std::string s = c.text;
    EXPECT_EQ(parse_int_field(s.data(), s.data() + s.size(), v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
    if (!c.ok) {
      EXPECT_EQ(v, -99) << "a failed field leaves the value alone: " << c.text;
    }
  }
}

TEST(NumberFields, FloatsRefuseGarbageAndNonFiniteValues) {
  struct case_t {
    const char* text;
    bool ok;
    float value;
  };
  for (const case_t& c : {case_t{"1.5", true, 1.5f}, case_t{"-2e-1", true, -0.2f}, case_t{"+3", true, 3.0f},
                          case_t{".5", true, 0.5f}, case_t{"5.", true, 5.0f}, case_t{"0.000001", true, 1e-6f},
                          case_t{"abc", false, 0}, case_t{"1.5x", false, 0}, case_t{"1,5", false, 0},
                          case_t{"inf", false, 0}, case_t{"nan", false, 0}, case_t{"1e60", false, 0},
                          case_t{"", false, 0}, case_t{"-inf", false, 0}, case_t{"NaN", false, 0},
                          case_t{"infinity", false, 0}, case_t{"1e39", false, 0}, case_t{"-1e39", false, 0},
                          case_t{"0x1p3", false, 0}, case_t{"0x10", false, 0}, case_t{" 1", false, 0},
                          case_t{"\t1", false, 0}, case_t{"1 ", false, 0}, case_t{"1e-45", true, 1e-45f},
                          case_t{"1e-40", true, 1e-40f}, case_t{"3.4e38", true, 3.4e38f}, case_t{"1e", false, 0},
                          case_t{"e5", false, 0}, case_t{"--1", false, 0}, case_t{".", false, 0}}) {
    float v = -99;
    const std::string s = c.text;
    EXPECT_EQ(parse_float_field(s.data(), s.data() + s.size(), v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(bits_of(v), bits_of(c.value)) << c.text;  // the compiler rounds the literal correctly
    }
  }
}

// The nearest float, and of two equally near the one whose last bit is even; the bit patterns
// were worked out with exact rational arithmetic. Halfway cases are given to the last digit,
// and a digit more or less on either side.
TEST(NumberFields, FloatsAreTheNearestFloatWithTiesToEven) {
  struct case_t {
    const char* text;
    std::uint32_t bits;
  };
  const case_t cases[] = {
      {"0.1", 0x3DCCCCCD},
      {"0.100000001490116119384765625", 0x3DCCCCCD},  // that float's exact value
      {"0.333333333333333333333333", 0x3EAAAAAB},
      {"-0", 0x80000000},
      {"-1e-50", 0x80000000},
      {"1.5e3", 0x44BB8000},
      {"7.25E2", 0x44354000},
      {"16777217", 0x4B800000},  // 2^24 + 1: halfway, to the even 2^24
      {"-16777217", 0xCB800000},
      {"16777219", 0x4B800002},  // halfway between 2^24 + 2 and 2^24 + 4: to the even one above
      {"16777217.000000001", 0x4B800001},
      {"16777216.999999999", 0x4B800000},
      {"1.000000059604644775390625", 0x3F800000},  // 1 + 2^-24: halfway, to the even 1
      {"1.000000059604644775390626", 0x3F800001},
      {"1.000000059604644775390624", 0x3F800000},
      {"1.000000178813934326171875", 0x3F800002},  // 1 + 3 * 2^-24: to the even one above
      {"7.038531e-26", 0x15AE43FD},
      {"8.589973e9", 0x50000026},
      {"4.7223665e21", 0x63800000},
      {"1.1754943508222875e-38", 0x00800000},  // the smallest normal float
      {"1.1754942e-38", 0x007FFFFF},           // the largest subnormal
      {"1e-45", 0x00000001},
      {"1e-46", 0x00000000},
      // 2^-150, halfway between 0 and the smallest subnormal: to 0
      {"7.00649232162408535461864791644958065640130970938257885878534141944895541342930300743319094181060791015625e-46",
       0x00000000},
      {"7.006492321624085354618647916449580656401309709382578858785341419448955413429303007433190941810607910156251e-46",
       0x00000001},
      {"7.00649232162408535461864791644958065640130970938257885878534141944895541342930300743319094181060791015624999e-46",
       0x00000000},
      // 3 * 2^-150, halfway between the first and second subnormals: to the second
      {"2.101947696487225606385594374934874196920392912814773657635602425834686624028790902229957282543182373046875e-45",
       0x00000002},
      {"2.1019476964872256063855943749348741969203929128147736576356024258346866240287909022299572825431823730468749e-45",
       0x00000001},
      {"3.4028234663852886e38", 0x7F7FFFFF},  // the largest float
      {"3.4028235677973366163753939545814256844799e38", 0x7F7FFFFF},  // just below halfway to 2^128
  };
  for (const case_t& c : cases) {
    float v = 0;
    const std::string s = c.text;
    ASSERT_TRUE(parse_float_field(s.data(), s.data() + s.size(), v)) << c.text;
    EXPECT_EQ(bits_of(v), c.bits) << c.text << " read as " << std::hexfloat << v;
  }
  // Halfway between the largest float and 2^128 rounds to infinity: refused.
  const std::string s = "3.40282356779733661637539395458142568448e38";
  float v = 0;
  EXPECT_FALSE(parse_float_field(s.data(), s.data() + s.size(), v));
}

// Whatever the way a number takes (plain decimals of up to seven digits, as the data files
// write them, take a short way of their own), it ends where the general conversion says and
// gives the nearest float, checked with exact integer arithmetic: short and long decimals,
// exponents, and texts at, just above and just below the points halfway between floats.
TEST(NumberFields, DecimalsConvertToTheNearestFloat) {
  std::mt19937 random(7);
  std::vector<std::string> texts = {"0", "-0", "-0.000000", "9999999", "999999.9", "0.9999999", "16777217",
                                    "0.1", "0.3", "2.5", "-2.5", "1.0000001", "12345678", "0.00000001",
                                    "1.5.2", "1.5e3", "3.e1", "7.25E2", "-.5", "0.0001000"};
  char text[32];
  for (int i = 0; i < 200000; ++i) {
    const unsigned w = random() % (i % 2 == 0 ? 10000000u : 100000000u);
    const int fraction = static_cast<int>(random() % 9);
    const unsigned scale = static_cast<unsigned>(std::pow(10, fraction));
    std::snprintf(text, sizeof text, "%s%u.%0*u", random() % 2 == 0 ? "" : "-", w / scale, fraction, w % scale);
    texts.push_back(fraction > 0 ? text : std::string(text, std::strlen(text) - 1));
  }
  // Long mantissas with a point somewhere and exponents, over the whole range of floats and
  // beyond it at both ends.
  const auto digits = [&](int n) {
    std::string d;
    for (int k = 0; k < n; ++k) d += static_cast<char>('0' + random() % 10);
    return d;
  };
  for (int i = 0; i < 50000; ++i) {
    std::string d = digits(8 + static_cast<int>(random() % 25));
    d.insert(random() % d.size(), ".");
    const int exponent = static_cast<int>(random() % 110) - 70;
    texts.push_back((random() % 2 == 0 ? "-" : "") + d + (random() % 2 == 0 ? "e" : "E") + std::to_string(exponent));
  }
  // Halfway between two floats next to each other (normal and subnormal), a digit above and
  // a digit below.
  const float infinity = std::numeric_limits<float>::infinity();
  for (int i = 0; i < 20000; ++i) {
    const std::uint32_t b = static_cast<std::uint32_t>(random() % 0x7F7FFFFFu);
    float a;
    std::memcpy(&a, &b, sizeof a);
    exact_decimal h = halfway_decimal(a, std::nextafter(a, infinity));
    const std::string e = "e" + std::to_string(h.exponent);
    const std::string e_less = "e" + std::to_string(h.exponent - 1);
    std::string below = h.digits + "0";
    for (size_t k = below.size(); k-- > 0;) {  // one less in the last place
      if (below[k] != '0') {
        --below[k];
        break;
      }
      below[k] = '9';
    }
    texts.insert(texts.end(), {h.digits + e, h.digits + "1" + e_less, below + e_less});
  }

  const dyadic largest_halfway = halfway(std::numeric_limits<float>::max(), infinity);
  for (const std::string& t : texts) {
    float general = 0, ours = 0;
    const auto r = fast_float::from_chars(t.data(), t.data() + t.size(), general);
    const char* end = parse_float_prefix(t.data(), t.data() + t.size(), ours);
    exact_decimal d;
    const bool number = r.ec == std::errc() || r.ec == std::errc::result_out_of_range;
    ASSERT_EQ(number, read_decimal(std::string(t.data(), number ? r.ptr : t.data() + t.size()), d)) << t;
    if (!number) {
      ASSERT_EQ(end, nullptr) << t;
      continue;
    }
    if (compare(d, largest_halfway) >= 0) {  // nearest to infinity: refused
      ASSERT_EQ(end, nullptr) << t;
      continue;
    }
    ASSERT_EQ(end, r.ptr) << t;
    ASSERT_TRUE(is_nearest_float(d, ours)) << t << " read as " << std::hexfloat << ours;
  }
}

TEST(TargetLine, FieldsFallbacksAndEnds) {
  struct case_t {
    const char* line;
    target_line kind;
    bool error;
    int index;
  };
  const target_record previous(7, vec3(10, 20, 30));
  const case_t cases[] = {
      {"3 0.1 0.2 0.3", target_line::record, false, 3},
      {"  3\t0.1  0.2 0.3  \r", target_line::record, false, 3},
      {"3 0.1 0.2 0.3 9 9", target_line::record, false, 3},  // extra fields ignored
      {"3 0.1 0.2", target_line::record, false, 3},          // z from the previous record
      {"3", target_line::record, false, 3},
      {"x 0.1 0.2 0.3", target_line::record, true, 7},       // index of the previous record
      {"3 0.1 bad 0.3", target_line::record, true, 3},       // y of the previous record
      {"3.5 0.1 0.2 0.3", target_line::record, true, 7},
      {"3x 0.1 0.2 0.3", target_line::record, true, 7},      // a number must make up the whole field
      {"+3 0.1 0.2 0.3", target_line::record, false, 3},
      {"3 0.1x 0.2 0.3", target_line::record, true, 3},
      {"3 1e 0.2 0.3", target_line::record, true, 3},
      {"3 + 0.2 0.3", target_line::record, true, 3},
      {"", target_line::skip, false, 7},
      {" ", target_line::end, false, 7},
      {"\t \r", target_line::end, false, 7},
  };
  for (const case_t& c : cases) {
    target_record rec = previous;
    bool error = false;
    const std::string line = c.line;
    const target_line kind = parse_target_line(line.data(), line.size(), rec, true, 100.0f, error);
    EXPECT_EQ(kind, c.kind) << '"' << c.line << '"';
    EXPECT_EQ(error, c.error) << '"' << c.line << '"';
    EXPECT_EQ(rec.first, c.index) << '"' << c.line << '"';
  }
}

TEST(TargetLine, ComponentsAreScaledAndKeptFromThePreviousRecordWhenMissingOrBad) {
  struct case_t {
    const char* line;
    vec3 expected;
  };
  const case_t cases[] = {
      {"3 0.1 0.2 0.3", vec3(10, 20, 30)},
      {"3 0.5 0.25", vec3(50, 25, -7)},
      {"3 bad 0.25 1", vec3(-5, 25, 100)},
      {"3 0.5x 0.25 1", vec3(-5, 25, 100)},  // a field that only begins with a number is bad
      {"3 + 0.25 1", vec3(-5, 25, 100)},      // a lone sign is a field of its own
      {"3 1e37 5e36 0.5", vec3(-5, 6, 50)},  // too large once scaled: the previous values stay
      {"3", vec3(-5, 6, -7)},
  };
  for (const case_t& c : cases) {
    target_record rec(1, vec3(-5, 6, -7));
    bool error = false;
    const std::string line = c.line;
    parse_target_line(line.data(), line.size(), rec, true, 100.0f, error);
    EXPECT_NEAR(rec.second.x, c.expected.x, 1e-4) << c.line;
    EXPECT_NEAR(rec.second.y, c.expected.y, 1e-4) << c.line;
    EXPECT_NEAR(rec.second.z, c.expected.z, 1e-4) << c.line;
  }
}

TEST(TargetLine, FirstRecordFallsBackToZeroAndAnUnknownFirstIndexGivesNoRecord) {
  target_record rec(0, vec3::black);
  bool error = false;
  std::string line = "4 0.5";
  EXPECT_EQ(parse_target_line(line.data(), line.size(), rec, false, 100.0f, error), target_line::record);
  EXPECT_EQ(rec.first, 4);
  EXPECT_EQ(rec.second, vec3(50, 0, 0));
  EXPECT_FALSE(error);

  rec = target_record(0, vec3::black);
  line = "x 0.5 0.5 0.5";
  EXPECT_EQ(parse_target_line(line.data(), line.size(), rec, false, 100.0f, error), target_line::no_record);
  EXPECT_TRUE(error);
}

TEST_F(TargetFile, BlankLineEndsTheFileAndEmptyLinesAreSkipped) {
  target_class t;
  EXPECT_FALSE(read(t, "1 0.1 0 0\n2 0.2 0 0\n \n3 0.3 0 0\n"));
  ASSERT_EQ(t.records.size(), 2u);
  EXPECT_EQ(t.records[1].first, 2);

  target_class u;
  EXPECT_FALSE(read(u, "1 0.1 0 0\n\n2 0.2 0 0\r\n\r\n3 0.3 0 0"));
  ASSERT_EQ(u.records.size(), 3u);
  EXPECT_EQ(u.records[2].first, 3);
  EXPECT_NEAR(u.records[2].second.x, 30, 1e-4);
  EXPECT_FALSE(u.need_load);
  EXPECT_EQ(u.value, 0);
}

TEST_F(TargetFile, UnreadableFirstLineLendsNothingToTheNextRecord) {
  struct case_t {
    const char* content;
    int index;
    vec3 offset;
  };
  const case_t cases[] = {
      {"x 0.5 0.5 0.5\n3 0.1\n", 3, vec3(10, 0, 0)},
      {"1.5 0.2 0.3 0.4\n3 0.1 0.1\n", 3, vec3(10, 10, 0)},
      {"x 0.5 0.5 0.5\ny 0.6 0.6 0.6\n4\n", 4, vec3(0, 0, 0)},
  };
  for (const case_t& c : cases) {
    target_class t;
    EXPECT_TRUE(read(t, c.content)) << c.content;
    ASSERT_EQ(t.records.size(), 1u) << c.content;
    EXPECT_EQ(t.records[0].first, c.index) << c.content;
    EXPECT_NEAR(t.records[0].second.x, c.offset.x, 1e-4) << c.content;
    EXPECT_NEAR(t.records[0].second.y, c.offset.y, 1e-4) << c.content;
    EXPECT_NEAR(t.records[0].second.z, c.offset.z, 1e-4) << c.content;
  }
}

TEST_F(TargetFile, ParseErrorsKeepEveryLineWithFallbackValues) {
  target_class t;
  EXPECT_TRUE(read(t, "5 0.1 0.2 0.3\nbad 0.4 0.5 0.6\n6 0.7 0.8\n7 x 0.9 1.0\n"));
  ASSERT_EQ(t.records.size(), 4u);
  EXPECT_EQ(t.records[1].first, 5);  // index of the previous record
  EXPECT_NEAR(t.records[1].second.x, 40, 1e-4);
  EXPECT_NEAR(t.records[2].second.z, 60, 1e-4);  // z of the previous record
  EXPECT_EQ(t.records[3].first, 7);
  EXPECT_NEAR(t.records[3].second.x, 70, 1e-4);  // x of the previous record
  EXPECT_NEAR(t.records[3].second.z, 100, 1e-4);
}

TEST_F(TargetFile, FailedParseAndMissingFileAreEachReportedOnce) {
  tree.write("details/bad.target", "1 0.01 0 0\nx 0.01 0 0\n");
  target_class bad("bad");
  bad.regist("details/bad.target");
  bad.morph(1);
  bad.morph(0.5f);
  EXPECT_FALSE(bad.load());  // already read: nothing more to do
  const std::string failed = "Failed at target file[" + full("details/bad.target") + "] loading.";
  EXPECT_EQ(host.count(failed), 1);
  EXPECT_EQ(host.opens_of(tree.folder / "details/bad.target"), 1);
  EXPECT_NEAR(displacement(1).x, 2 * 0.5f, 1e-5);  // both records (the second falls back to vertex 1)

  target_class missing("missing");
  missing.regist("details/missing.target");
  EXPECT_TRUE(missing.load());
  missing.morph(0.5f);
  EXPECT_TRUE(missing.load());
  const std::string cant = "Can't open target file[" + full("details/missing.target") + "].";
  EXPECT_EQ(host.count(cant), 1);  // every attempt opens again, but only the first says so
  EXPECT_EQ(host.opens_of(tree.folder / "details/missing.target"), 3);
  EXPECT_EQ(missing.value, 0.5f);  // the weight follows morph even without records
  EXPECT_TRUE(missing.need_load);
  missing.regist("details/missing.target");  // bound again: said again
  EXPECT_TRUE(missing.load());
  EXPECT_EQ(host.count(cant), 2);
}

TEST_F(TargetFile, FilesAreReadOnFirstUseUnlessPreloaded) {
  for (const char* f : {"macrodetails/a.target", "details/b.target", "microdetails/c.target", "additions/d.target"})
    tree.add(f);
  struct case_t {
    const char* file;
    bool preload;
    int opens_after_regist;
  };
  for (const case_t& c : {case_t{"macrodetails/a.target", false, 0}, case_t{"macrodetails/a.target", true, 1},
                          case_t{"details/b.target", true, 1}, case_t{"microdetails/c.target", true, 0},
                          case_t{"additions/d.target", true, 0}}) {
    host.opens.clear();
    session.preload_flag = c.preload;
    target_class t;
    EXPECT_FALSE(t.regist(c.file));
    EXPECT_EQ(host.opens_of(tree.folder / c.file), c.opens_after_regist) << c.file << " preload " << c.preload;
    t.morph(0.25f);
    t.morph(0.75f);
    EXPECT_EQ(host.opens_of(tree.folder / c.file), 1) << c.file;
    t.morph(0);
  }
  session.preload_flag = true;
  target_class t;
  EXPECT_TRUE(t.regist("details/none.target"));  // a preload that fails is a failure of regist
}

TEST_F(TargetFile, RebindingForgetsTheRecordsOfTheEarlierFile) {
  session.preload_flag = true;
  const int a = tree.add("details/a.target");
  const int b = tree.add("details/b.target");
  target_class t;
  t.regist("details/a.target");
  t.regist("details/b.target");
  t.morph(1);
  EXPECT_EQ(displacement(a).x, 0);
  EXPECT_EQ(displacement(b).x, 1);
}

TEST_F(TargetFile, WeightChangesMoveOnlyByTheDifference) {
  tree.write("details/t.target", "3 0.01 0.02 -0.03\n3 0.01 0 0\n9 0 0 0.5\n");
  target_class t;
  t.regist("details/t.target");
  t.morph(0.5f);
  t.morph(0.5f);
  EXPECT_NEAR(displacement(3).x, 1.0f, 1e-5);  // a repeated index is applied for each record
  EXPECT_NEAR(displacement(3).y, 1.0f, 1e-5);
  EXPECT_NEAR(displacement(3).z, -1.5f, 1e-5);
  EXPECT_NEAR(displacement(9).z, 25.0f, 1e-4);
  t.morph(-0.25f);
  EXPECT_NEAR(displacement(9).z, -12.5f, 1e-4);
  base.morph_finish(nullptr, false);
  t.morph(0);
  for (int v : {3, 9}) EXPECT_NEAR(displacement(v).length(), 0.0f, 1e-5) << v;
}

TEST_F(TargetFile, RecordsOutsideTheFigureAreReportedAndTheOthersApplied) {
  tree.write("details/t.target", "64 1 0 0\n2 0.01 0 0\n-1 1 0 0\n");
  target_class t;
  t.regist("details/t.target");
  t.morph(1);
  EXPECT_NEAR(displacement(2).x, 1.0f, 1e-6);
  EXPECT_EQ(host.count("over base_index[64] to size[64]"), 1);
  EXPECT_EQ(host.count("over base_index[-1] to size[64]"), 1);
}

TEST_F(TargetFile, SettingsLineNamesFolderAndTargetWithSixDecimals) {
  struct case_t {
    const char* file;
    float value;
    const char* line;
  };
  for (const case_t& c : {case_t{"details/neck-scale-vert-decr.target", 0.25f, "detail neck-scale-vert-decr 0.250000\n"},
                          case_t{"microdetails/r-hand-palm_muscle.target", 1.0f, "microdetail r-hand-palm_muscle 1.000000\n"},
                          case_t{"additions/horn-left.target", 0.125f, "addition horn-left 0.125000\n"},
                          case_t{"macrodetails/universal-female-young.target", 0.5f,
                                 "macrodetail universal-female-young 0.500000\n"},
                          case_t{"details/nose-scale-vert-incr.target", 0.0f, ""},
                          case_t{"details/nose-scale-vert-incr.target", -0.5f, ""},
                          case_t{"", 0.5f, ""}}) {  // a slider without a file moved: no line
    target_class t;
    t.file = c.file;
    t.value = c.value;
    memory_stream* s = memory_stream::writing();
    t.save_morph(*s);
    EXPECT_EQ(s->text(), c.line) << c.file;
    s->Release();
  }
}

TEST_F(TargetFile, ClearedTargetReadsAndMovesNothing) {
  tree.add("details/t.target");
  target_class t("t");
  t.regist("details/t.target");
  t.morph(0.5f);
  base.morph_finish(nullptr, false);
  t.clear();
  host.opens.clear();
  t.morph(1);
  EXPECT_EQ(host.opens_of(tree.folder / "details/t.target"), 0);
  EXPECT_NEAR(displacement(0).x, 0.5f, 1e-6);
  EXPECT_EQ(t.name, "t");
  EXPECT_TRUE(t.file.empty());
}
