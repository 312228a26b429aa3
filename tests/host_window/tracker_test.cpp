// Mouse trackers with their reference counting, and the windows: geometry, child windows,
// idle rounds.
#include <gtest/gtest.h>

#include "tests/support/test_windows.h"

using namespace window_test;

namespace {

// Writes every call it gets into the test's log, and on destruction sets the flag, so a test can
// see the moment the host drops its last reference.
class logged_tracker : public window_interface::mouse_tracker_class {
 public:
  logged_tracker(window_interface& w, const kv::point_class& p, std::vector<std::string>& log_, bool& gone_)
      : mouse_tracker_class(w, p), log(log_), gone(gone_) {}
  ~logged_tracker() override {
    gone = true;
    log.push_back("destroyed");
  }
  void mouse_move(const kv::point_class& p) override {
    log.push_back("move " + std::to_string(p.x) + "," + std::to_string(p.y));
  }
  void idle() override { log.push_back("idle"); }
  // Logs the reference count as it stands during the release call.
  void mouse_release() override { log.push_back("release, count " + std::to_string(reference_count())); }

 private:
  std::vector<std::string>& log;
  bool& gone;
};

// The window is registered and shown first, because presses in a hidden window are refused.
class tracker_test : public ::testing::Test {
 protected:
  tracker_test() : service(bundle_resources(), "en"), host(service), w(host), driver(service) {
    service.register_top_window(w);
    driver.show_window(w);
    // Like a slider knob: a press within 8 pixels of x = 100 starts a drag, elsewhere nothing.
    w.on_press = [this](const kv::point_class& p) {
      // x from 100 to 107 inclusive is the 8-pixel knob; anywhere else no tracker is made. The
      // window keeps no reference of its own to the new tracker.
      if (p.x >= 100 && p.x <= 107) tracker = new logged_tracker(w, p, log, gone);
    };
  }

  headless_window_service service;
  service_host host;
  recording_window w;
  window_driver driver;
  std::vector<std::string> log;
  logged_tracker* tracker = nullptr;
  bool gone = false;
};

}  // namespace

// Moves, even to x -40 outside the window, and idle rounds reach the tracker while the window sees
// only the press; the tracker outlives the moves and is destroyed right after its release call,
// made at count 1.
TEST_F(tracker_test, TheHostHoldsTheTrackerUntilItsReleaseEvent) {
  ASSERT_TRUE(driver.press(w, kv::point_class(103, 5)));
  ASSERT_NE(tracker, nullptr);
  EXPECT_EQ(tracker->reference_count(), 1);  // the host's reference; the window kept none
  ASSERT_TRUE(driver.move(kv::point_class(120, 9)));
  driver.run_idle();
  ASSERT_TRUE(driver.move(kv::point_class(-40, 9)));
  EXPECT_FALSE(gone);
  ASSERT_TRUE(driver.release());
  EXPECT_TRUE(gone);
  EXPECT_EQ(log, (std::vector<std::string>{"move 120,9", "idle", "move -40,9", "release, count 1", "destroyed"}));
  EXPECT_EQ(w.presses, (std::vector<kv::point_class>{{103, 5}}));

  // The next drag starts afresh: the old tracker gets nothing more.
  log.clear();
  // x 100 is the knob's left edge, so a new tracker is made and the destroyed one is not called
  // again.
  ASSERT_TRUE(driver.press(w, kv::point_class(100, 0)));
  ASSERT_TRUE(driver.release());
  EXPECT_EQ(log, (std::vector<std::string>{"release, count 1", "destroyed"}));
}

// At x 90 no tracker is made; the move and the release still succeed and reach no one, and the
// window records the press alone.
TEST_F(tracker_test, APressThatStartsNoDragLeavesNothingToRelease) {
  ASSERT_TRUE(driver.press(w, kv::point_class(90, 5)));
  ASSERT_TRUE(driver.move(kv::point_class(95, 5)));
  ASSERT_TRUE(driver.release());
  EXPECT_EQ(tracker, nullptr);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(w.presses.size(), 1u);
}

// A move needs a held button and a release without one returns false; a second press while held
// and a press in a hidden window are refused, and neither refused press reaches the window.
TEST_F(tracker_test, TheMouseButtonMustBeHeldToMoveOrRelease) {
  EXPECT_NE(driver.move(kv::point_class(1, 1)).error.find("press first"), std::string::npos);
  EXPECT_FALSE(driver.release());
  ASSERT_TRUE(driver.press(w, kv::point_class(104, 0)));
  EXPECT_NE(driver.press(w, kv::point_class(104, 0)).error.find("already held"), std::string::npos);
  EXPECT_EQ(w.presses.size(), 1u);
  ASSERT_TRUE(driver.release());

  driver.hide_window(w);
  EXPECT_NE(driver.press(w, kv::point_class(104, 0)).error.find("hidden"), std::string::npos);
  EXPECT_EQ(w.presses.size(), 1u);
  EXPECT_FALSE(driver.mouse_held());
}

