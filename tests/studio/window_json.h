// Reading the studio's window messages in the tests: a control's number by its layout id.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

// The number of the control with layout id `id` in a full window state ({"windows":[...]});
// 0 when there is none.
inline int control_number(const nlohmann::json& window, const std::string& id) {
  int found = 0;
  std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& w) {
    for (const nlohmann::json& c : w["controls"])
      if (c.value("id", "") == id) found = c["n"];
    for (const nlohmann::json& child : w["children"]) walk(child);
  };
  for (const nlohmann::json& w : window["windows"]) walk(w);
  return found;
}
