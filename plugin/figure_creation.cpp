// Putting the figure into the scene: reading what is not in memory yet (targets, base mesh) and
// building the figure with its skin, surfaces and marked edges, then opening the panel.
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/file_checks.h"
#include "common/line_reader.h"
#include "common/report.h"
#include "figure/base_mesh_parser.h"
#include "figure/shapes_class.h"
#include "figure/skin_importer.h"
#include "kelvo/mark_elements.h"
#include "kelvo/ref_ptr.h"
#include "kelvo/scene_objects.h"
#include "kelvo/sdk_ids.h"
#include "plugin/edges_file.h"
#include "plugin/tavrik_window.h"
#include "sidefiles/surfaces.h"

namespace fs = std::filesystem;

namespace {

// Steps of the guarded part of figure creation; the number names the step that failed.
enum creation_step { step_shapes = 4, step_skin = 5, step_surfaces = 6, step_edges = 7 };

void mark_edges(figure_session& session, scene_interface* scene, kelvo_interface& host, const fs::path& file) {
  const kv::ref_ptr<text_stream_interface> stream(host.open_text_stream(file.string().c_str(), true));
  if (!stream) return;
  const std::vector<int32_t> list = read_edges(*stream);
  const std::vector<int32_t> edges(list.begin(), list.end());  // exactly their count
  const kv::ref_ptr<plugin_handle_interface> plugin(host.find_plugin(elements_preference_uuid));
  mark_elements record;
  record.tool = plugin ? plugin->as_element_marking_tool() : nullptr;
  polygon_mesh_class* body = session.base.polygons[BODY_GROUP].mesh;
  if (record.tool != nullptr && body != nullptr) {
    if (shape_class* shape = scene->get_shape_by_number(body->number())) {
      record.mark(*shape, mark_elements::edges, static_cast<int>(edges.size()), edges.data(), false);
      scene->refresh(false);
      body->set_edge_display(session.view_edges_flag);
    }
  }
}

}  // namespace

// Reads what is missing: the targets whenever the registry is empty (at the start, after
// "clear" and after a folder is chosen), the base mesh whenever none is loaded.
bool tavrik_window::load_tavrik() {
  if (!session.path_valid) return false;
  if (targets.first_regist) {
    if (targets.regist()) report_text(&host, "Tavrik:Error in regist targets.");
    targets.first_regist = false;
  }
  if (!session.base.relation.empty()) return true;
  const fs::path obj = fs::path(session.file_path) / "data" / "3dobjs" / "base.obj";
  const std::string name = obj.string();
  const kv::ref_ptr<text_stream_interface> stream(host.open_text_stream(name.c_str(), true));
  if (!stream) {
    report(&host, "Can't open base mesh[%s].", name.c_str());
    return true;
  }
  // The lines go to the parser as the stream gives them. The question of each vertex claimed
  // twice is asked after the whole file is parsed, in the order of the file; the first one the user confirms stops the reading: nothing read is
  // kept, so the next load reads the file anew.
  const kv::ref_ptr<scene_interface> scene(host.get_current_scene());
  base_mesh_parser parser(session.base.scale);
  for_each_line(*stream, [&parser](std::string_view line) { parser.line(line); });
  base_mesh_read read = parser.finish();
  for (const base_mesh_multi_use& use : read.report.multi_uses)
    if (scene && scene->message_box(multi_use_question(use).c_str(), true)) {
      report(&host, "Reading of base mesh[%s] stopped at line %i; no figure built.", name.c_str(), use.line);
      return true;
    }
  session.base.take(std::move(read.mesh));
  const base_mesh_report& found = read.report;
  if (session.base.relation.empty()) {
    report(&host, "No vertices in base mesh[%s].", name.c_str());
    return true;
  }
  if (session.base.polygons[BODY_GROUP].faces.empty()) {
    // A file cut off before its faces: no figure can be built from it, and the next "new"
    // reads the file again.
    report(&host, "No body faces in base mesh[%s].", name.c_str());
    session.base.set();
    return true;
  }
  if (found.bad_numbers > 0)
    report(&host, "Base mesh[%s]: %i number fields read as 0, the first at line %i.", name.c_str(), found.bad_numbers,
           found.first_bad_number_line);
  if (found.skipped_faces > 0)
    report(&host, "Base mesh[%s]: %i faces skipped, the first at line %i.", name.c_str(), found.skipped_faces,
           found.first_skipped_face_line);
  return true;
}

void tavrik_window::create_human_part(const char* surface) {
  load_tavrik();
  // Without a base mesh there is no figure to build; the reason was said by load_tavrik.
  if (session.path_valid && session.base.relation.empty()) return;
  const kv::ref_ptr<scene_interface> scene(host.get_current_scene());
  if (scene) {
    int step = step_shapes;
    try {
      const fs::path data = fs::path(session.file_path) / "data";
      session.base.make_shapes(scene.get());
      step = step_skin;
      const fs::path skin = data / "tavrik.ssk";
      std::error_code ec;
      if (fs::exists(skin, ec)) {
        const std::string name = skin.string();
        if (const kv::ref_ptr<text_stream_interface> stream{scene->open_text_stream(name.c_str(), true)}) {
          // Names are looked up from the root part, but only inside this figure's own "scale":
          // a reused root part may hold figures built before.
          skin_importer importer(scene.get(), stream.get(), session.base.root_part, nullptr, session.base.scale_part);
          if (importer.damaged_line > 0)
            report(&host, "Skin file[%s] damaged at line %i; skin kept for %i objects.", name.c_str(),
                   importer.damaged_line, importer.objects_kept);
        } else {
          report(&host, "Can't open skin file[%s]; the figure has no skin.", name.c_str());
        }
      }
      step = step_surfaces;
      sidefiles::set_shapes_surface(session.base, scene.get(), surface);
      step = step_edges;
      const fs::path edges = data / "edges.data";
      if (non_empty_file(edges)) mark_edges(session, scene.get(), host, edges);
    } catch (...) {
      report(&host, "ERROR in makeing mesh [%i]", step);
    }
  }
  all_reset();
  set_para_slider_active(true);
  for (push_button_class* b : {save_button, init_button, make_target_button, finish_button}) show_control(b, true, true);
  if (menu != nullptr) {
    set_tab_int_value(*menu, 0);
    show_control(menu, true, true);
  }
  targets.current = 0;
  targets.categories[0]->set_current(0);
  if (popup != nullptr) {
    set_items(*popup, targets.categories[0]->get_menu(host));
    set_popup_int_value(*popup, -1);
    show_control(popup, true, true);
  }
  session.base.view_size_data();
}
