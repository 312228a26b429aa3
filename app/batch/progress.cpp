/*
 * Reports a batch run's progress on standard error. advance() records the count done and redraws
 * at most every 0.1 s on a terminal, or every 5 s otherwise. finish() always draws the last
 * report. draw() takes the rate from the time since construction and the time left from the
 * remaining count over that rate.
 */
#include "app/batch/progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace batch {

progress_meter::progress_meter(std::string what, std::size_t total, bool terminal)
    : what_(std::move(what)), total_(total), terminal_(terminal), start_(std::chrono::steady_clock::now()),
      last_draw_(start_) {}

double progress_meter::seconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

std::string progress_meter::clock_text(double seconds) {
  // Rounded to whole seconds, with negatives clamped to zero: 3725 s gives "1:02:05" and 65 s
  // gives "1:05".
  const long s = std::lround(std::max(0.0, seconds));
  char text[32];
  if (s >= 3600)
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  else
    std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
  return text;
}

void progress_meter::advance(std::size_t done) {
  done_ = done;
  const auto now = std::chrono::steady_clock::now();
  const double since = std::chrono::duration<double>(now - last_draw_).count();
  // Once `done` reaches `total` nothing is drawn here, so the closing report comes only from
  // finish().
  if (since < (terminal_ ? 0.1 : 5.0) || done_ >= total_) return;  // the last report is finish()'s
  last_draw_ = now;
  draw(false);
}

void progress_meter::finish() { draw(true); }

void progress_meter::draw(bool final) {
  const double elapsed = seconds();
  const double rate = elapsed > 0 ? done_ / elapsed : 0;
  // Before anything is done the rate is 0, so "--:--" is shown instead of dividing by zero.
  const std::string eta = rate > 0 ? clock_text((total_ - done_) / rate) : "--:--";
  if (terminal_) {
    constexpr int width = 30;
    // For example, 7 of 20 done fills 30 * 7 / 20 = 10 cells; a total of 0 shows a full bar.
    const int filled = total_ > 0 ? static_cast<int>(width * done_ / total_) : width;
    std::string bar(filled, '#');
    bar.resize(width, '-');
    std::fprintf(stderr, "\r%s [%s] %zu/%zu  %.1f/s  ETA %s   ", what_.c_str(), bar.c_str(), done_, total_, rate,
                 eta.c_str());
    if (final) std::fprintf(stderr, "\n");
  } else if (!final || done_ > 0) {
    std::fprintf(stderr, "%s: %zu/%zu done, %.1f/s, %s left\n", what_.c_str(), done_, total_, rate,
                 final ? "0:00" : eta.c_str());
  }
  std::fflush(stderr);
}

}  // namespace batch
