// The host application: message log, scripted answers, dialogs, the two host tools, the
// boolean switch and the preference store.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/scene_fixture.h"

using namespace kvh;
using namespace kvh_test;

TEST(host_messages, messages_and_boxes_are_logged_in_order_with_their_answers) {
  headless_host host;
  std::vector<std::string> printed;
  host.set_log_listener([&](const log_entry& e) { printed.push_back(format_entry(e)); });
  // Answers are queued in order, so the first question gets Cancel and the second gets OK.
  host.answer_message_box(false);
  host.answer_message_box(true);

  host.message("loading");
  // An OK-only box returns true and leaves both queued answers for the two questions that follow,
  // so the queue ends empty.
  EXPECT_TRUE(host.message_box("No human data.", false));  // OK-only: takes no answer
  EXPECT_FALSE(host.message_box("over write?", true));
  EXPECT_TRUE(host.message_box("over write?", true));

  // The log tags each entry by kind: "message:" for a plain message, "box:" for an OK-only box,
  // and "box?" for a question, followed by the answer it got.
  EXPECT_EQ(printed, (std::vector<std::string>{"message: loading", "box: No human data.",
                                                "box? over write? -> Cancel", "box? over write? -> OK"}));
  EXPECT_EQ(host.pending_answers(), 0u);
  EXPECT_TRUE(host.errors().empty());
  // messages() holds only plain message texts; box texts appear in the log alone.
  EXPECT_EQ(host.messages(), (std::vector<std::string>{"loading"}));
}

// With no answer queued, a question comes back as Cancel and records one error that quotes its
// text.
TEST(host_messages, an_unanswered_question_is_an_error_and_answers_cancel) {
  headless_host host;
  EXPECT_FALSE(host.message_box("over write?", true));
  ASSERT_EQ(host.errors().size(), 1u);
  EXPECT_NE(host.errors()[0].find("over write?"), std::string::npos);

  // A dialog asked with no dialog answer queued fails the same way and adds a second error.
  dialog_interface* d = host.create_dialog();
  d->set_title("tavrik path");
  d->add_path_item("path", dialog_interface::path_folder);
  EXPECT_FALSE(d->ask());
  d->Release();
  EXPECT_EQ(host.errors().size(), 2u);
}

TEST(host_messages, a_box_answer_is_not_taken_by_a_dialog) {
  headless_host host;
  // Box answers and dialog answers are kept apart: a queued box answer does not satisfy a dialog.
  host.answer_message_box(true);
  dialog_interface* d = host.create_dialog();
  EXPECT_FALSE(d->ask());
  d->Release();
  EXPECT_EQ(host.errors().size(), 1u);
  EXPECT_EQ(host.pending_answers(), 1u);  // still there for the box it was meant for
  // The leftover true answer is used by this question.
  EXPECT_TRUE(host.message_box("sure?", true));
}

TEST(host_dialogs, a_confirmed_answer_fills_the_items_and_a_cancel_keeps_them) {
  headless_host host;
  // answer_dialog gives one string for each item, in the order the items were added. cancel_dialog
  // queues a Cancel, which the second ask takes.
  host.answer_dialog({"/data/tavrik"});
  host.cancel_dialog();

  dialog_interface* d = host.create_dialog();
  d->set_title("tavrik path");
  int item = d->add_path_item("path", dialog_interface::path_folder);
  d->set_string(item, "/old");
  // OK replaces the value that was set before the ask.
  EXPECT_TRUE(d->ask());
  EXPECT_STREQ(d->get_string(item), "/data/tavrik");
  d->set_string(item, "/kept");
  // Cancel leaves the item's current string as it is.
  EXPECT_FALSE(d->ask());
  EXPECT_STREQ(d->get_string(item), "/kept");
  // No item was added at item + 1, and get_string returns an empty string for it.
  EXPECT_STREQ(d->get_string(item + 1), "");
  d->Release();
  EXPECT_TRUE(host.errors().empty());
  // Each ask adds one dialog entry to the log, with its outcome in answer.
  ASSERT_EQ(host.log().size(), 2u);
  EXPECT_EQ(host.log()[0].kind, log_entry::dialog);
  EXPECT_TRUE(host.log()[0].answer);
  EXPECT_FALSE(host.log()[1].answer);
}

TEST(host_dialogs, the_file_type_follows_the_extension_of_the_answer) {
  struct example {
    const char* answer;
    int type;
  };
  // The type is a 1-based index into the list given to set_file_types. "tvk" is second, so
  // "/d/man.tvk" gives 2. Every other extension, or none at all, gives 1, the first type.
  const example examples[] = {{"/d/man.tvk", 2}, {"/d/man.obj", 1}, {"/d/man.png", 1}, {"/d/man", 1}};
  const char* types[] = {"obj", "tvk"};
  headless_host host;
  for (const example& e : examples) {
    host.answer_dialog({e.answer});
    dialog_interface* d = host.create_dialog();
    int item = d->add_path_item("file", dialog_interface::path_new_file);
    d->set_file_types(item, 2, types);
    ASSERT_TRUE(d->ask());
    EXPECT_EQ(d->get_file_type(item), e.type) << e.answer;
    d->Release();
  }
}

