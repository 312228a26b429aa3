// The layout document grammar (UTF-8 XML; attribute values may use either quote):
//
//   <palette [vartical='true'|'false'] [margins='L T R B']>  item* </palette>
//   item    := <hbox [margins='L T R B']> item* </hbox>       children side by side, top-aligned
//            | <vbox [margins='L T R B']> item* </vbox>       children stacked, left-aligned
//            | <control .../>
//
//   vartical   the palette stacks its items vertically when 'true' (the attribute keeps the
//              spelling of the documents it comes from); otherwise side by side
//   margins    four whole pixel counts, left top right bottom, around the box's content;
//              0 when absent
//
//   A control whose id begins with "dummy" is a spacer: it takes `size` and nothing else,
//   occupies that room and is not a control. Any other control takes:
//     id         its name, returned by get_control_idname (required, not empty)
//     kind       push_button | checkbox | number | popup_menu | static_text | slider | tab |
//                and the other control kinds by their names (required)
//     label      its text: button or checkbox caption, static text, number field label
//     tooltip    the help text shown when the pointer rests on it
//     size       'W H' in pixels; when absent the host's default size (control_sizing.h)
//     number     number fields: 'integer' or 'real' (default 'real')
//     unit       number fields: the unit shown after the value
//     columns    number fields: width in digits (default 5)
//     editable   number fields: 'false' makes the field read-only (default 'true')
//     push       checkboxes: 'true' draws the box as a push button that stays pressed
//
// Boxes take no room between their children: spacers give the gaps. Any other element or
// attribute is an error, so a misspelt name is reported instead of silently ignored.
#include "host/window/layout_loader.h"

#include <algorithm>
#include <iterator>
#include <cstring>
#include <sstream>

#include <rapidxml/rapidxml.hpp>

#include "host/window/control_sizing.h"
#include "host/window/xml_text.h"

namespace kelvo_window {

namespace {

using xml_node = rapidxml::xml_node<>;

// Why a document cannot be read or laid out, and its line (0 when no one line is to blame):
// thrown inside the reader only, parse_layout gives it as its read result.
struct layout_error {
  std::string problem;
  int line;
};

// The largest width or height of a laid-out box, far beyond any screen.
constexpr long long max_extent = 1 << 20;

constexpr const char* kind_names[] = {
    "push_button", "checkbox", "disclosure_button", "slider", "number", "popup_menu", "color_disk",
    "color_box", "image_box", "radio_button", "vec2", "vec3", "vec4", "quaternion", "matrix", "scale",
    "static_text", "flasher", "tab", "table"};
static_assert(std::size(kind_names) == static_cast<size_t>(control_kind::table) + 1, "one name per control kind");

struct margins_t {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// The parsed tree: a box with children, or one control element (an index into the items).
struct node {
  enum { hbox, vbox, control } type = vbox;
  margins_t margins;
  std::vector<node> children;
  int item = -1;
  kv::point_class size;  // measured
};

class reader {
 public:
  explicit reader(std::vector<char>& buffer_) : buffer(buffer_) {}

  layout_document read() {
    rapidxml::xml_document<> doc;
    try {
      doc.parse<rapidxml::parse_default>(buffer.data());
    } catch (const rapidxml::parse_error& e) {
      fail_at(e.where<char>(), std::string("not well-formed XML: ") + e.what());
    }
    xml_node* root = doc.first_node();
    if (root == nullptr) fail("the document is empty");
    if (std::strcmp(root->name(), "palette") != 0)
      fail_at(root->name(), std::string("the document element must be 'palette', not '") + root->name() + "'");

    node palette;
    palette.type = node::hbox;
    for (auto* a = root->first_attribute(); a != nullptr; a = a->next_attribute()) {
      const std::string name = a->name();
      if (name == "vartical") palette.type = flag(a->value(), "vartical", "palette") ? node::vbox : node::hbox;
      else if (name == "margins") palette.margins = margins(a->value(), "palette");
      else fail_at(a->name(), "unknown attribute '" + name + "' on 'palette'");
    }
    read_children(root, palette);
    measure(palette);
    place(palette, 0, 0);
    doc_out.bounds = kv::rectangle_class(kv::point_class(0, 0), palette.size);
    return std::move(doc_out);
  }

 private:
  [[noreturn]] void fail(const std::string& message) { throw layout_error{message, 0}; }
  [[noreturn]] void fail_at(const char* where, const std::string& message) {
    throw layout_error{message, line_of(buffer, where)};
  }

  bool flag(const std::string& value, const std::string& attribute, const std::string& owner) {
    if (value == "true") return true;
    if (value == "false") return false;
    fail("'" + attribute + "' of " + owner + " must be 'true' or 'false', not '" + value + "'");
  }

  std::vector<int> numbers(const std::string& value, size_t count, const std::string& what) {
    std::istringstream in(value);
    std::vector<int> out;
    int n = 0;
    while (in >> n) out.push_back(n);
    if (!in.eof() || out.size() != count ||
        std::any_of(out.begin(), out.end(), [](int v) { return v < 0; }))
      fail(what + " must be " + std::to_string(count) + " whole numbers of pixels, not '" + value + "'");
    return out;
  }

  margins_t margins(const std::string& value, const std::string& owner) {
    std::vector<int> v = numbers(value, 4, "'margins' of " + owner);
    return margins_t{v[0], v[1], v[2], v[3]};
  }

