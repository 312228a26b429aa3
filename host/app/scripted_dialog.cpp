/*
 * Holds a dialog's items under 1-based numbers for the plug-in, and hands the dialog to the host
 * to be answered. Setters ignore out-of-range item numbers, and getters return defaults for them.
 */
#include "scripted_dialog.h"

#include <filesystem>

#include "headless_host.h"

namespace kvh {

int scripted_dialog::add_path_item(const char* label, int kind) {
  items_.push_back({label != nullptr ? label : "", kind, {}});
  // The new item's number is the count after adding, so the first item is 1.
  return static_cast<int>(items_.size());
}

void scripted_dialog::set_string(int item, const char* text) {
  if (item >= 1 && item <= static_cast<int>(items_.size()))
    items_[static_cast<std::size_t>(item - 1)].text = text != nullptr ? text : "";
}

const char* scripted_dialog::get_string(int item) {
  if (item < 1 || item > static_cast<int>(items_.size())) return "";
  // The returned pointer stays valid only until the item's text changes, for example through a
  // scripted answer.
  return items_[static_cast<std::size_t>(item - 1)].text.c_str();
}

void scripted_dialog::set_strings(const std::vector<std::string>& strings) {
  for (std::size_t i = 0; i < strings.size() && i < items_.size(); ++i) items_[i].text = strings[i];
}

void scripted_dialog::set_file_types(int item, int count, const char* const* types) {
  if (item < 1 || item > static_cast<int>(items_.size())) return;
  std::vector<std::string>& list = items_[static_cast<std::size_t>(item - 1)].file_types;
  list.clear();
  // A null type entry is kept as an empty string, so positions still match the 1-based type
  // numbers.
  for (int i = 0; i < count && types != nullptr; ++i) list.emplace_back(types[i] != nullptr ? types[i] : "");
}

int scripted_dialog::get_file_type(int item) {
  if (item < 1 || item > static_cast<int>(items_.size())) return 1;
  const scripted_dialog::item& it = items_[static_cast<std::size_t>(item - 1)];
  std::string extension = std::filesystem::path(it.text).extension().string();
  for (std::size_t i = 0; i < it.file_types.size(); ++i)
    if (!extension.empty() && extension.substr(1) == it.file_types[i]) return static_cast<int>(i) + 1;
  return 1;
}

// Returns true only when the host took a confirming dialog answer for this dialog.
bool scripted_dialog::ask() { return host_.answer_dialog(*this); }

}  // namespace kvh
