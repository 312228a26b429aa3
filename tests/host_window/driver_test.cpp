// The driver acting like a user: events reach the right call-backs, refusals change nothing.
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/test_windows.h"

using namespace window_test;

namespace {

// Members are built in declaration order. The service comes first, then the host on it, then the
// window on the host, then the driver on the service.
class driver_test : public ::testing::Test {
 protected:
  driver_test() : service(bundle_resources(), "en"), host(service), w(host), driver(service) {
    service.register_top_window(w);
    w.load_kvul("window_id");
    // Events from loading the layout are cleared, so every test counts only the events it causes.
    w.events.clear();
    driver.show_window(w);
  }
  template <class T>
  T& wrapper(const char* id) {
    // Returns the driver's wrapper for a layout control id.
    return *driver.wrapper<T>(id);
  }

  headless_window_service service;
  service_host host;
  recording_window w;
  window_driver driver;
  std::vector<std::string> log;
};

}  // namespace

TEST_F(driver_test, LayoutControlsReportToTheWindowWithTheirWrapper) {
  ASSERT_TRUE(driver.click("new"));
  ASSERT_EQ(w.events.size(), 1u);
  EXPECT_EQ(w.events[0].what, "clicked");
  EXPECT_EQ(w.events[0].id, "new");
  // The event carries the wrapper of the control, and this is the same object the driver reports
  // as the control's handler.
  EXPECT_EQ(w.events[0].wrapper, driver.handler("new"));

  ASSERT_TRUE(driver.toggle("sym_mode"));
  ASSERT_TRUE(driver.toggle("sym_mode"));
  ASSERT_EQ(w.events.size(), 3u);
  EXPECT_EQ(w.events[1].what, "checkbox");
  EXPECT_EQ(w.events[1].value, 1);  // the new value is in place when the call-back runs
  EXPECT_EQ(w.events[2].value, 0);

  auto& pop = wrapper<window_interface::popup_menu_class>("pop");
  // The items are "Tool" (0), "head" (1), "" (2) and "neck" (3). Choosing "neck" reports 3.
  w.set_items(pop, "Tool|head||neck");
  ASSERT_TRUE(driver.choose_popup("pop", "neck"));
  ASSERT_TRUE(driver.choose_popup("pop", 2));  // an empty item is an item too
  ASSERT_EQ(w.events.size(), 5u);
  EXPECT_EQ(w.events[3].what, "popup");
  EXPECT_EQ(w.events[3].id, "pop");
  EXPECT_EQ(w.events[3].value, 3);
  EXPECT_EQ(w.events[4].value, 2);
}

TEST_F(driver_test, CreatedControlsReportToTheirHandler) {
  // These controls are made in code. Their handlers write to log instead of calling the window's
  // layout call-backs.
  logged<window_interface::push_button_class> button(log, w, 0, 10, 200, 10, 14, "<");
  logged<window_interface::tab_class> tabs(log, w, 0, 10, 124, 360, 14, "Ethnic|Base|Head");
  logged<window_interface::number_class> number(log, w, 0, 50, 200, 0, 0, "");
  logged<window_interface::checkbox_class> box(log, w, 0, 50, 220, 0, 0, "x");

  ASSERT_TRUE(driver.click(button.control));
  ASSERT_TRUE(driver.choose_tab(tabs.control, "Head"));
  // The tab value is the index of the chosen title: "Head" is 2.
  EXPECT_EQ(w.get_tab_int_value(tabs), 2);
  ASSERT_TRUE(driver.choose_tab(tabs.control, 1));
  ASSERT_TRUE(driver.type_number(number.control, 0.25));
  ASSERT_TRUE(driver.toggle(box.control));
  // A typed number reports as "clicked" with the typed value. Tab and checkbox changes report as
  // "value_changed".
  EXPECT_EQ(log, (std::vector<std::string>{"clicked 0 value 0.000000", "value_changed 2 value 2.000000",
                                           "value_changed 1 value 1.000000", "clicked 0 value 0.250000",
                                           "value_changed 1 value 1.000000"}));
  EXPECT_TRUE(w.events.empty());  // nothing went to the window's layout call-backs
}

TEST_F(driver_test, AnEditableLayoutNumberReportsTheTypedValue) {
  scratch_resources res("number");
  res.write("en/strings.xml", "<strings/>");
  res.write("en/form.xml",
            "<palette><control id='count' kind='number' number='integer'/>"
            "<control id='ratio' kind='number'/></palette>");
  headless_window_service other(res.path(), "en");
  service_host other_host(other);
  recording_window form(other_host);
  other.register_top_window(form);
  ASSERT_TRUE(form.load_kvul("form"));
  form.show();
  // A second service, host and window, built from scratch resources and independent of the
  // fixture.
  window_driver d(other);

  ASSERT_TRUE(d.type_number("count", 2.6));
  ASSERT_TRUE(d.type_number("ratio", 0.125));
  // form.events is not cleared after loading and showing, so the two typed numbers are the last
  // two of the four entries.
  ASSERT_EQ(form.events.size(), 4u);
  EXPECT_EQ(form.events[2].what, "number");
  EXPECT_EQ(form.events[2].id, "count");
  // The integer field rounds 2.6 to 3.
  EXPECT_EQ(form.events[2].value, 3);  // an integer field takes whole numbers
  EXPECT_EQ(form.events[3].value, 0.125);
}