TEST(host_tools, the_extended_joint_window_records_every_record_in_order) {
  headless_host host;
  // find_plugin returns a handle, and each of its as_ accessors gives null for a tool the handle
  // is not.
  plugin_handle_interface* handle = host.find_plugin(extend_joint_window_uuid);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(handle->get_uuid(), extend_joint_window_uuid);
  EXPECT_EQ(handle->as_element_marking_tool(), nullptr);
  extend_joint_window_interface* w = handle->as_extend_joint_window();
  ASSERT_NE(w, nullptr);
  // Both arrays are 128 bytes: a starts 1, 2, 3 and b starts 9, with zeros after. The whole size
  // is recorded each time.
  unsigned char a[128] = {1, 2, 3}, b[128] = {9};
  w->set_joint_data(a, sizeof a);
  w->set_joint_data(b, sizeof b);
  handle->Release();
  // The host still holds the records after the handle is released.
  ASSERT_EQ(host.extend_joint_window().records().size(), 2u);
  EXPECT_EQ(host.extend_joint_window().records()[0], std::vector<unsigned char>(a, a + 128));
  EXPECT_EQ(host.extend_joint_window().records()[1][0], 9);
  // An unknown uuid gives null.
  EXPECT_EQ(host.find_plugin(kv::make_uuid(0x12345678)), nullptr);
}

TEST(host_tools, the_marking_tool_records_a_copy_and_marks_the_mesh) {
  headless_host host;
  figure f = build_figure(*host.scene());
  // The marking tool is found under elements_preference_uuid.
  plugin_handle_interface* handle = host.find_plugin(elements_preference_uuid);
  ASSERT_NE(handle, nullptr);
  element_marking_tool_interface* tool = handle->as_element_marking_tool();
  ASSERT_NE(tool, nullptr);

  // The record points into this vector, which the caller owns.
  std::vector<int32_t> edges{12, 40};
  mark_elements record;
  record.tool = tool;
  record.command = 3;
  record.target = mark_elements::edges;
  record.count = 2;
  record.indices = edges.data();
  tool->mark(*f.body, record);
  edges.assign({0, 0});  // the caller frees its array after the call
  handle->Release();

  auto* mesh = host.scene()->find("body");
  // The mesh and the call log both still hold 12 and 40 after the caller's array was zeroed, so
  // mark copies the indices during the call.
  EXPECT_EQ(mesh->marked_edges(), (std::vector<int>{12, 40}));
  const auto& calls = host.marking_tool().calls();
  ASSERT_EQ(calls.size(), 1u);
  // The call log keeps the shape pointer exactly as it was passed.
  EXPECT_EQ(calls[0].shape, static_cast<shape_class*>(f.body));
  EXPECT_EQ(calls[0].record.command, 3);
  EXPECT_EQ(calls[0].record.target, mark_elements::edges);
  EXPECT_EQ(calls[0].indices, (std::vector<int32_t>{12, 40}));

  // Not a mesh: recorded, then refused with an exception the caller catches.
  EXPECT_THROW(tool->mark(*f.hip, record), std::invalid_argument);
  // The refused call still counts in the log, which makes two calls.
  EXPECT_EQ(host.marking_tool().calls().size(), 2u);
}

// Each host_options flag removes one tool, and find_plugin then returns null for that tool's uuid.
TEST(host_tools, options_switch_the_tools_off) {
  host_options o;
  o.with_extend_joint_window = false;
  o.with_marking_tool = false;
  headless_host host(o);
  EXPECT_EQ(host.find_plugin(extend_joint_window_uuid), nullptr);
  EXPECT_EQ(host.find_plugin(elements_preference_uuid), nullptr);
}

// The host reads the scene's switch, so a change made on the scene shows through the host at once.
TEST(host_switch, the_boolean_switch_is_shared_with_the_scene) {
  headless_host host;
  EXPECT_FALSE(host.get_bool_switch());
  host.scene()->set_bool_switch(true);
  EXPECT_TRUE(host.get_bool_switch());
}

TEST(host_preferences, a_record_round_trips_through_its_file) {
  temp_folder dir;
  host_options o;
  // Records are kept under preference_folder, one for each uuid, and they outlast the host that
  // wrote them.
  o.preference_folder = dir / "prefs";  // does not exist yet: made on the first write
  const kv::uuid_class id = kv::make_uuid(0x54564b31);
  const std::string path(300, 'p');
  {
    headless_host host(o);
    preference_store_interface* store = host.get_preference_store();
    // Before anything is written, reading gives null rather than an empty stream.
    EXPECT_EQ(store->open_for_reading(id), nullptr);
    record_stream_interface* w = store->open_for_writing(id);
    // reserve asks for 310 bytes, yet size later reports 301. Reserving space does not count as
    // content.
    w->reserve(static_cast<int>(path.size()) + 10);
    w->write_text(path.c_str());
    w->write_char('\0');
    w->Release();
  }
  headless_host host(o);  // a new host reads what the last one stored
  record_stream_interface* r = host.get_preference_store()->open_for_reading(id);
  ASSERT_NE(r, nullptr);
  // 301 is the 300 'p' characters plus the '\0' written after them.
  EXPECT_EQ(r->size(), 301);
  std::string back;
  char c;
  // rewind moves the read position to the start before the loop.
  r->rewind();
  while (r->read_char(c)) back += c;
  EXPECT_EQ(back, path + std::string(1, '\0'));
  // At the end, read_char keeps returning false.
  EXPECT_FALSE(r->read_char(c));
  r->Release();
  EXPECT_TRUE(fs::exists(host.preferences().record_path(id)));

  // After delete_record, reading gives null again, just as before the first write.
  host.get_preference_store()->delete_record(id);
  EXPECT_EQ(host.get_preference_store()->open_for_reading(id), nullptr);
  EXPECT_TRUE(host.errors().empty());
}
