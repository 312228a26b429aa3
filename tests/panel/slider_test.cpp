// The draggable slider and the slider row, driven through the host's mouse and controls.
#include <gtest/gtest.h>

#include <filesystem>

#include "host/app/headless_host.h"
#include "host/window/headless_window_service.h"
#include "host/window/window_driver.h"
#include "panel/draggable_slider_with_stepper.h"
#include "tests/support/test_folder.h"

namespace {

class test_window : public window_interface {
 public:
  using window_interface::window_interface;
  int get_kelvo_version() override { return kelvo_sdk_version; }
};

// Counts the events of a slider.
class counting_slider : public draggable_slider_class {
 public:
  counting_slider(window_interface& parent) : draggable_slider_class(parent, 20, 30, 200, true) {}
  void pushed(int, kv::point_class, int, bool) override { ++pushes; }
  void dragged() override { ++drags; }
  void clicked() override { ++clicks; }
  int pushes = 0, drags = 0, clicks = 0;
};

class counting_row : public draggable_slider_with_stepper {
 public:
  counting_row(window_interface& parent, const char* title)
      : draggable_slider_with_stepper(parent, 100, 40, 200, title) {}
  void pushed(int, kv::point_class, int, bool) override { ++pushes; }
  void dragged() override { ++drags; }
  void clicked() override { ++clicks; }
  int pushes = 0, drags = 0, clicks = 0;
};

class Panel : public ::testing::Test {
 protected:
  Panel()
      : service(std::string(TAVRIK_BUNDLE_DIR) + "/Resources", "en"),
        host(kvh::host_options{fresh_test_folder("prefs")}),
        driver(service) {
    host.set_window_service(&service);
    window = new test_window(host);
    window->AddRef();
    service.register_top_window(*window);
    driver.show_window(*window);
  }
  ~Panel() override {
    service.destroy_window(*window);
    window->Release();
  }
  float value_of(counting_slider& s) { return s.get_value(); }

  headless_window_service service;
  kvh::headless_host host;
  window_driver driver;
  test_window* window = nullptr;
};

}  // namespace

TEST_F(Panel, FactorsAndKnobPosition) {
  auto* s = new counting_slider(*window);
  EXPECT_FLOAT_EQ(s->get_digit_value(), 0.005f);
  s->set_value(0.5f);
  EXPECT_EQ(s->knob_x(), 100);
  s->set_range(1, 1);  // zero span keeps the previous factors
  EXPECT_FLOAT_EQ(s->get_digit_value(), 0.005f);
  s->set_range(-1, 1);
  EXPECT_FLOAT_EQ(s->get_digit_value(), 0.01f);
  s->delete_self();
}

TEST_F(Panel, PressOutsideTheKnobStripOnlyReportsThePress) {
  auto* s = new counting_slider(*window);
  s->set_value(0.5f);  // knob strip: x 100 to 107
  for (int x : {99, 108, 150}) {
    ASSERT_TRUE(driver.press(*s, kv::point_class(x, 3)).ok());
    EXPECT_FALSE(service.has_trackers()) << x;  // no drag started
    ASSERT_TRUE(driver.release().ok());
  }
  EXPECT_EQ(s->pushes, 3);
  EXPECT_EQ(s->drags + s->clicks, 0);
  EXPECT_FLOAT_EQ(s->get_value(), 0.5f);
  s->delete_self();
}

TEST_F(Panel, DragFollowsThePointerAndPinsAtTheEnds) {
  auto* s = new counting_slider(*window);
  s->set_value(0.5f);
  ASSERT_TRUE(driver.press(*s, kv::point_class(103, 3)).ok());  // grab 3 pixels into the knob
  ASSERT_TRUE(service.has_trackers());
  ASSERT_TRUE(driver.move(kv::point_class(143, 3)).ok());  // knob to x = 140
  EXPECT_NEAR(s->get_value(), 0.7f, 1e-5);
  ASSERT_TRUE(driver.move(kv::point_class(500, 3)).ok());
  EXPECT_FLOAT_EQ(s->get_value(), 1.0f);
  ASSERT_TRUE(driver.move(kv::point_class(600, 3)).ok());  // still pinned, still reported
  ASSERT_TRUE(driver.move(kv::point_class(-50, 3)).ok());
  EXPECT_FLOAT_EQ(s->get_value(), 0.0f);
  ASSERT_TRUE(driver.release().ok());
  EXPECT_EQ(s->pushes, 1);
  EXPECT_EQ(s->drags, 4);
  EXPECT_EQ(s->clicks, 1);
  s->delete_self();
}

