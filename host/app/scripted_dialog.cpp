#include "scripted_dialog.h"

#include "headless_host.h"

namespace kvh {

int scripted_dialog::add_path_item(const char* label, int kind) {
  items_.push_back({label != nullptr ? label : "", kind, {}});
  return static_cast<int>(items_.size());
}

void scripted_dialog::set_string(int item, const char* text) {
  if (item >= 1 && item <= static_cast<int>(items_.size()))
    items_[static_cast<std::size_t>(item - 1)].text = text != nullptr ? text : "";
}

const char* scripted_dialog::get_string(int item) {
  if (item < 1 || item > static_cast<int>(items_.size())) return "";
  return items_[static_cast<std::size_t>(item - 1)].text.c_str();
}

void scripted_dialog::set_strings(const std::vector<std::string>& strings) {
  for (std::size_t i = 0; i < strings.size() && i < items_.size(); ++i) items_[i].text = strings[i];
}

bool scripted_dialog::ask() { return host_.answer_dialog(*this); }

}  // namespace kvh
