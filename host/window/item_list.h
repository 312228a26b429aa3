// The host's item-list text: items separated by '|'.
#pragma once

#include <string>
#include <vector>

namespace kelvo_window {

// "a|b||c" -> {"a", "b", "", "c"}; "" -> no items.
std::vector<std::string> split_items(const std::string& text);
std::string join_items(const std::vector<std::string>& items);

}  // namespace kelvo_window
