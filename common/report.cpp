#include "common/report.h"

#include <cstdarg>
#include <cstdio>
#include <map>
#include <tuple>
#include <vector>

#include "kelvo/host_interfaces.h"

namespace {
std::string vformat(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n <= 0) return std::string();
  std::vector<char> buffer(static_cast<size_t>(n) + 1);
  std::vsnprintf(buffer.data(), buffer.size(), format, args);
  return std::string(buffer.data(), static_cast<size_t>(n));
}
}  // namespace

std::string format_text(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string s = vformat(format, args);
  va_end(args);
  return s;
}

namespace {
// The reports held back by the open folds, per thread: a thread runs one host's calls at a
// time, and figures on other threads fold their own reports.
struct held_report {
  kelvo_interface* host;
  std::string text;  // the first text of its kind
  bool counted;      // folded by its format (report_counted), else by its text
  int more;          // how many of the same kind followed
};
thread_local int open_folds = 0;
thread_local std::vector<held_report> held;
// Where each kind of report is held: by host, then the format of a counted report or the
// text of any other.
thread_local std::map<std::tuple<kelvo_interface*, bool, std::string>, size_t> held_places;

// Shows `text` now, or holds it while a fold is open.
void show_or_hold(kelvo_interface* host, bool counted, const char* format, std::string text) {
  if (open_folds == 0) {
    host->message(text.c_str());
    return;
  }
  const auto place = held_places.emplace(std::make_tuple(host, counted, counted ? std::string(format) : text), held.size());
  if (!place.second) {
    ++held[place.first->second].more;
    return;
  }
  held.push_back({host, std::move(text), counted, 0});
}

void report_formatted(kelvo_interface* host, bool counted, const char* format, va_list args) {
  if (host == nullptr) return;
  show_or_hold(host, counted, format, vformat(format, args));
}

}  // namespace

void report(kelvo_interface* host, const char* format, ...) {
  va_list args;
  va_start(args, format);
  report_formatted(host, false, format, args);
  va_end(args);
}

void report_counted(kelvo_interface* host, const char* format, ...) {
  va_list args;
  va_start(args, format);
  report_formatted(host, true, format, args);
  va_end(args);
}

void report_text(kelvo_interface* host, const char* text) {
  if (host != nullptr && text != nullptr) show_or_hold(host, false, text, text);
}

report_fold::report_fold() { ++open_folds; }

report_fold::~report_fold() {
  if (--open_folds > 0) return;
  std::vector<held_report> shown;
  shown.swap(held);
  held_places.clear();
  for (const held_report& h : shown) {
    if (h.counted && h.more > 0)
      h.host->message(format_text("%s \xE2\x80\xA6 and %i more", h.text.c_str(), h.more).c_str());
    else
      h.host->message(h.text.c_str());
  }
}