TEST_F(driver_test, RefusesWhatAUserCouldNotDoAndRaisesNothing) {
  struct refusal {
    const char* name;
    std::function<void()> arrange;
    std::function<action_result()> act;
    const char* message;
  };
  auto& save = wrapper<window_interface::push_button_class>("save");
  auto& load = wrapper<window_interface::push_button_class>("load");
  auto& pop = wrapper<window_interface::popup_menu_class>("pop");
  const std::vector<refusal> cases = {
      {"hidden", [&] { w.hide(save); }, [&] { return driver.click("save"); }, "push button 'save' is hidden"},
      {"inactive", [&] { w.set_active(load, false); }, [&] { return driver.click("load"); },
       "push button 'load' is inactive"},
      {"hidden window", [&] { driver.hide_window(w); }, [&] { return driver.click("new"); }, "is in a hidden window"},
      {"read-only", [] {}, [&] { return driver.type_number("high", 170); }, "number 'high' is read-only"},
      {"wrong kind", [] {}, [&] { return driver.click("sym_mode"); }, "checkbox 'sym_mode' is not a push button"},
      {"unknown", [] {}, [&] { return driver.click("nope"); }, "no control 'nope'"},
      {"no such item", [&] { w.set_items(pop, "a|b"); }, [&] { return driver.choose_popup("pop", 2); },
       "popup menu 'pop' has no item 2 (it has 2)"},
      {"no such text", [&] { w.set_items(pop, "a|b"); }, [&] { return driver.choose_popup("pop", "c"); },
       "has no item \"c\" (items: \"a|b\")"},
      {"inactive checkbox", [&] { w.set_active(*driver.wrapper<window_interface::checkbox_class>("sym_mode"), false); },
       [&] { return driver.toggle("sym_mode"); }, "is inactive"},
  };
  for (const refusal& r : cases) {
    // The window is shown again before each case, because the "hidden window" case hides it. Other
    // arranged changes carry over to later cases.
    driver.show_window(w);
    r.arrange();
    // Control values are recorded so that each refusal can be checked for having changed nothing.
    const double popup_before = driver.state("pop").value, box_before = driver.state("sym_mode").value;
    const action_result result = r.act();
    EXPECT_FALSE(result) << r.name;
    // action_result is false on refusal. Its error text must contain the expected reason.
    EXPECT_NE(result.error.find(r.message), std::string::npos) << r.name << ": " << result.error;
    EXPECT_TRUE(w.events.empty()) << r.name;
    EXPECT_EQ(driver.state("pop").value, popup_before) << r.name;
    EXPECT_EQ(driver.state("sym_mode").value, box_before) << r.name;
  }
}

TEST_F(driver_test, ValuesSetByThePlugInRaiseNoEvent) {
  auto& pop = wrapper<window_interface::popup_menu_class>("pop");
  auto& box = wrapper<window_interface::checkbox_class>("sym_mode");
  // A slider that the plug-in drives. Its handler would log, so an empty log shows that no
  // call-back ran.
  logged<window_interface::slider_class> slider(log, w, 0, 0, 0, 200, false, "", true);
  w.set_items(pop, "a|b");
  w.set_popup_int_value(pop, 1);
  w.set_slider_range(slider, -1, 1);
  w.set_slider_float_value(slider, 0.5f);
  // Each value was set by the plug-in, and reading it back works while neither the window nor the
  // log records an event.
  EXPECT_EQ(w.get_popup_int_value(pop), 1);
  EXPECT_EQ(w.get_slider_float_value(slider), 0.5f);
  EXPECT_EQ(w.get_check_box_int_value(box), 0);
  EXPECT_TRUE(w.events.empty());
  EXPECT_TRUE(log.empty());
}

TEST_F(driver_test, SlidersStayInsideTheirRangeAndAreTheRangePlusTheKnob) {
  logged<window_interface::slider_class> slider(log, w, 0, 0, 0, 200, false, "", true);
  // A width of 208 is the 200-pixel travel plus the 8-pixel knob.
  EXPECT_EQ(w.get_size(slider), kv::point_class(208, 14));
  w.set_slider_float_value(slider, 3.0f);
  // 3 is clamped to the default range's maximum, 1.
  EXPECT_EQ(w.get_slider_float_value(slider), 1.0f);  // default range (0, 1)
  w.set_slider_range(slider, -1, 0);
  // A new range clamps the stored value again: 1 becomes 0 in (-1, 0).
  EXPECT_EQ(w.get_slider_float_value(slider), 0.0f);
  w.set_slider_float_value(slider, -5.0f);
  EXPECT_EQ(w.get_slider_float_value(slider), -1.0f);
}

