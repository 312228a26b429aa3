// The headless host's file dialog: what it asks of the host's dialog service and what it
// makes of the answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kelvo/host_interfaces.h"
#include "dialogs/filepath_dialog.h"

namespace {

// A dialog service answering with one scripted answer and recording what it was asked.
struct scripted_dialog : dialog_interface {
  // The answer.
  bool confirm = true;
  // The path that get_string returns for item 7 once the dialog is asked.
  std::string answer;
  // The filter index that get_file_type returns for item 7, counted from one.
  int filter = 1;
  // What the dialog was asked.
  int references = 1;
  std::vector<int> kinds;
  std::vector<std::string> types;
  // Stays -1 until set_file_types is called.
  int typed_item = -1;
  bool asked = false;

  int AddRef() override { return ++references; }
  int Release() override { return --references; }
  void set_title(const char*) override {}
  // Every path item gets id 7, and get_string and get_file_type answer only for item 7, so the
  // caller must use the id that add_path_item returned.
  int add_path_item(const char*, int kind) override {
    kinds.push_back(kind);
    return 7;
  }
  void set_string(int, const char*) override {}
  const char* get_string(int item) override { return item == 7 ? answer.c_str() : nullptr; }
  bool ask() override {
    asked = true;
    return confirm;
  }
  void set_file_types(int item, int count, const char* const* list) override {
    typed_item = item;
    // Copies the names, so the caller's list need not outlive the call.
    types.assign(list, list + count);
  }
  int get_file_type(int item) override { return item == 7 ? filter : 0; }
};

// A host whose only working service is create_dialog; every other service gives null or false.
struct dialog_host : kelvo_interface {
  scripted_dialog* next = nullptr;  // handed out by create_dialog; null: no dialog available
  int created = 0;
  scene_interface* get_current_scene() override { return nullptr; }
  void message(const char*) override {}
  bool message_box(const char*, bool) override { return false; }
  text_stream_interface* open_text_stream(const char*, bool) override { return nullptr; }
  plugin_handle_interface* find_plugin(const kv::uuid_class&) override { return nullptr; }
  dialog_interface* create_dialog() override {
    ++created;
    return next;
  }
  preference_store_interface* get_preference_store() override { return nullptr; }
  window_service_interface* get_window_service() override { return nullptr; }
  bool get_bool_switch() override { return false; }
  void set_bool_switch(bool) override {}
};

class HostFileDialog : public ::testing::Test {
 protected:
  // Each test's host hands out the fixture's scripted dialog unless the test sets next to null.
  void SetUp() override { host.next = &dialog; }
  dialog_host host;
  scripted_dialog dialog;
};

const char* tvk[] = {"tvk"};
const char* two[] = {"tvk", "target"};

}  // namespace

// Opening asks for an existing file, sets the types on the returned item, and overwrites the path
// left over from before.
TEST_F(HostFileDialog, OpenAsksForAnExistingFileOfTheTypes) {
  dialog.answer = "/data/body.tvk";
  std::string path = "left over";
  EXPECT_TRUE(filepath_dialog(&host, path, 1, tvk, true));
  EXPECT_EQ(path, "/data/body.tvk");
  ASSERT_EQ(dialog.kinds.size(), 1u);
  EXPECT_EQ(dialog.kinds[0], dialog_interface::path_file);
  EXPECT_EQ(dialog.typed_item, 7);
  EXPECT_EQ(dialog.types, std::vector<std::string>{"tvk"});
  EXPECT_EQ(dialog.references, 0);  // released once
}

// Saving asks for a new file name and appends the chosen filter's extension.
TEST_F(HostFileDialog, SaveAsksForANewNameAndAppendsTheExtension) {
  dialog.answer = "/data/body";
  std::string path;
  EXPECT_TRUE(filepath_dialog(&host, path, 1, tvk, false));
  EXPECT_EQ(path, "/data/body.tvk");
  ASSERT_EQ(dialog.kinds.size(), 1u);
  EXPECT_EQ(dialog.kinds[0], dialog_interface::path_new_file);
  EXPECT_EQ(dialog.references, 0);
}

TEST_F(HostFileDialog, ANameHoldingTheExtensionAnywhereIsKept) {
  dialog.answer = "/data/tvk_model";
  std::string path;
  EXPECT_TRUE(filepath_dialog(&host, path, 1, tvk, false));
  EXPECT_EQ(path, "/data/tvk_model");
}

// Filter 2 of the list picks "target", so that extension is appended.
TEST_F(HostFileDialog, TheChosenFilterGivesTheExtension) {
  dialog.answer = "/data/arm";
  dialog.filter = 2;
  std::string path;
  EXPECT_TRUE(filepath_dialog(&host, path, 2, two, false));
  EXPECT_EQ(path, "/data/arm.target");
  EXPECT_EQ(dialog.types, (std::vector<std::string>{"tvk", "target"}));
}

// A cancel clears the path even though the dialog holds an answer, and the dialog is still
// released.
TEST_F(HostFileDialog, CancelEmptiesThePath) {
  dialog.confirm = false;
  dialog.answer = "/data/body.tvk";
  std::string path = "/old/choice.tvk";
  EXPECT_FALSE(filepath_dialog(&host, path, 1, tvk, true));
  EXPECT_TRUE(path.empty());
  EXPECT_TRUE(dialog.asked);
  EXPECT_EQ(dialog.references, 0);
}

// A confirmed but empty answer counts as no choice and clears the path.
TEST_F(HostFileDialog, AConfirmedEmptyNameIsNoChoice) {
  dialog.answer = "";
  std::string path = "x";
  EXPECT_FALSE(filepath_dialog(&host, path, 1, tvk, false));
  EXPECT_TRUE(path.empty());
  EXPECT_EQ(dialog.references, 0);
}

// When the host gives no dialog, the call fails after asking for one dialog, and the path is
// cleared.
TEST_F(HostFileDialog, NoDialogServiceIsAFailure) {
  host.next = nullptr;
  std::string path = "x";
  EXPECT_FALSE(filepath_dialog(&host, path, 1, tvk, true));
  EXPECT_TRUE(path.empty());
  EXPECT_EQ(host.created, 1);
}
