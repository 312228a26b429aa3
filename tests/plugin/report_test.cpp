// Reports folded while a user action runs: every distinct text shown once, identical texts
// folded into it, and the reports made once per record folded by their format.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/app/headless_host.h"
#include "common/report.h"

TEST(ReportFold, DistinctTextsAreEachShownAndRepeatsFold) {
  struct case_t {
    const char* name;
    std::vector<std::string> files;  // one "Can't open target file" report each, in this order
    int records;                     // "over base_index" reports, one per record
    std::vector<std::string> shown;
  };
  const std::string per_record = "over base_index[0] to size[7]";
  const case_t cases[] = {
      {"one file", {"a"}, 1, {"Can't open target file[a].", per_record}},
      {"five files",
       {"a", "b", "c", "d", "e"},
       0,
       {"Can't open target file[a].", "Can't open target file[b].", "Can't open target file[c].",
        "Can't open target file[d].", "Can't open target file[e]."}},
      {"one file thrice", {"a", "a", "a"}, 0, {"Can't open target file[a]."}},
      {"repeats among others",
       {"a", "b", "a", "c", "b", "a"},
       3,
       {"Can't open target file[a].", per_record + " \xE2\x80\xA6 and 2 more",
        "Can't open target file[b].", "Can't open target file[c]."}},
      {"many records", {"a"}, 320000, {"Can't open target file[a].", per_record + " \xE2\x80\xA6 and 319999 more"}},
  };
  for (const case_t& c : cases) {
    kvh::headless_host host;
    {
      report_fold action;
      for (size_t i = 0; i < c.files.size() || i < static_cast<size_t>(c.records); ++i) {
        if (i < c.files.size()) {
          report_fold inner;  // a fold inside the action joins it
          report(&host, "Can't open target file[%s].", c.files[i].c_str());
        }
        if (i < static_cast<size_t>(c.records)) report_counted(&host, "over base_index[%i] to size[%i]", static_cast<int>(i), 7);
      }
      EXPECT_TRUE(host.messages().empty()) << c.name << ": held until the action ends";
    }
    EXPECT_EQ(host.messages(), c.shown) << c.name;
  }
  kvh::headless_host host;
  report(&host, "plain %i", 1);
  report(&host, "plain %i", 1);
  report_counted(&host, "counted %i", 2);
  report_counted(&host, "counted %i", 3);
  EXPECT_EQ(host.messages(), (std::vector<std::string>{"plain 1", "plain 1", "counted 2", "counted 3"}))
      << "outside an action nothing folds";
}