// The headless host gives frames no border: the frame rectangle is the start position plus the
// start client size.
TEST(windows, TopLevelWindowsStartHiddenWhereTheHostPutsThem) {
  window_service_options options;
  options.start_position = kv::point_class(0, 0);
  options.start_client_size = kv::point_class(300, 120);
  headless_window_service service(bundle_resources(), "en", options);
  service_host host(service);
  recording_window w(host);
  service.register_top_window(w);

  EXPECT_FALSE(w.is_shown());
  EXPECT_EQ(w.get_frame_rectangle(), kv::rectangle_class({0, 0}, {300, 120}));
  w.set_frame_position(kv::point_class(10, 10));  // the base class's own move: size kept
  // Moving to 10,10 shifts both corners and keeps 300 by 120.
  EXPECT_EQ(w.get_frame_rectangle(), kv::rectangle_class({10, 10}, {310, 130}));
  EXPECT_EQ(w.get_client_size(), kv::point_class(300, 120));
}

// Limits clamp only sizes coming from the driver: 100 by 50 grows to the minimum 402 by 178, 900
// by 2000 shrinks to the maximum 402 by 930, and 402 by 500 lies inside both. The plug-in's own
// set_client_size is not clamped, and with no options the client starts at 200 by 100.
TEST(windows, LimitsBindTheUserNotThePlugIn) {
  headless_window_service service(bundle_resources(), "en");
  service_host host(service);
  recording_window w(host);
  service.register_top_window(w);
  window_driver driver(service);

  w.set_minimum_size(kv::point_class(402, 178));
  w.set_maximum_size(kv::point_class(402, 930));
  EXPECT_EQ(w.get_client_size(), kv::point_class(200, 100));  // a limit alone moves nothing
  w.set_client_size(kv::point_class(100, 50));
  EXPECT_EQ(w.get_client_size(), kv::point_class(100, 50));
  driver.resize_window(w, kv::point_class(100, 50));
  EXPECT_EQ(w.get_client_size(), kv::point_class(402, 178));
  driver.resize_window(w, kv::point_class(900, 2000));
  EXPECT_EQ(w.get_client_size(), kv::point_class(402, 930));
  driver.resize_window(w, kv::point_class(402, 500));
  EXPECT_EQ(w.get_client_size(), kv::point_class(402, 500));
}

TEST(windows, ChildWindowsLiveInTheirParentAndGoWithIt) {
  headless_window_service service(bundle_resources(), "en");
  service_host host(service);
  window_driver driver(service);
  recording_window w(host);
  service.register_top_window(w);
  driver.show_window(w);

  // 4096 is the child's id, which the refusal message below must name.
  auto* child = new child_window(w, 4096);
  child->set_frame_rectangle(kv::rectangle_class({110, 44}, {318, 58}));
  std::vector<std::string> log;
  logged<window_interface::push_button_class> button(log, *child, 0, 0, 0, 10, 14, "<");
  EXPECT_TRUE(child->is_shown());
  EXPECT_EQ(driver.child_windows(w), (std::vector<window_interface*>{child}));
  // 120,50 lies inside the child's frame, x 110 to 318 and y 44 to 58, while 100,50 lies left of
  // it and yields no child window.
  EXPECT_EQ(driver.window_at(w, kv::point_class(120, 50)), child);
  EXPECT_EQ(driver.window_at(w, kv::point_class(100, 50)), nullptr);

  // Each idle round reaches the top window and each child, so two rounds count 2 for both.
  driver.run_idle();
  driver.run_idle();
  EXPECT_EQ(w.idles, 2);
  EXPECT_EQ(child->idles, 2);

  child->hide();
  // A click on a control in a hidden child is refused, and hit-testing skips the hidden child.
  const action_result hidden = driver.click(button.control);
  EXPECT_NE(hidden.error.find("is in a hidden child window 4096"), std::string::npos) << hidden.error;
  EXPECT_EQ(driver.window_at(w, kv::point_class(120, 50)), nullptr);
  child->show();
  EXPECT_TRUE(driver.click(button.control));
  EXPECT_EQ(log.size(), 1u);

  const kv::control_handle control = button.control;
  child->delete_self();  // the window and its controls leave the host
  EXPECT_TRUE(driver.child_windows(w).empty());
  // The saved handle then names no control, and idle rounds go on for the top window alone, this
  // being its third.
  EXPECT_NE(driver.click(control).error.find("no such control"), std::string::npos);
  driver.run_idle();
  EXPECT_EQ(w.idles, 3);
}

// Every key starts up, and setting one code down leaves its neighbour up.
TEST(windows, KeysAreUpUntilSetDown) {
  headless_window_service service(bundle_resources(), "en");
  service_host host(service);
  window_driver driver(service);
  EXPECT_FALSE(host.is_key_down(0x804));
  driver.set_key_down(0x804, true);
  EXPECT_TRUE(host.is_key_down(0x804));
  EXPECT_FALSE(host.is_key_down(0x805));
  driver.set_key_down(0x804, false);
  EXPECT_FALSE(host.is_key_down(0x804));
}
