// Window service: strings, keys, windows, layouts and trackers. Control operations are in
// control_operations.cpp.
#include "host/window/headless_window_service.h"

#include <algorithm>
#include <iostream>
#include <stdexcept>

#include "host/streams/text_stream.h"
#include "host/window/layout_loader.h"
#include "host/window/xml_text.h"
#include "kelvo/unknown_interface.h"

namespace {

// Clamps each coordinate at 0, so a frame never gets a negative width or height; (-5, 50) becomes
// (0, 50).
kv::point_class not_negative(const kv::point_class& p) { return kv::point_class(std::max(0, p.x), std::max(0, p.y)); }

// Accepts only ASCII letters, digits, '_' and '-', and refuses the empty name, so the id cannot
// put a separator or '.' into the layout path built from it.
bool is_resource_name(const std::string& id) {
  return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

}  // namespace

headless_window_service::headless_window_service(std::string resource_folder, std::string language,
                                                 window_service_options options_)
    : folder(std::move(resource_folder)), lang(std::move(language)), options(options_) {
  // Without its texts the window service cannot start: the host says so and stops.
  const std::string strings = folder + "/" + lang + "/strings.xml";
  std::string text;
  // An unreadable file throws with its path; a parse error throws with the message located at that
  // path.
  if (!kvh::read_file(strings, text)) throw std::runtime_error("cannot read " + strings);
  kvh::parsed<kelvo_window::string_table> read = kelvo_window::string_table::parse(std::move(text));
  if (!read.result.ok()) throw std::runtime_error(read.result.located(strings));
  table = std::move(read.value);
  error_output = [](const std::string& message) { std::cerr << "kelvo host: " << message << "\n"; };
}

headless_window_service::~headless_window_service() = default;

void headless_window_service::report(const std::string& message) {
  // The message is kept for last_error even when no output function is set.
  error_text = message;
  if (error_output) error_output(message);
}

// Strings and keys.

const char* headless_window_service::gettext(const char* id) { return table.lookup(id); }

bool headless_window_service::is_key_down(int key) {
  // find rather than operator[], so asking about a key never inserts it; a key never set reads as
  // up.
  auto found = keys.find(key);
  return found != keys.end() && found->second;
}

void headless_window_service::set_key_down(int key, bool down) { keys[key] = down; }

// Window records.

kv::window_record* headless_window_service::find_window(const window_interface& w) const {
  // Keyed by the address of the plug-in's window object; null when that object was never
  // registered or has been destroyed.
  auto found = window_records.find(&w);
  return found == window_records.end() ? nullptr : found->second.get();
}

kv::window_record& headless_window_service::window(const window_interface& w) const {
  kv::window_record* rec = find_window(w);
  if (rec == nullptr)
    throw std::invalid_argument("window service: unknown window (neither registered nor created as a child)");
  return *rec;
}

std::vector<kv::window_record*> headless_window_service::top_windows() const {
  std::vector<kv::window_record*> tops;
  for (kv::window_record* w : order)
    if (w->parent == nullptr) tops.push_back(w);
  return tops;
}

// The map owns the new record; order and the parent's children hold raw pointers to it. Callers
// check find_window first, because the map entry of a window already known would be replaced.
kv::window_record* headless_window_service::add_window(window_interface& w, kv::window_record* parent, int id) {
  auto rec = std::make_unique<kv::window_record>();
  rec->window = &w;
  rec->parent = parent;
  rec->id = id;
  kv::window_record* raw = rec.get();
  window_records[&w] = std::move(rec);
  order.push_back(raw);
  if (parent != nullptr) parent->children.push_back(raw);
  return raw;
}

kv::window_handle headless_window_service::register_top_window(window_interface& w) {
  // Registering again returns the existing record untouched: its frame and shown state are not
  // reset.
  if (kv::window_record* known = find_window(w)) return known;
  kv::window_record* rec = add_window(w, nullptr, 0);
  // The frame runs from the start position to the start position plus the client size: with the
  // defaults, (40, 40)-(240, 140).
  rec->frame = kv::rectangle_class(options.start_position,
                                   kv::point_class(options.start_position.x + options.start_client_size.x,
                                                   options.start_position.y + options.start_client_size.y));
  rec->shown = false;
  return rec;
}

kv::window_handle headless_window_service::create_child_window(window_interface& parent, window_interface& child,
                                                               int id) {
  kv::window_record& p = window(parent);
  // The parent must already be known (window throws otherwise) and the child must not be, so one
  // object never has two records.
  if (find_window(child) != nullptr) throw std::invalid_argument("window service: the child window exists already");
  kv::window_record* rec = add_window(child, &p, id);
  rec->shown = true;
  return rec;
}

void headless_window_service::remove_window(kv::window_record* rec) {
  while (!rec->children.empty()) remove_window(rec->children.back());
  // Drops the owned control records from the control map, so their handles no longer resolve.
  for (kv::control_record* c : rec->controls) control_records.erase(c);
  // Trackers outlive their window: they stay in the list with no owner and still get events.
  for (auto& t : trackers)
    if (t->owner == rec) t->owner = nullptr;
  if (rec->parent != nullptr) {
    auto& siblings = rec->parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), rec), siblings.end());
  }
  order.erase(std::remove(order.begin(), order.end(), rec), order.end());
  // Erasing the map entry frees the record, so this must come last; rec dangles afterwards.
  window_records.erase(rec->window);
}

