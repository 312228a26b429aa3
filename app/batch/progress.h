// Progress of a long batch run on standard error: a bar redrawn in place with the rate and
// the time left when standard error is a terminal, plain lines every few seconds otherwise.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace batch {

class progress_meter {
 public:
  progress_meter(std::string what, std::size_t total, bool terminal);
  void advance(std::size_t done);  // `done` of `total` are finished
  void finish();                   // the last report (and the end of the bar's line)
  double seconds() const;
  // "1:05", "2:03:07"
  static std::string clock_text(double seconds);

 private:
  void draw(bool final);

  std::string what_;
  std::size_t total_, done_ = 0;
  bool terminal_;
  std::chrono::steady_clock::time_point start_, last_draw_;
};

}  // namespace batch
