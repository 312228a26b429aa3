// Every tab of the plug-in's slider panel with its popup items and the titles of their slider
// rows, read through the window as a user would find them (choose the tab, choose the item,
// read the rows), for the page's slider search. The panel is put back as it was.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "app/serve/window_state.h"
#include "host/session/host_session.h"

// {"type":"catalogue","tabs":[{"title","control","index","popup","items":[{"title","index",
// "rows":[{"title","index"}]}]}]}: `control` and `popup` are the tab control's and the popup's
// numbers in `numbers`. Empty `error` on success.
nlohmann::json slider_index(host_session& session, window_state& numbers, std::string& error);
