#include "plugin/common/report.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "plugin/kelvo/host_interfaces.h"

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
// The reports held back by the open folds (one thread: the host's).
struct held_report {
  kelvo_interface* host;
  std::string format;
  std::string text;  // the first text of its format
  int more;          // how many of the same format followed
};
int open_folds = 0;
std::vector<held_report> held;

// Shows `text` now, or holds it while a fold is open; `format` says which texts repeat.
void show_or_hold(kelvo_interface* host, const char* format, const std::string& text) {
  if (open_folds == 0) {
    host->message(text.c_str());
    return;
  }
  for (held_report& h : held)
    if (h.host == host && h.format == format) {
      ++h.more;
      return;
    }
  held.push_back({host, format, text, 0});
}

}  // namespace

void report(kelvo_interface* host, const char* format, ...) {
  if (host == nullptr) return;
  va_list args;
  va_start(args, format);
  const std::string s = vformat(format, args);
  va_end(args);
  show_or_hold(host, format, s);
}

void report_text(kelvo_interface* host, const char* text) {
  if (host != nullptr && text != nullptr) show_or_hold(host, text, text);
}

report_fold::report_fold() { ++open_folds; }

report_fold::~report_fold() {
  if (--open_folds > 0) return;
  std::vector<held_report> shown;
  shown.swap(held);
  for (const held_report& h : shown) {
    if (h.more == 0)
      h.host->message(h.text.c_str());
    else
      h.host->message(format_text("%s \xE2\x80\xA6 and %i more", h.text.c_str(), h.more).c_str());
  }
}
