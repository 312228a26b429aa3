// The filter text of the Windows dialogs and the extension rule shared by every platform.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/file_type_rules.h"

using namespace std::string_literals;

TEST(FilterText, OneExtension) {
  const char* types[] = {"tvk"};
  // Each extension becomes a description and a pattern, each ended by a zero byte, and a further
  // zero byte ends the list. The s literal keeps the embedded zeros in the compared string.
  EXPECT_EQ(make_filter_text(1, types), "tvk file\0*.tvk\0\0"s);
}

TEST(FilterText, SeveralExtensionsInOrder) {
  const char* types[] = {"tvk", "target"};
  EXPECT_EQ(make_filter_text(2, types), "tvk file\0*.tvk\0target file\0*.target\0\0"s);
}

// With no extensions only the ending zero byte remains, and a null list is accepted when the count
// is zero.
TEST(FilterText, NoExtensionIsOneZeroByte) {
  EXPECT_EQ(make_filter_text(0, nullptr), "\0"s);
}

// The filter index counts from one; 0 and any index above the count give null.
TEST(ChosenExtension, CountsFromOne) {
  const char* types[] = {"tvk", "target"};
  EXPECT_STREQ(chosen_extension(2, types, 1), "tvk");
  EXPECT_STREQ(chosen_extension(2, types, 2), "target");
  EXPECT_EQ(chosen_extension(2, types, 0), nullptr);
  EXPECT_EQ(chosen_extension(2, types, 3), nullptr);
}

TEST(ExtensionRule, AppendsWhenMissing) {
  std::string path = "/home/u/body";
  apply_extension_rule(path, "tvk");
  EXPECT_EQ(path, "/home/u/body.tvk");
}

TEST(ExtensionRule, KeepsANameThatHasIt) {
  std::string path = "/home/u/body.tvk";
  apply_extension_rule(path, "tvk");
  EXPECT_EQ(path, "/home/u/body.tvk");
}

// The rule looks for the extension text anywhere in the path, so a folder or name that contains it
// counts as already having it.
TEST(ExtensionRule, LooksForTheExtensionAnywhereInThePath) {
  std::string path = "/home/u/tvk_model";
  apply_extension_rule(path, "tvk");
  EXPECT_EQ(path, "/home/u/tvk_model");
  std::string in_folder = "/data/target/arm";
  apply_extension_rule(in_folder, "target");
  EXPECT_EQ(in_folder, "/data/target/arm");
}

TEST(ExtensionRule, IsCaseSensitive) {
  std::string path = "C:\\body.TVK";
  apply_extension_rule(path, "tvk");
  // ".TVK" does not match "tvk", so the extension is appended.
  EXPECT_EQ(path, "C:\\body.TVK.tvk");
}

// A null or empty extension leaves the path as it is.
TEST(ExtensionRule, NoExtensionLeavesThePath) {
  std::string path = "body";
  apply_extension_rule(path, nullptr);
  EXPECT_EQ(path, "body");
  apply_extension_rule(path, "");
  EXPECT_EQ(path, "body");
}