void headless_window_service::destroy_window(window_interface& w) {
  if (kv::window_record* rec = find_window(w)) remove_window(rec);
}

void headless_window_service::default_handling(window_interface& w, int event) { ++window(w).default_events[event]; }

// Layout.

bool headless_window_service::load_kvul(window_interface& w, const char* id, layout_sink_interface& sink) {
  kv::window_record& rec = window(w);
  // A null id becomes the empty name, which the check below refuses.
  const std::string name = id == nullptr ? "" : id;
  if (!is_resource_name(name)) {
    report("layout id '" + name + "' is not a resource name (letters, digits, '_' and '-')");
    return false;
  }
  const std::string path = folder + "/" + lang + "/" + name + ".xml";
  std::string text;
  if (!kvh::read_file(path, text)) {
    report("layout '" + name + "': cannot read " + path);
    return false;
  }
  const kvh::parsed<kelvo_window::layout_document> read = kelvo_window::parse_layout(text);
  if (!read.result.ok()) {
    report("layout '" + name + "': " + read.result.located(path));
    return false;
  }
  const kelvo_window::layout_document& doc = read.value;
  // Controls are added only after the document parsed, and the sink hears of them only after
  // has_layout and the bounds are set; every failure above returns before anything is added.
  std::vector<kv::control_record*> built;
  for (const kelvo_window::layout_item& item : doc.items) {
    if (item.spacer) continue;
    auto c = std::make_unique<kv::control_record>();
    c->kind = item.kind;
    c->id_name = item.id;
    c->from_layout = true;
    c->rect = item.rect;
    // Items without 'size' are marked to resize in both directions; sized ones keep the rect the
    // layout gave them.
    c->auto_width = c->auto_height = !item.sized;
    c->title = item.label;
    c->tooltip = item.tooltip;
    c->unit = item.unit;
    c->push = item.push;
    c->integer = item.integer;
    c->editable = item.editable;
    c->columns = item.columns;
    // Real number fields show two fraction digits, integer fields none.
    c->fraction = item.integer ? 0 : 2;
    if (item.kind == control_kind::popup_menu) c->value = -1;
    built.push_back(add_control(rec, std::move(c)));
  }
  rec.has_layout = true;
  rec.layout_bounds = doc.bounds;
  for (kv::control_record* c : built) sink.control_loaded(c->kind, c);
  return true;
}

kv::rectangle_class headless_window_service::get_layout_bounds(window_interface& w) {
  kv::window_record& rec = window(w);
  return rec.has_layout ? rec.layout_bounds : kv::rectangle_class();
}

void headless_window_service::set_trigger(window_interface& w, int trigger) { window(w).trigger = trigger; }

// Window geometry.

kv::point_class headless_window_service::get_client_size(window_interface& w) {
  const kv::rectangle_class& f = window(w).frame;
  return kv::point_class(f.width(), f.height());
}

