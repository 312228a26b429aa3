// Tables of texts a host reader must refuse: each with the reason it must give and the line
// it must name (0: none), checked against what the parser returns.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/read_result.h"

namespace kvh_test {

struct bad_text {
  const char* text;
  const char* error;
  int line;
};

// Parses each text with `parse` (text -> kvh::parsed<...>) and checks its refusal.
template <typename Parse>
void expect_refused(const std::vector<bad_text>& cases, Parse parse) {
  for (const bad_text& c : cases) {
    const kvh::read_result r = parse(std::string(c.text)).result;
    EXPECT_FALSE(r.ok()) << c.text;
    EXPECT_EQ(r.error, c.error) << c.text;
    EXPECT_EQ(r.line, c.line) << c.text;
  }
}

}  // namespace kvh_test