TEST_F(driver_test, TheKnobStandsAtTheValuesPixelOfTheRange) {
  logged<window_interface::slider_class> slider(log, w, 0, 0, 0, 200, false, "", true);
  logged<window_interface::number_class> number(log, w, 0, 0, 0, 0, 0, "");
  // The pixel is reckoned in float, as the plug-in's slider reckons where its knob is: on a
  // span of 1, 0.0025 is 0.5 pixels in float (0.49999998 in double) and rounds up.
  const struct {
    float minimum, maximum, value;
    // left = round((value - minimum) / (maximum - minimum) * 200). For example, 0.5 in -1..1 gives
    // 1.5 / 2 * 200 = 150, and -0.994 gives 0.6, which rounds to 1.
    int left;
  } cases[] = {{-1, 1, -1, 0},      {-1, 1, 0, 100},        {-1, 1, 0.5f, 150},      {-1, 1, 1, 200},
               {-1, 1, -0.996f, 0}, {-1, 1, -0.994f, 1},    {-1, 1, 0.005f, 101},    {0, 1, 0.0025f, 1},
               {0, 1, 0.0075f, 2},  {0, 1, 0.0125f, 3},     {0, 1, 0.5f, 100},       {0, 1, 1, 200}};
  for (const auto& c : cases) {
    w.set_slider_range(slider, c.minimum, c.maximum);  // 200 pixels over the span
    w.set_slider_float_value(slider, c.value);
    kelvo_window::slider_knob_place knob;
    ASSERT_TRUE(driver.knob(slider.control, knob));
    EXPECT_EQ(knob.left, c.left) << c.value << " in " << c.minimum << ".." << c.maximum;
    EXPECT_EQ(knob.width, 8);
    // pixel_of applies the same rule, so the driver's knob and the window's reckoning agree.
    EXPECT_EQ(knob.pixel_of(c.value, c.minimum), c.left) << c.value << " in " << c.minimum << ".." << c.maximum;
  }
  kelvo_window::slider_knob_place none;
  // At the knob's own width the travel is 0, and no knob place is reported.
  w.set_size(slider, kv::point_class(8, 14));  // no pixels left to travel
  EXPECT_FALSE(driver.knob(slider.control, none));
  // A number control has no knob at all.
  EXPECT_FALSE(driver.knob(number.control, none));
}

TEST_F(driver_test, ControlsWithoutASizeFollowTheirText) {
  logged<window_interface::static_text_class> title(log, w, 0, 0, 0, 0, 0, "abc");
  logged<window_interface::number_class> number(log, w, 0, 0, 0, 0, 0, "");
  // An unsized control is 5 pixels per character and 14 high: "abc" is 15 wide and "Age:child" is
  // 45.
  EXPECT_EQ(w.get_size(title), kv::point_class(15, 14));
  w.set_title(title, "Age:child");
  EXPECT_EQ(w.get_size(title), kv::point_class(45, 14));
  const int five = w.get_size(number).x;
  w.set_number_columns(number, 6);
  // One more column adds 5 pixels, the same width as one character of text.
  EXPECT_EQ(w.get_size(number).x, five + 5);
  w.set_size(title, kv::point_class(30, 14));
  w.set_title(title, "Weight:light");
  EXPECT_EQ(w.get_size(title), kv::point_class(30, 14));  // a size once set stays
}

TEST_F(driver_test, FindsControlsByKindOrderAndPosition) {
  EXPECT_EQ(driver.find(w, control_kind::push_button, 0), driver.find("new"));
  // The index counts controls of that kind in layout order. Number 5 is "hip", and there is no
  // number 6.
  EXPECT_EQ(driver.find(w, control_kind::number, 5), driver.find("hip"));
  EXPECT_EQ(driver.find(w, control_kind::number, 6), nullptr);
  EXPECT_EQ(driver.controls(w, control_kind::push_button).size(), 12u);
  const kv::rectangle_class pop = driver.state("pop").rect;
  EXPECT_EQ(driver.control_at(w, kv::point_class(pop.top_left.x + 5, pop.top_left.y + 5)), driver.find("pop"));
  // This point lies in the spacer's area, which holds no control.
  EXPECT_EQ(driver.control_at(w, kv::point_class(5, 60)), nullptr);  // the room of the spacer
  EXPECT_EQ(driver.owner("pop"), &w);
}

TEST_F(driver_test, DumpListsControlsWithTheirState) {
  w.set_title("Tavrik_a5");
  w.set_active(*driver.wrapper<window_interface::push_button_class>("load"), false);
  w.hide(*driver.wrapper<window_interface::number_class>("high"));
  const std::string text = driver.dump();
  // rfind at position 0 succeeds only if the dump starts with the window line.
  EXPECT_EQ(text.rfind("window \"Tavrik_a5\" shown frame", 0), 0u) << text;
  EXPECT_NE(text.find("push_button 'load' (") , std::string::npos) << text;
  EXPECT_NE(text.find("\"Load\" inactive shown\n"), std::string::npos) << text;
  // A hidden control is still listed, with read-only, active and hidden shown, and its value and
  // unit.
  EXPECT_NE(text.find("\"Hight\" value 0 cm read-only active hidden\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("dummy"), std::string::npos) << text;
}
