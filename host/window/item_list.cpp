/*
 * Converts between an item list and its text. split_items cuts at every '|' and keeps empty items,
 * and join_items puts '|' between items, so joining what was split gives back the same text.
 */
#include "host/window/item_list.h"

namespace kelvo_window {

std::vector<std::string> split_items(const std::string& text) {
  std::vector<std::string> items;
  // An empty text has no items, while "|" gives two empty ones.
  if (text.empty()) return items;
  size_t start = 0;
  for (;;) {
    const size_t bar = text.find('|', start);
    items.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) return items;
    start = bar + 1;
  }
}

std::string join_items(const std::vector<std::string>& items) {
  std::string text;
  for (size_t i = 0; i < items.size(); ++i) text += (i == 0 ? "" : "|") + items[i];
  return text;
}

}  // namespace kelvo_window
