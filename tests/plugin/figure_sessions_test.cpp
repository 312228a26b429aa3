// Two windows in one process: each owns its figure session, so the sliders, shape parameters
// and vertices of one figure never reach the other, in turn on one thread as side by side on
// two threads.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/hosted_figure.h"
#include "tests/support/small_data.h"
#include "tests/support/test_folder.h"

namespace {

using sidefiles_test::hosted_figure;

// What the user did to one figure, and what it left: its parameters and its vertices.
struct outcome {
  std::array<float, PARAMETER_COUNT> parameters{};
  std::vector<vec3> vertices;
};

// A new figure with the gender row and the "big" ear addition typed in.
outcome shape(hosted_figure& f, double gender, double ear) {
  f.run("click new");
  f.type_row("Gender:female", gender);
  f.choose_tab("Opt.Head");
  f.choose_item("ear");
  f.type_row("big", ear);
  return {f.figure().parameters, f.mesh_positions()};
}

class FigureSessions : public ::testing::Test {
 protected:
  void SetUp() override {
    data = fresh_test_folder("data");
    small_data::write(data);
  }
  std::filesystem::path data;
};

}  // namespace

TEST_F(FigureSessions, TwoWindowsInOneProcessHoldTwoIndependentFigures) {
  hosted_figure a(data, fresh_test_folder("a"));
  hosted_figure b(data, fresh_test_folder("b"));
  ASSERT_NE(&a.figure(), &b.figure());
  a.run("click new");
  b.run("click new");
  const std::vector<vec3> rest = b.mesh_positions();
  ASSERT_EQ(a.mesh_positions(), rest);

  const outcome shaped = shape(a, 0.9, 0.5);
  EXPECT_FLOAT_EQ(shaped.parameters[0], 0.9f);
  EXPECT_FLOAT_EQ(b.figure().parameters[0], 0.5f);
  EXPECT_NE(shaped.vertices, rest);
  EXPECT_EQ(b.mesh_positions(), rest) << "a slider of one window moved the other window's figure";

  b.type_row("Gender:female", 0.3);
  b.choose_tab("Opt.Head");
  b.choose_item("ear");
  b.type_row("big", 0.25);
  EXPECT_FLOAT_EQ(b.figure().parameters[0], 0.3f);
  EXPECT_FLOAT_EQ(a.figure().parameters[0], 0.9f);
  EXPECT_EQ(a.mesh_positions(), shaped.vertices);
  EXPECT_NE(b.mesh_positions(), rest);
  EXPECT_NE(b.mesh_positions(), shaped.vertices);

  // The rows each window shows are its own figure's values.
  EXPECT_NEAR(a.row_value("big"), 0.5, 1e-6);
  EXPECT_NEAR(b.row_value("big"), 0.25, 1e-6);

  // Finishing one window's figure leaves the other's working.
  b.run("click finish");
  a.type_row("big", 0.1);
  EXPECT_NEAR(a.row_value("big"), 0.1, 1e-6);
  EXPECT_NE(a.mesh_positions(), shaped.vertices);
}

TEST_F(FigureSessions, FiguresOnTwoThreadsAtOnceComeOutAsOneAfterTheOther) {
  const double values[2][2] = {{0.8, 0.5}, {0.2, 0.75}};  // gender, ear
  outcome alone[2], together[2];
  for (int i = 0; i < 2; ++i) {
    hosted_figure f(data, fresh_test_folder("alone" + std::to_string(i)));
    alone[i] = shape(f, values[i][0], values[i][1]);
  }
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i)
    threads.emplace_back([&, i] {
      for (int round = 0; round < 3; ++round) {
        hosted_figure f(data, fresh_test_folder("together" + std::to_string(i) + "-" + std::to_string(round)));
        together[i] = shape(f, values[i][0], values[i][1]);
      }
    });
  for (std::thread& t : threads) t.join();
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(together[i].parameters, alone[i].parameters) << i;
    EXPECT_EQ(together[i].vertices, alone[i].vertices) << i;
  }
  EXPECT_NE(alone[0].vertices, alone[1].vertices);
}
