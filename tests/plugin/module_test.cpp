// The module as the host sees it: its export table, the exports' answers, and the window
// it creates.
#include <array>
#include <cstdio>
#include <cstring>
#include <set>

#include "plugin/identity.h"
#include "kelvo/sdk_ids.h"
#include "kelvo/window_interface.h"
#include "tests/support/session_fixture.h"

TEST(ModuleExports, ExactlyTheSixFunctions) {
  // Lists the dynamic symbols defined in the built bundle by running nm, so it needs nm on the
  // path and an ELF shared object.
  const std::string command = std::string("nm -D --defined-only ") + TAVRIK_BUNDLE_DIR + "/tavrik.so";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::set<std::string> names;
  char line[512];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    char type = 0;
    char name[400] = {0};
    // %*s skips the address column; only text, data, bss and weak symbols count as exports, and
    // the width 399 keeps a name inside the 400-byte buffer.
    if (std::sscanf(line, "%*s %c %399s", &type, name) == 2 && (type == 'T' || type == 'D' || type == 'B' || type == 'W'))
      names.insert(name);
  }
  // A nonzero exit status from nm fails the test even if some names were already read.
  ASSERT_EQ(pclose(pipe), 0);
  // The names the host's loader looks for, and nothing else (the Windows builds check their
  // export tables against the same table).
  std::set<std::string> looked_for;
  for (const module_export_name& n : module_export_names) looked_for.insert(n.plain);
  // Pinning the table's contents as well as comparing it with nm means a name dropped from both
  // the table and the binary still fails.
  EXPECT_EQ(looked_for, (std::set<std::string>{"create_interface", "get_info", "get_name", "get_uuid", "has_interface",
                                               "is_resident"}));
  EXPECT_EQ(names, looked_for);
}

TEST(ModuleExports, AnswersOfTheExports) {
  auto s = make_session(fresh_test_folder("prefs"));
  module_loader& m = s->module();
  kelvo_interface* host = &s->host();
  // Only window_iid is accepted; the plug-in's own uuid and the other identifiers below are
  // refused.
  EXPECT_TRUE(m.has_interface(window_iid, host));
  for (const kv::uuid_class& other : {tavrik_uuid, elements_preference_uuid, extend_joint_window_uuid, kv::uuid_class{}})
    EXPECT_FALSE(m.has_interface(other, host));
  EXPECT_EQ(m.get_uuid(1, 2, 3), tavrik_uuid);
  EXPECT_TRUE(m.is_resident(0, 0, 0));
  // The first two slots hold sentinels so the test shows get_info writes only the last four, whose
  // fixed values it pins.
  int32_t record[6] = {-7, -8, 0, 0, 0, 0};
  m.get_info(record, host, nullptr);
  EXPECT_EQ(record[0], -7);  // host fields are left alone
  EXPECT_EQ(record[1], -8);
  EXPECT_EQ(record[2], 10);
  EXPECT_EQ(record[3], 5);
  EXPECT_EQ(record[4], 1);
  EXPECT_EQ(record[5], 22);
}

TEST(ModuleExports, MacFormOfTheWindowInterfaceIsComparedOverAll28Bytes) {
  // The macOS build's has_interface compares this form; its first 16 bytes are the
  // identifier as it lies in memory.
  EXPECT_TRUE(is_window_interface(window_iid_mac));
  EXPECT_EQ(std::memcmp(window_iid_mac.bytes, window_iid.w, 16), 0);
  // Flipping one bit in each of the 28 bytes in turn shows every byte takes part in the
  // comparison, including the 12 after the identifier.
  for (int i = 0; i < 28; ++i) {
    kv::mac_uuid_class other = window_iid_mac;
    other.bytes[i] ^= 0x10;
    EXPECT_FALSE(is_window_interface(other)) << "byte " << i;
  }
  for (const kv::uuid_class& other : {tavrik_uuid, elements_preference_uuid, extend_joint_window_uuid, kv::uuid_class{}})
    EXPECT_FALSE(is_window_interface(kv::mac_form(other)));
}

TEST(ModuleExports, ProductNameInBothLanguages) {
  for (const char* language : {"en", "ja"}) {
    auto s = make_session(fresh_test_folder(language), language);
    EXPECT_EQ(s->product_name(), "Tavrik_a5") << language;
  }
}

TEST(ModuleExports, CreateInterfaceGivesOneReferenceWhateverTheLeadingArguments) {
  auto s = make_session(fresh_test_folder("prefs"));
  // For leading arguments 0, 1 and -5 (second argument three times that), each call returns 1 and
  // one reference, and a single Release brings the count to zero, so the caller owns the only
  // reference.
  for (int lead : {0, 1, -5}) {
    unknown_interface* created = nullptr;
    EXPECT_EQ(s->module().create_interface(lead, lead * 3, &created, &s->host(), nullptr), 1);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->reference_count(), 1);
    auto* w = static_cast<window_interface*>(created);
    EXPECT_EQ(w->get_kelvo_version(), 430286);
    EXPECT_EQ(w->uuid(), tavrik_uuid);
    EXPECT_TRUE(w->is_resizable());
    EXPECT_EQ(created->Release(), 0);
  }
}
