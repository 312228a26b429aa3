// The host calls the plug-in's base classes slot by slot, so their virtual order is a
// binding contract. These tests read each operation's slot from its member pointer (the
// Itanium C++ ABI stores 1 + the byte offset in the virtual table) and compare the order
// with the host's list.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kelvo/handler_interface.h"
#include "kelvo/window_interface.h"

namespace {

// Pairs a member's spelled name with its computed slot, so that a failed expectation reports which
// operation moved.
struct slot_entry {
  const char* name;
  long slot;
};

// Takes the member pointer by value as any type F. An overloaded name must be cast to one
// signature before it is passed, because F cannot be deduced from an overload set.
template <class F>
long slot_of(F f) {
  // An Itanium member function pointer is two words, the function word and the this-adjustment. On
  // any other layout the build fails here instead of the test reporting wrong slots.
  static_assert(sizeof(F) == 2 * sizeof(void*), "Itanium member pointer");
  uintptr_t word[2];
  // Copies the bytes out rather than casting the member pointer. Only word[0] is used; the
  // adjustment in word[1] plays no part in the slot.
  std::memcpy(word, &f, sizeof word);
  // For a non-virtual member, word[0] holds the function address, and the low-bit test treats that
  // as not virtual. The result -1 never equals an expected slot, so such a member fails its check.
  if ((word[0] & 1) == 0) return -1;  // not virtual
  // Worked example on 64-bit: is_implemented at byte offset 40 is stored as 41, and (41 - 1) / 8
  // gives slot 5. Dividing by the pointer size makes the slot the same on 32-bit builds.
  return static_cast<long>((word[0] - 1) / sizeof(void*));
}

// Every entry must sit in the slot right after the one before it.
void expect_consecutive(const std::vector<slot_entry>& slots, long first) {
  // An empty list checks nothing and passes.
  long expected = first;
  for (const slot_entry& e : slots) {
    EXPECT_EQ(e.slot, expected) << e.name;
    // The next expectation follows the slot just found, not expected + 1. A single misplaced entry
    // is therefore reported alone instead of shifting every entry after it.
    expected = e.slot + 1;
  }
}

}  // namespace

TEST(SlotOrder, UnknownInterface) {
  const long query = slot_of(&unknown_interface::QueryInterface);
  // Slot 0 shows that no virtual operation precedes QueryInterface.
  EXPECT_EQ(query, 0);
  EXPECT_EQ(slot_of(&unknown_interface::AddRef), 1);
  EXPECT_EQ(slot_of(&unknown_interface::Release), 2);
  // The destructor takes two slots in this ABI (complete and deleting destructor).
  EXPECT_EQ(slot_of(&unknown_interface::is_implemented), 5);
}

