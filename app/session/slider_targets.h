// Morph targets of the figure taken through the window as a user would: each chosen slider is
// typed to the ends of its span, the meshes are read from the scene, and the slider is typed
// back, so the plug-in's own weights make every target.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/export/scene_export.h"
#include "host/session/host_session.h"

// One slider of the panel: the five macro rows, then the rows of every tab and popup item.
struct panel_slider {
  std::string name;     // "gender", or tab/item/title: "Ethnic/europe/eurasian", "Base/Tool/Breast"
  int tab = -1;         // -1 for the macro rows
  int item = -1;        // the popup item that shows the row
  std::size_t row = 0;  // the row's place among all rows (panel_rows.h)
  float minimum = 0, maximum = 1, value = 0;  // span and value as the row shows them
};

// Which sliders become targets: "" the usual choice (the macro rows, every Ethnic and Tool
// row, and every other row not at its default), "all", or a comma-separated list of names and
// name prefixes ("macro", "Base/nose", "Head", "Ethnic/europe/eurasian").
struct slider_choice {
  std::string words;
  // Empty when the words are understood, else what was expected.
  std::string check() const;
};

// Takes the chosen sliders' targets. Progress (every tenth of a long run) goes to `progress`.
// Leaves the window on the tab and item it showed, symmetry as it was, and every slider at
// its value. Empty on success, else what failed.
std::string take_slider_targets(host_session& session, const slider_choice& choice,
                                std::vector<kvh::morph_target>& targets,
                                const std::function<void(const std::string&)>& progress);