  void read_children(xml_node* parent, node& box) {
    for (xml_node* n = parent->first_node(); n != nullptr; n = n->next_sibling()) {
      if (n->type() != rapidxml::node_element) continue;
      const std::string name = n->name();
      if (name == "hbox" || name == "vbox") {
        node child;
        child.type = name == "hbox" ? node::hbox : node::vbox;
        for (auto* a = n->first_attribute(); a != nullptr; a = a->next_attribute()) {
          if (std::strcmp(a->name(), "margins") == 0) child.margins = margins(a->value(), "'" + name + "'");
          else fail_at(a->name(), "unknown attribute '" + std::string(a->name()) + "' on '" + name + "'");
        }
        read_children(n, child);
        box.children.push_back(std::move(child));
      } else if (name == "control") {
        node child;
        child.type = node::control;
        child.item = read_control(n);
        box.children.push_back(std::move(child));
      } else {
        fail_at(n->name(), "unknown element '" + name + "' (expected hbox, vbox or control)");
      }
    }
  }

  int read_control(xml_node* n) {
    layout_item item;
    rapidxml::xml_attribute<>* id = n->first_attribute("id");
    if (id == nullptr || id->value_size() == 0) fail_at(n->name(), "a control has no id");
    item.id = id->value();
    item.spacer = item.id.compare(0, 5, "dummy") == 0;
    const std::string who = (item.spacer ? "spacer '" : "control '") + item.id + "'";
    bool has_kind = false;
    for (auto* a = n->first_attribute(); a != nullptr; a = a->next_attribute()) {
      const std::string name = a->name();
      const std::string value = a->value();
      if (name == "id") continue;
      if (name == "size") {
        std::vector<int> v = numbers(value, 2, "'size' of " + who);
        item.rect.bottom_right = kv::point_class(v[0], v[1]);
        item.sized = true;
        continue;
      }
      if (item.spacer) fail_at(a->name(), who + " takes only 'size', not '" + name + "'");
      if (name == "kind") {
        if (!kind_from_name(value, item.kind)) fail_at(a->value(), who + ": unknown kind '" + value + "'");
        has_kind = true;
      } else if (name == "label") item.label = value;
      else if (name == "tooltip") item.tooltip = value;
      else if (name == "unit") item.unit = value;
      else if (name == "number") {
        if (value != "integer" && value != "real")
          fail(who + ": 'number' must be 'integer' or 'real', not '" + value + "'");
        item.integer = value == "integer";
      } else if (name == "columns") {
        item.columns = numbers(value, 1, "'columns' of " + who)[0];
        // A number field shows at least one digit; none would leave it no room to show a value.
        if (item.columns < 1) fail_at(a->value(), who + ": 'columns' must be at least 1, not '" + value + "'");
      } else if (name == "editable") item.editable = flag(value, name, who);
      else if (name == "push") item.push = flag(value, name, who);
      else fail_at(a->name(), "unknown attribute '" + name + "' on " + who);
    }
    if (item.spacer && !item.sized) fail_at(n->name(), who + " needs a size");
    if (!item.spacer && !has_kind) fail_at(n->name(), who + " has no kind");
    if (!item.sized) {
      sizing_input in;
      in.kind = item.kind;
      in.title = item.label;
      in.unit = item.unit;
      in.columns = item.columns;
      in.push = item.push;
      item.rect.bottom_right = default_size(in);
    }
    doc_out.items.push_back(std::move(item));
    return static_cast<int>(doc_out.items.size()) - 1;
  }

  // Sizes bottom-up: a control its own size, a box the sum along its direction and the
  // largest across it, plus its margins. The sums are taken wide and a box larger than
  // max_extent is refused, so no position can overflow when the items are placed.
  void measure(node& n) {
    if (n.type == node::control) {
      n.size = doc_out.items[static_cast<size_t>(n.item)].rect.bottom_right;
      return;
    }
    long long along = 0, across = 0;
    for (node& c : n.children) {
      measure(c);
      const int a = n.type == node::hbox ? c.size.x : c.size.y;
      const int b = n.type == node::hbox ? c.size.y : c.size.x;
      along += a;
      across = std::max<long long>(across, b);
    }
    const long long horizontal = 0LL + n.margins.left + n.margins.right;
    const long long vertical = 0LL + n.margins.top + n.margins.bottom;
    const long long w = n.type == node::hbox ? along + horizontal : across + horizontal;
    const long long h = n.type == node::hbox ? across + vertical : along + vertical;
    if (w > max_extent || h > max_extent)
      fail("the layout is larger than " + std::to_string(max_extent) + " pixels");
    n.size = kv::point_class(static_cast<int>(w), static_cast<int>(h));
  }

  void place(node& n, int x, int y) {
    if (n.type == node::control) {
      kv::rectangle_class& r = doc_out.items[static_cast<size_t>(n.item)].rect;
      r = kv::rectangle_class(kv::point_class(x, y), kv::point_class(x + n.size.x, y + n.size.y));
      return;
    }
    x += n.margins.left;
    y += n.margins.top;
    for (node& c : n.children) {
      place(c, x, y);
      if (n.type == node::hbox) x += c.size.x;
      else y += c.size.y;
    }
  }

  std::vector<char>& buffer;
  layout_document doc_out;
};

}  // namespace

const char* kind_name(control_kind kind) {
  const auto i = static_cast<size_t>(kind);
  return i < std::size(kind_names) ? kind_names[i] : "control";
}

bool kind_from_name(const std::string& name, control_kind& kind) {
  for (size_t i = 0; i < std::size(kind_names); ++i) {
    if (name == kind_names[i]) {
      kind = static_cast<control_kind>(i);
      return true;
    }
  }
  return false;
}

kvh::parsed<layout_document> parse_layout(const std::string& text) {
  std::vector<char> buffer = parse_buffer(text);
  kvh::parsed<layout_document> out;
  try {
    out.value = reader(buffer).read();
  } catch (const layout_error& e) {
    out.value = layout_document();
    out.result = kvh::read_result::failed(e.problem, e.line);
  }
  return out;
}

}  // namespace kelvo_window