TEST(SlotOrder, PluginInterfaceNamedThenPlaceholders) {
// The #n stringizes the member name for failure messages. The macro is undefined after the list so
// the window test can define its own SLOT.
#define SLOT(n) slot_entry{#n, slot_of(&plugin_interface::n)}
  std::vector<slot_entry> named = {
    SLOT(get_id), SLOT(get_property_type), SLOT(get_property_id), SLOT(get_property_name),
    SLOT(get_bool_property_value), SLOT(set_bool_property_value), SLOT(get_int_property_value), SLOT(set_int_property_value),
    SLOT(get_float_property_value), SLOT(set_float_property_value), SLOT(get_vec3_property_value), SLOT(set_vec3_property_value),
    SLOT(get_rgb_property_value), SLOT(set_rgb_property_value), SLOT(get_selection_property_value), SLOT(set_selection_property_value),
    SLOT(get_string_property_value), SLOT(set_string_property_value), SLOT(get_dialog_title), SLOT(get_double_property_value),
    SLOT(set_double_property_value), SLOT(get_property_unit), SLOT(shapes_moved), SLOT(active_shapes_changed),
    SLOT(current_joint_value_changed), SLOT(scene_opened), SLOT(scene_closed), SLOT(do_it),
    SLOT(camera_changed), SLOT(sequence_changed), SLOT(shapes_copied), SLOT(get_kelvo_version),
    SLOT(name_changed), SLOT(shapes_being_deleted), SLOT(shapes_created), SLOT(idle_task),
    SLOT(must_remember_properties), SLOT(has_reset_button), SLOT(has_default_button), SLOT(get_bool_default_value),
    SLOT(get_int_default_value), SLOT(get_float_default_value), SLOT(get_vec3_default_value), SLOT(get_rgb_default_value),
    SLOT(get_selection_default_value), SLOT(get_string_default_value), SLOT(get_double_default_value), SLOT(mac_event_obsolete),
    SLOT(accepts_sphere), SLOT(accepts_disk), SLOT(accepts_rectangle), SLOT(accepts_translation),
    SLOT(set_sphere), SLOT(set_disk), SLOT(set_rectangle), SLOT(set_translation),
    SLOT(select_control), SLOT(pre_create), SLOT(joint_matrix), SLOT(shapes_inserted),
    SLOT(current_joint_value_changing), SLOT(active_scene_changed), SLOT(undoable), SLOT(plugin_interface_test_1),
    SLOT(make_wireframe_obsolete), SLOT(accepts_wireframe), SLOT(append_preference_items), SLOT(preference_ok),
    SLOT(setup_preference_items), SLOT(accepts_prequickrendering), SLOT(prequickrendering), SLOT(figure_scale_changed),
    SLOT(figure_unit_changed), SLOT(make_wireframe), SLOT(surface_changed), SLOT(diffuse_changed),
    SLOT(surface_being_deleted), SLOT(get_property_plugin_id), SLOT(delete_self), SLOT(create_line_mode_entered),
    SLOT(create_line_mode_exited), SLOT(creating_shape_changed), SLOT(get_exception_string), SLOT(context),
    SLOT(scene_being_saved), SLOT(local_light_changed), SLOT(distant_light_changed), SLOT(current_distant_light_index_changed),
    SLOT(current_mapping_index_changed), SLOT(get_property_lines), SLOT(get_rgba_property_value), SLOT(set_rgba_property_value),
    SLOT(cleanup), SLOT(initialize_dialog), SLOT(respond), SLOT(load_dialog_data),
    SLOT(save_dialog_data), SLOT(terminate), SLOT(shapes_modified), SLOT(get_property_flag),
    SLOT(sequence_mode_changed), SLOT(get_uuid), SLOT(get_property_plugin_uuid), SLOT(browser_updated),
    SLOT(surface_updated), SLOT(get_list_property_value), SLOT(set_list_property_value), SLOT(setup_rendering_view),
    SLOT(modify_joint_matrix), SLOT(sound_stopped), SLOT(dialog_idle), SLOT(can_choose_directory),
    SLOT(can_choose_file), SLOT(allow_shading_display), SLOT(get_include_resource_name), SLOT(create_rendering_objects),
    SLOT(pre_rendering), SLOT(post_rendering), SLOT(is_registration), SLOT(register_tags),
  };
#undef SLOT
  // ASSERT rather than EXPECT: a shortened list would shift every later check, and back() below
  // needs a non-empty vector.
  ASSERT_EQ(named.size(), 120u);
  // The first named operation follows is_implemented at 5. get_id therefore lands at 6 and
  // register_tags at 125.
  expect_consecutive(named, slot_of(&unknown_interface::is_implemented) + 1);
  // The placeholders continue straight after the named entries: dummy120 at 126.
  EXPECT_EQ(slot_of(&plugin_interface::plugin_interface_dummy120), named.back().slot + 1);
  // dummy120 through dummy199 are 80 slots, so dummy199 lands at 125 + 80 = 205. The window and
  // handler tests start from there.
  EXPECT_EQ(slot_of(&plugin_interface::plugin_interface_dummy199), named.back().slot + 80);
}

