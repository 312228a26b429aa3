// The motion options of the batch modes (`animate`, `generate`): the motion file and how it
// is read, the same options in both, turned into the session's `motion` words so that one
// reader checks them.
#pragma once

#include <string>
#include <vector>

#include "app/session/figure_motion.h"

namespace CLI {
class App;
}

namespace batch {

struct motion_options {
  std::string file, up = "y", map, frames;
  double unit = 0.01, fps = 0;
  bool in_place = false;

  // Adds --motion (required or not), --unit, --up, --map, --in-place, --frames and --fps.
  void add_to(CLI::App& app, bool required);
  // True when an option other than --motion was given (they mean nothing without a motion).
  bool reading_options_given(const CLI::App& app) const;
  // The options as the session's motion words (paths made absolute), read by its reader into
  // `out`. Empty on success, else what is wrong with them (a file that is not there included).
  std::string request(motion_request& out) const;
};

}  // namespace batch
