// A registry over a small targets folder written by the test, with the host and the figure
// prepared in the test's own figure session.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "targets/parameters.h"
#include "targets/root_targets_class.h"
#include "targets/top_additional_class.h"
#include "targets/top_detail_class.h"
#include "targets/top_macro_class.h"
#include "targets/top_micro_class.h"
#include "tests/support/fake_host.h"
#include "tests/support/registry_drive.h"
#include "tests/support/session_test.h"
#include "tests/support/target_tree.h"

namespace targets_test {

// A target file and the slider that drives it: tab, popup item, slider, and a value for it.
struct slider_case {
  const char* file;
  int tab, item, slider;
  float value;
};

class registry_fixture : public session_test {
 protected:
  fake_host host;
  target_tree tree;
  root_targets_class root;

  void SetUp() override {
    session.xkelvo = &host;
    prepare_figure(4096);
  }
  // Writes one target file per name and scans the folder; returns the scan's failure flag.
  bool scan(std::initializer_list<const char*> files) {
    for (const char* f : files) tree.add(f);
    return root.regist();
  }
  float weight(const std::string& file) const { return tree.weight(file); }
  // Sum of the absolute weights of every target file but `except`.
  float others(const std::string& except = {}) const {
    float sum = 0;
    for (const auto& f : tree.vertex)
      if (f.first != except) sum += std::fabs(tree.weight(f.first));
    return sum;
  }
  // Moves a slider as the panel would: tab, popup item, slider, value.
  void slide(int tab, int item, int slider, float value) {
    targets_test::select(root, tab, item);
    root.morph(slider, value);
  }
};

}  // namespace targets_test