TEST(SlotOrder, WindowInterfaceFollowsThePluginSlots) {
  using W = window_interface;
// Through the alias W, each SLOT reads a window_interface member. Only invalidate is written out,
// with a cast that selects its void(void*) form.
#define SLOT(n) slot_entry{#n, slot_of(&W::n)}
  std::vector<slot_entry> named = {
    SLOT(initialize), SLOT(clear), SLOT(paint), SLOT(resize),
    SLOT(mouse_enter), SLOT(mouse_move), SLOT(mouse_exit), SLOT(mouse_down),
    SLOT(idle), SLOT(scrolled), SLOT(is_resizable), SLOT(get_client_rectangle_obsolete),
    slot_entry{"invalidate", slot_of(static_cast<void (W::*)(void*)>(&W::invalidate))}, SLOT(window_interface_test_1), SLOT(get_minimum_size_obsolete), SLOT(get_maximum_size_obsolete),
    SLOT(get_ideal_size), SLOT(get_text_object), SLOT(get_placement_flags), SLOT(get_flags),
    SLOT(activate), SLOT(deactivate), SLOT(drag_file), SLOT(get_image_interface),
    SLOT(get_frame_position), SLOT(set_frame_position), SLOT(should_clear), SLOT(get_native_window),
    SLOT(push_button_clicked), SLOT(checkbox_value_changed), SLOT(disclosure_button_value_changed), SLOT(slider_value_changed),
    SLOT(number_value_changed), SLOT(popup_menu_value_changed), SLOT(color_disk_value_changed), SLOT(color_box_value_changed),
    SLOT(image_box_image_changed), SLOT(radio_button_value_changed), SLOT(vec2_value_changed), SLOT(vec3_value_changed),
    SLOT(vec4_value_changed), SLOT(quaternion_value_changed), SLOT(matrix_value_changed), SLOT(scale_value_changed),
    SLOT(initialize_push_button), SLOT(initialize_checkbox), SLOT(initialize_disclosure_button), SLOT(initialize_slider),
    SLOT(initialize_number), SLOT(initialize_popup_menu), SLOT(initialize_color_disk), SLOT(initialize_color_box),
    SLOT(initialize_image_box), SLOT(initialize_radio_button), SLOT(initialize_vec2), SLOT(initialize_vec3),
    SLOT(initialize_vec4), SLOT(initialize_quaternion), SLOT(initialize_matrix), SLOT(initialize_scale),
    SLOT(initialize_static_text), SLOT(initialize_flasher), SLOT(setup_push_button), SLOT(setup_checkbox),
    SLOT(setup_disclosure_button), SLOT(setup_slider), SLOT(setup_number), SLOT(setup_popup_menu),
    SLOT(setup_color_disk), SLOT(setup_color_box), SLOT(setup_image_box), SLOT(setup_radio_button),
    SLOT(setup_vec2), SLOT(setup_vec3), SLOT(setup_vec4), SLOT(setup_quaternion),
    SLOT(setup_matrix), SLOT(setup_scale), SLOT(setup_static_text), SLOT(setup_flasher),
    SLOT(tab_value_changed), SLOT(initialize_tab), SLOT(setup_tab), SLOT(key_down),
    SLOT(scroll_wheel), SLOT(initialize_table), SLOT(setup_table), SLOT(obsolete),
  };
#undef SLOT
  // Guards the count for the same reason as the plugin list: back() and the placeholder arithmetic
  // below depend on it.
  ASSERT_EQ(named.size(), 88u);
  // Window operations start right after the last plugin placeholder: initialize at 206, obsolete
  // at 293.
  expect_consecutive(named, slot_of(&plugin_interface::plugin_interface_dummy199) + 1);
  EXPECT_EQ(slot_of(&W::window_interface_dummy89), named.back().slot + 1);
  // dummy89 through dummy199 are 111 slots, so dummy199 lands at 293 + 111 = 404.
  EXPECT_EQ(slot_of(&W::window_interface_dummy199), named.back().slot + 111);
  // delete_self is overridden, not added.
  EXPECT_EQ(slot_of(static_cast<void (W::*)()>(&W::delete_self)), slot_of(&plugin_interface::delete_self));
}

TEST(SlotOrder, HandlerInterface) {
  using H = handler_interface;
  // Handler operations also start after the plugin placeholders, at 206.
  const long first = slot_of(&plugin_interface::plugin_interface_dummy199) + 1;
  std::vector<slot_entry> named = {
      {"clicked", slot_of(&H::clicked)},     {"draw", slot_of(&H::draw)},
      {"focused", slot_of(&H::focused)},     {"unfocused", slot_of(&H::unfocused)},
      {"setup", slot_of(&H::setup)},         {"value_changed", slot_of(&H::value_changed)},
      {"dummy6", slot_of(&H::handler_interface_dummy6)}};
  // Here the placeholder dummy6 joins the consecutive list: clicked through dummy6 take slots 206
  // to 212.
  expect_consecutive(named, first);
  // Each handler placeholder dummyN sits at first + N, so dummy199 is at 405.
  EXPECT_EQ(slot_of(&H::handler_interface_dummy199), first + 199);
}

TEST(SlotOrder, MouseTrackerAddsThreeAfterUnknown) {
  using T = window_interface::mouse_tracker_class;
  // The tracker's three operations take slots 6, 7 and 8 directly after is_implemented at 5. None
  // of the plugin_interface slots come between them.
  EXPECT_EQ(slot_of(&T::mouse_move), slot_of(&unknown_interface::is_implemented) + 1);
  EXPECT_EQ(slot_of(&T::idle), slot_of(&unknown_interface::is_implemented) + 2);
  EXPECT_EQ(slot_of(&T::mouse_release), slot_of(&unknown_interface::is_implemented) + 3);
}