TEST_F(Panel, PressAndReleaseOnTheKnobKeepsTheValue) {
  auto* s = new counting_slider(*window);
  s->set_value(0.25f);
  ASSERT_TRUE(driver.press(*s, kv::point_class(s->knob_x(), 3)).ok());
  ASSERT_TRUE(driver.release().ok());
  EXPECT_EQ(s->pushes, 1);
  EXPECT_EQ(s->clicks, 1);
  EXPECT_EQ(s->drags, 0);
  EXPECT_FLOAT_EQ(s->get_value(), 0.25f);
  EXPECT_FALSE(service.has_trackers());  // the tracker is gone after the release
  s->delete_self();
}

TEST_F(Panel, InactiveSliderIgnoresPresses) {
  auto* s = new counting_slider(*window);
  kv::control_record& host_control = *service.find_control(s->control->control);
  s->set_active(false);
  EXPECT_FALSE(host_control.active);
  // The same state again does not touch the host control: what the host holds stays, even
  // where it disagrees with the slider.
  host_control.active = true;
  s->set_active(false);
  EXPECT_TRUE(host_control.active);
  host_control.active = false;
  ASSERT_TRUE(driver.press(*s, kv::point_class(0, 3)).ok());
  EXPECT_EQ(s->pushes, 0);
  EXPECT_FALSE(service.has_trackers());
  ASSERT_TRUE(driver.release().ok());
  s->delete_self();
}

TEST_F(Panel, RowStepsResetAndLayout) {
  auto* row = new counting_row(*window, "Title");
  row->set_range(vec3(0, 0.5f, 1));
  row->set_value(0);
  EXPECT_EQ(row->clicks, 0);  // setting a value from code raises nothing
  ASSERT_TRUE(driver.click(row->down_button->control).ok());
  EXPECT_FLOAT_EQ(row->get_value(), 0.0f);  // stays at the minimum
  EXPECT_EQ(row->clicks, 1);
  ASSERT_TRUE(driver.click(row->up_button->control).ok());
  EXPECT_FLOAT_EQ(row->get_value(), 0.005f);
  EXPECT_FLOAT_EQ(driver.state(row->number->control).value, 0.005f);
  ASSERT_TRUE(driver.click(row->reset_button->control).ok());
  EXPECT_FLOAT_EQ(row->get_value(), 0.5f);
  EXPECT_EQ(row->clicks, 3);
  row->set_value(0.9f);
  row->reset_value();
  EXPECT_FLOAT_EQ(driver.state(row->number->control).value, 0.5f);
  EXPECT_EQ(row->clicks, 3);

  // A range of 100 pixels: the slider is 100 pixels narrower than at 200, a pixel is a
  // hundredth of the span, ">" starts at the slider's right end and "R" 10 pixels further.
  const int wide = row->slider->get_size().x;
  row->set_range_size(100);
  EXPECT_EQ(row->slider->get_size().x, wide - 100);
  EXPECT_EQ(driver.state(row->slider->control->control).rect.width(), wide - 100);
  EXPECT_FLOAT_EQ(row->slider->get_digit_value(), 0.01f);
  const kv::point_class sp = row->slider->get_position();
  const int right = sp.x + row->slider->get_size().x;
  EXPECT_EQ(driver.state(row->up_button->control).rect.top_left.x, right);
  EXPECT_EQ(driver.state(row->reset_button->control).rect.top_left.x, right + 10);
  // The number field ends where "<" begins, the title where the number field begins.
  const auto& number = driver.state(row->number->control).rect;
  EXPECT_EQ(number.bottom_right.x, driver.state(row->down_button->control).rect.top_left.x);
  EXPECT_EQ(driver.state(row->title->control).rect.bottom_right.x, number.top_left.x);
  row->delete_self();
}

TEST_F(Panel, RowWithoutTitleHasNoTitleControl) {
  for (const char* title : {static_cast<const char*>(nullptr), ""}) {
    auto* row = new counting_row(*window, title);
    EXPECT_EQ(row->get_title(), nullptr);
    row->set_title("Later");
    EXPECT_STREQ(row->get_title(), "Later");
    row->delete_self();
  }
}

TEST_F(Panel, TypedValueMovesTheSliderAndReportsAClick) {
  auto* row = new counting_row(*window, "T");
  row->set_range(vec3(-1, 0, 1));
  // A value outside the span stops at its end, and the field shows the value the slider took.
  const struct {
    double typed;
    float taken;
  } cases[] = {{-0.25, -0.25f}, {7, 1}, {-3.5, -1}, {1, 1}};
  int clicks = 0;
  for (const auto& c : cases) {
    ASSERT_TRUE(driver.type_number(row->number->control, c.typed).ok());
    EXPECT_FLOAT_EQ(row->get_value(), c.taken) << c.typed;
    EXPECT_FLOAT_EQ(static_cast<float>(driver.state(row->number->control).value), c.taken) << c.typed;
    EXPECT_EQ(row->clicks, ++clicks) << c.typed;
  }
  row->delete_self();
}
