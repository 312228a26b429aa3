// The studio's scene list: the shapes at the top of the host scene (each figure's root part,
// finished figures as plain parts) with the one the window edits marked, and the list's
// actions (select, hide or show, delete), done through the host scene as its user does them.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "app/serve/page_request.h"
#include "host/session/host_session.h"

// {"type":"scene","figures":[{"key","name","figure","edited","hidden","selected","meshes","vertices"}],
//  "edited":<key or 0>}
nlohmann::json scene_message(host_session& session);

// Applies a select, hide or remove request. A deletion runs `run_line` with the session
// language's "delete @<key>" (the window hears of it first, as from the host). Empty on
// success, else why nothing changed.
std::string scene_action(host_session& session, const page_request& request,
                         const std::function<std::string(const std::string& line)>& run_line);
