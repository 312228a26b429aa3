// A fresh figure session for each test, current on the test's thread for the test's
// lifetime, with its pieces under the names the plug-in's code uses (base, parameters, …).
#pragma once

#include <gtest/gtest.h>

#include <array>

#include "targets/figure_session.h"

class session_test : public ::testing::Test {
 protected:
  figure_session session;
  session_scope use{session};
  shapes_class& base = session.base;
  std::array<float, PARAMETER_COUNT>& parameters = session.parameters;
  std::array<float, EXTEND_PARAMETER_COUNT>& extend_parameters = session.extend_parameters;
  float& neutral_weight = session.neutral_weight;
};
