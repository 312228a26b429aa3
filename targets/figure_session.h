// One figure session: everything one window's figure is made of (the host, the data folder
// and its flags, the shape parameters and the figure model), so that two windows in one
// process hold two independent figures. It is assembled here, the lowest floor that knows
// all its pieces; the window owns it and makes it current while the host calls in.
#pragma once

#include <array>

#include "figure/shapes_class.h"
#include "common/session_state.h"
#include "targets/parameters.h"

class figure_session final : public session_state {
 public:
  // Body parameters: 0 gender, 1 age, 2 muscle, 3 weight, 4 height.
  std::array<float, PARAMETER_COUNT> parameters = parameter_defaults;
  // Share of the ethnic mix that no named ethnic holds.
  float neutral_weight = 1.0f;
  // The fourteen extended parameters, indexed as extend_parameter_table.
  std::array<float, EXTEND_PARAMETER_COUNT> extend_parameters = extend_parameter_defaults;
  // The figure model: base mesh, joints, meshes and the scene parts of the figure.
  shapes_class base{*this};

  figure_session() = default;
  ~figure_session() = default;
};

// The figure session current on this thread (current_state, as the whole session).
figure_session& current_session();

// Makes a session current on this thread for the scope's lifetime and restores the one it
// replaced after: every host call into a window opens one.
class session_scope {
 public:
  explicit session_scope(figure_session& s) : previous_(exchange_current_state(&s)) {}
  ~session_scope() { exchange_current_state(previous_); }
  session_scope(const session_scope&) = delete;
  session_scope& operator=(const session_scope&) = delete;

 private:
  session_state* previous_;
};
