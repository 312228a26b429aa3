// The figures in the host scene as a user of the host sees them, and which one the plug-in's
// window is editing, read from the scene and the window as the host shows them. A figure is
// its root part, a plain part holding the skeleton's joints (a finished figure stays so). A
// new figure is built inside the shape that is active, so figures may lie inside older ones:
// each shape belongs to the nearest figure around it.
#pragma once

#include <string>
#include <vector>

#include "host/session/host_session.h"

struct scene_figure {
  kvh::scene_shape* root = nullptr;  // a figure's root part, or another shape at the top of the scene
  bool figure = false;               // it is a figure (edited or finished)
  bool edited = false;               // the figure the plug-in's window is editing
  int meshes = 0, vertices = 0;      // its own, not those of figures inside it
};

// Every figure and every other shape at the top of the scene, in scene order.
std::vector<scene_figure> scene_figures(host_session& session);

// The entry of scene_figures() a shape belongs to: the nearest figure root around it (itself
// included), else the shape at the top of the scene it lies in; null for the scene's root.
kvh::scene_shape* owning_entry(kvh::scene_shape& shape);

// Whether `shape` is a figure's root part.
bool is_figure_root(const kvh::scene_shape& shape);

// The figure the window edits: while its "finish" button is shown, the figure holding the
// newest body mesh; null when no figure is being edited.
kvh::scene_shape* edited_figure(host_session& session);

// "@<key>", the way the session language names one shape whatever its name.
std::string shape_reference(const kvh::scene_shape& shape);
