/*
 * Builds the page's scene list from scene_figures and carries out the list's select, hide and
 * delete requests on the host scene.
 */
#include "app/serve/scene_list.h"

#include <algorithm>

#include "app/session/scene_figures.h"

using json = nlohmann::json;

json scene_message(host_session& session) {
  json figures = json::array();
  kvh::host_scene* scene = session.host().scene();
  long long edited = 0;
  for (const scene_figure& f : scene_figures(session)) {
    const auto& selection = scene->selection();
    const bool selected = std::find(selection.begin(), selection.end(), f.root) != selection.end();
    // When several figures are marked edited, the last one's key wins; when none is marked, the
    // message's "edited" stays 0.
    if (f.edited) edited = static_cast<long long>(f.root->key());
    figures.push_back({{"key", static_cast<long long>(f.root->key())}, {"name", f.root->name()}, {"figure", f.figure},
                       {"edited", f.edited}, {"hidden", f.root->hidden()}, {"selected", selected},
                       {"meshes", f.meshes}, {"vertices", f.vertices}});
  }
  return {{"type", "scene"}, {"figures", std::move(figures)}, {"edited", edited}};
}

std::string scene_action(host_session& session, const page_request& request,
                         const std::function<std::string(const std::string& line)>& run_line) {
  kvh::host_scene* scene = session.host().scene();
  if (scene == nullptr) return "there is no scene";
  kvh::scene_shape* shape = scene->find("@" + std::to_string(request.shape));
  // The shape is found by its "@<key>" name. A shape whose owning entry is another shape is
  // refused like a missing one, so only top shapes are acted on.
  if (shape == nullptr || owning_entry(*shape) != shape)
    return "there is no figure or top shape " + std::to_string(request.shape) + " in the scene now";
  switch (request.kind) {
    case page_request::select: {
      shape_class* list[1] = {shape};
      // Replaces the scene's active shapes with this one alone.
      scene->set_active_shapes(1, list);
      return "";
    }
    case page_request::hide:
      shape->set_hidden(request.hidden);
      return "";
    case page_request::remove:
      // A deletion goes through the session line, not the scene, and the line's result text is
      // returned as it is.
      return run_line("delete " + shape_reference(*shape));
    default:
      return "not a scene list action";
  }
}