void headless_window_service::set_client_size(window_interface& w, const kv::point_class& size) {
  kv::rectangle_class& f = window(w).frame;
  // The top-left corner stays and only the bottom-right moves: frame (40, 40)-(240, 140) with size
  // (300, -10) becomes (40, 40)-(340, 40).
  const kv::point_class s = not_negative(size);
  f.bottom_right = kv::point_class(f.top_left.x + s.x, f.top_left.y + s.y);
}

void headless_window_service::set_minimum_size(window_interface& w, const kv::point_class& size) {
  window(w).minimum_size = size;
}

void headless_window_service::set_maximum_size(window_interface& w, const kv::point_class& size) {
  window(w).maximum_size = size;
}

kv::rectangle_class headless_window_service::get_frame_rectangle(window_interface& w) { return window(w).frame; }

void headless_window_service::set_frame_rectangle(window_interface& w, const kv::rectangle_class& r) {
  // An r whose bottom-right lies above or left of its top-left collapses to its top-left.
  const kv::point_class s = not_negative(kv::point_class(r.width(), r.height()));
  window(w).frame = kv::rectangle_class(r.top_left, kv::point_class(r.top_left.x + s.x, r.top_left.y + s.y));
}

bool headless_window_service::is_shown(window_interface& w) { return window(w).shown; }
void headless_window_service::show(window_interface& w) { window(w).shown = true; }
void headless_window_service::hide(window_interface& w) { window(w).shown = false; }
void headless_window_service::set_title(window_interface& w, const char* title) {
  window(w).title = title == nullptr ? "" : title;
}
void headless_window_service::invalidate(window_interface& w) { ++window(w).invalidations; }

// Trackers.

kv::tracker_handle headless_window_service::create_mouse_tracker(window_interface& w, const kv::point_class& p) {
  // The service owns the tracker; the handle returned is the record's address, which
  // set_tracker_handler looks up in the list.
  auto t = std::make_unique<kv::tracker_record>();
  t->owner = &window(w);
  t->start = p;
  trackers.push_back(std::move(t));
  return trackers.back().get();
}

void headless_window_service::set_tracker_handler(kv::tracker_handle t, tracker_sink_interface* sink) {
  auto found = std::find_if(trackers.begin(), trackers.end(), [t](const auto& rec) { return rec.get() == t; });
  if (found == trackers.end()) throw std::invalid_argument("window service: unknown or finished mouse tracker");
  kv::tracker_record& rec = **found;
  // The new object takes its reference before the previous one is released, so setting the same
  // sink again never drops its last reference in between; a null sink clears both sink and object.
  unknown_interface* previous = rec.object;
  rec.sink = sink;
  rec.object = sink == nullptr ? nullptr : &sink->tracker_object();
  if (rec.object != nullptr) rec.object->AddRef();
  if (previous != nullptr) previous->Release();
}

void headless_window_service::move_trackers(const kv::point_class& p) {
  // Sinks are gathered first, so a tracker created during a callback cannot disturb this loop;
  // such a tracker gets no event until the next call.
  std::vector<tracker_sink_interface*> sinks;
  for (auto& t : trackers)
    if (t->sink != nullptr) sinks.push_back(t->sink);
  for (tracker_sink_interface* s : sinks) s->tracker_move(p);
}

void headless_window_service::idle_trackers() {
  std::vector<tracker_sink_interface*> sinks;
  for (auto& t : trackers)
    if (t->sink != nullptr) sinks.push_back(t->sink);
  for (tracker_sink_interface* s : sinks) s->tracker_idle();
}

void headless_window_service::release_trackers() {
  std::vector<std::unique_ptr<kv::tracker_record>> ending;
  // The list is emptied before any callback, so has_trackers is false while the release events
  // run, and a tracker created in one of them stays in the new list. The old records are freed
  // when ending goes out of scope.
  ending.swap(trackers);
  for (auto& t : ending) {
    if (t->sink != nullptr) t->sink->tracker_release();
    // Drops the reference set_tracker_handler took, after the sink's release event.
    if (t->object != nullptr) t->object->Release();
  }
}
