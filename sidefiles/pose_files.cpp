// Pose files beside a morph settings file: the pose of the figure's joints, written and read
// by the host through the motion of the "scale" joint, under the plain or the XML name.
#include "sidefiles/pose_files.h"

#include <filesystem>
#include <string>

#include "common/file_checks.h"
#include "common/report.h"
#include "kelvo/ref_ptr.h"
#include "kelvo/scene_objects.h"
#include "sidefiles/save_set.h"

namespace {

const char* const xml_pose = ".xmlklvmtn";
const char* const plain_pose = ".klvmtn";

void tell(kelvo_interface* host, const char* line, const std::string& file) {
  report_text(host, line);
  report_text(host, file.c_str());
}

// Removes the pose file under the other name once a new pose is written, so that loading
// never prefers a pose this save did not write.
void remove_stale(const std::string& file) {
  std::error_code ec;
  std::filesystem::remove(file, ec);
}

}  // namespace

namespace sidefiles {

bool save_pose(shapes_class& figure, const std::string& base_name, save_set* set) {
  const std::string xml = base_name + xml_pose;
  const std::string plain = base_name + plain_pose;
  // Nothing to write (no joint posed, or the user turned pose writing off): a pose file
  // already there may be the user's own and stays as it is.
  if (figure.scale_part == nullptr || figure.session.xkelvo == nullptr || figure.session.nopose_flag ||
      !figure.is_joint_moved())
    return true;
  const std::string& name = figure.session.usexml_flag ? xml : plain;
  const std::string& other = figure.session.usexml_flag ? plain : xml;
  const std::string file = set != nullptr ? set->place(name) : name;
  const kv::ref_ptr<motion_interface> motion(file.empty() ? nullptr : figure.scale_part->get_motion());
  if (!motion) {
    tell(figure.session.xkelvo, "Tavrik ERROR!! in saving pose file", name);
    return false;
  }
  figure.scale_part->make_active();
  const bool was_on = figure.session.xkelvo->get_bool_switch();
  if (!was_on) figure.session.xkelvo->set_bool_switch(true);
  bool saved = true;
  try {
    motion->save(file.c_str());
  } catch (...) {
    saved = false;
    tell(figure.session.xkelvo, "Tavrik ERROR!! in saving pose file", name);
  }
  if (!was_on) figure.session.xkelvo->set_bool_switch(false);
  if (!saved) return false;
  // The other name would be preferred (XML) or left over on loading: it goes once the new
  // file is in place.
  if (set != nullptr) return set->drop(other);
  remove_stale(other);
  return true;
}

void load_pose(shapes_class& figure, const std::string& base_name) {
  const std::string xml = base_name + xml_pose;
  const std::string plain = base_name + plain_pose;
  if (path_exists(xml))
    load_posex(figure, xml);
  else if (path_exists(plain))
    load_posex(figure, plain);
  figure.view_size_data();
}

void load_posex(shapes_class& figure, const std::string& file) {
  if (figure.scale_part == nullptr) return;
  const kv::ref_ptr<motion_interface> motion(figure.scale_part->get_motion());
  if (!motion) {
    tell(figure.session.xkelvo, "Tavrik ERROR!! in loading pose file", file);
    return;
  }
  try {
    motion->load(file.c_str());
  } catch (...) {
    tell(figure.session.xkelvo, "Tavrik ERROR!! in loading pose file", file);
  }
}

}  // namespace sidefiles
