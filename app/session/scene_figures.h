// The figures in the host scene as a user of the host sees them: every shape at the top of
// the scene (a figure's root part; a finished figure stays as plain parts), and which one
// the plug-in's window is editing, read from the scene and the window as the host shows them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/session/host_session.h"

struct scene_figure {
  kvh::scene_shape* root = nullptr;  // a shape at the top of the scene
  bool figure = false;               // it holds a skeleton and meshes (a figure, edited or finished)
  bool edited = false;               // the figure the plug-in's window is editing
  int meshes = 0, vertices = 0;
};

// The shapes at the top of the scene in scene order.
std::vector<scene_figure> scene_figures(host_session& session);

// The figure the window edits: while its "finish" button is shown, the top shape holding the
// newest body mesh; null when no figure is being edited.
kvh::scene_shape* edited_figure(host_session& session);

// "@<key>", the way the session language names one shape whatever its name.
std::string shape_reference(const kvh::scene_shape& shape);
