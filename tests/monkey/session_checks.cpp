/*
 * Collects every broken invariant as one line of text in a string stream and returns that text, so
 * an empty result means the step passed. check_session reads the headless host's scene first when
 * there is one, then the window's busy flag and six named measurements. Through check_controls it
 * then visits every control of the window and, recursively, of its child windows. Leftover
 * scripted answers and host errors are checked last, and only when options.answers is set.
 */
#include "tests/monkey/session_checks.h"

#include <cmath>
#include <sstream>

#include "host/session/host_session.h"
#include "host/scene/shape.h"
#include "plugin/tavrik_window.h"

namespace {

bool finite(const vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void check_controls(window_driver& d, window_interface& w, std::ostringstream& out) {
  for (kv::control_handle c : d.controls(w)) {
    const kv::control_record& r = d.state(c);
    // A control with no id name is reported by its id number instead.
    const std::string name = r.id_name.empty() ? "control " + std::to_string(r.id_number) : "'" + r.id_name + "'";
    if (!std::isfinite(r.value)) out << name << " holds a value that is not finite\n";
    switch (r.kind) {
      case control_kind::slider:
        // The 1e-4 margin lets a slider sit just past a bound through rounding; the negated
        // comparison also reports a bound that is NaN.
        if (!(r.minimum <= r.maximum) || r.value < r.minimum - 1e-4 || r.value > r.maximum + 1e-4)
          out << name << " slider at " << r.value << " outside [" << r.minimum << ", " << r.maximum << "]\n";
        break;
      case control_kind::checkbox:
        if (r.value != 0 && r.value != 1) out << name << " checkbox at " << r.value << "\n";
        break;
      case control_kind::popup_menu:
        // With three items the accepted values are -1, 0, 1 and 2; 1.5 or 3 is reported.
        if (r.value < -1 || r.value >= static_cast<double>(r.items.size()) || r.value != std::floor(r.value))
          out << name << " popup at item " << r.value << " of " << r.items.size() << "\n";
        break;
      case control_kind::tab:
        // A tab with no items passes at any whole value of 0 or more.
        if (r.value < 0 || (r.value >= static_cast<double>(r.items.size()) && !r.items.empty()) ||
            r.value != std::floor(r.value))
          out << name << " tab at " << r.value << " of " << r.items.size() << "\n";
        break;
      default:
        break;
    }
  }
  for (window_interface* child : d.child_windows(w)) check_controls(d, *child, out);
}

}  // namespace

std::string check_session(host_session& session, tavrik_window& window, session_check_options options) {
  std::ostringstream out;
  kvh::headless_host& host = session.host();
  if (kvh::host_scene* scene = host.scene()) {
    if (!scene->changes().balanced()) out << "a change bracket is open or ended twice\n";
    if (!scene->creations().balanced()) out << "a creation bracket is open or ended twice\n";
    for (kvh::scene_shape* s : scene->shapes()) {
      for (kvh::mesh_vertex& v : s->vertices())
        if (!finite(v.position())) {
          out << "a vertex of '" << s->name() << "' is not finite\n";
          break;
        }
      // A bad start or end is reported under the centre message too.
      if (!finite(s->centre()) || !finite(s->start()) || !finite(s->end()))
        out << "the centre of '" << s->name() << "' is not finite\n";
    }
  }
  if (window.busy) out << "the window is left busy\n";
  window_driver& d = session.driver();
  for (const char* id : {"high", "head-f", "leg-h", "bust", "waist", "hip"})
    if (!std::isfinite(d.state(id).value)) out << "the measurement '" << id << "' is not finite\n";
  check_controls(d, *session.window(), out);
  if (options.answers) {
    if (host.pending_answers() != 0) out << host.pending_answers() << " scripted answers were never asked for\n";
    for (const std::string& e : host.errors()) out << "host: " << e << "\n";
  }
  return out.str();
}
