/*
 * Walks the slider panel through the window driver. It chooses each tab and each of that tab's
 * popup items in turn, collects the titles of the category rows then shown, and restores the
 * chosen tab and item at the end.
 */
#include "app/serve/slider_index.h"

#include "app/session/panel_rows.h"

using json = nlohmann::json;

namespace {

// The titles of the category rows shown now (the macro rows are always in view).
json shown_rows(host_session& session) {
  window_driver& d = session.driver();
  json rows = json::array();
  const std::vector<row_parts> all = all_rows(session);
  // Rows before index 5 are skipped. "index" is the row's place among the rows listed, not its
  // place in all_rows.
  for (std::size_t i = 5; i < all.size(); ++i) {
    if (all[i].title == nullptr || !d.state(all[i].slider).shown) continue;
    rows.push_back({{"title", d.state(all[i].title).title}, {"index", static_cast<int>(rows.size())}});
  }
  return rows;
}

}  // namespace

json slider_index(host_session& session, window_state& numbers, std::string& error) {
  window_driver& d = session.driver();
  const std::vector<kv::control_handle> tabs = created(d, *session.window(), control_kind::tab);
  const kv::control_handle popup = d.find("pop");
  // Needs a first tab control that is shown and active and a control named "pop"; otherwise the
  // error explains this and null is returned.
  if (tabs.empty() || popup == nullptr || !d.state(tabs[0]).shown || !d.state(tabs[0]).active) {
    error = "the slider panel is not open: build a figure with New first";
    return nullptr;
  }
  const int tab_before = static_cast<int>(d.state(tabs[0]).value);
  const int item_before = static_cast<int>(d.state(popup).value);
  json out = json::array();
  // Only the first tab control is walked. The popup's items are read again after each tab is
  // chosen, so each tab lists the items it then shows.
  const std::vector<std::string> titles = d.state(tabs[0]).items;
  for (int t = 0; t < static_cast<int>(titles.size()) && error.empty(); ++t) {
    if (const action_result r = d.choose_tab(tabs[0], t); !r.ok()) {
      error = r.error;
      break;
    }
    json items = json::array();
    const std::vector<std::string> item_titles = d.state(popup).items;
    for (int i = 0; i < static_cast<int>(item_titles.size()); ++i) {
      // A failed choice stops the item loop, and the non-empty error then ends the tab loop too.
      if (const action_result r = d.choose_popup(popup, i); !r.ok()) {
        error = r.error;
        break;
      }
      items.push_back({{"title", item_titles[i]}, {"index", i}, {"rows", shown_rows(session)}});
    }
    out.push_back({{"title", titles[t]},
                   {"control", numbers.number_of(&d.state(tabs[0]), false)},
                   {"index", t},
                   {"popup", numbers.number_of(&d.state(popup), false)},
                   {"items", std::move(items)}});
  }
  // The panel as the user left it: the tab, then the item (none chosen stays none).
  d.choose_tab(tabs[0], tab_before);
  // A negative item_before means no item was chosen, and then no item is chosen. The panel is
  // restored on error too, before null is returned.
  if (item_before >= 0) d.choose_popup(popup, item_before);
  if (!error.empty()) return nullptr;
  return {{"type", "catalogue"}, {"tabs", std::move(out)}};
}
