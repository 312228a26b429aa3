// Reports folded while a user action runs: one line per format, repeats counted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/app/headless_host.h"
#include "plugin/common/report.h"

TEST(ReportFold, RepeatedReportsOfOneFormatFoldIntoOneLine) {
  struct case_t {
    const char* name;
    int repeats;
    std::vector<std::string> shown;
  };
  const case_t cases[] = {
      {"once", 1, {"over base_index[0] to size[7]", "Can't open target file[a]."}},
      {"thrice", 3, {"over base_index[0] to size[7] \xE2\x80\xA6 and 2 more", "Can't open target file[a]."}},
      {"many", 320000, {"over base_index[0] to size[7] \xE2\x80\xA6 and 319999 more", "Can't open target file[a]."}},
  };
  for (const case_t& c : cases) {
    kvh::headless_host host;
    {
      report_fold action;
      for (int i = 0; i < c.repeats; ++i) {
        report(&host, "over base_index[%i] to size[%i]", i, 7);
        if (i == 0) {
          report_fold inner;  // a fold inside the action joins it
          report(&host, "Can't open target file[%s].", "a");
        }
      }
      EXPECT_TRUE(host.messages().empty()) << c.name << ": held until the action ends";
    }
    EXPECT_EQ(host.messages(), c.shown) << c.name;
  }
  kvh::headless_host host;
  report(&host, "plain %i", 1);
  report(&host, "plain %i", 2);
  EXPECT_EQ(host.messages(), (std::vector<std::string>{"plain 1", "plain 2"})) << "outside an action nothing folds";
}
