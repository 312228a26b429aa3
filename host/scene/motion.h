// Motions: the pose of every joint inside a shape, saved to and loaded from the host's
// pose files (".klvmtn" plain text, ".xmlklvmtn" XML). host/FORMATS.md describes both.
#pragma once

#include <string>
#include <vector>

#include "host/read_result.h"
#include "host/streams/ref_counted.h"
#include "kelvo/scene_objects.h"

namespace kvh {

class scene_shape;

// One joint's pose as a pose file holds it.
struct joint_pose {
  std::string path;  // names from the motion's shape down, "/"-separated; "." is that shape
  std::string kind;  // "ball", "axis" or "scale"
  std::vector<float> values;  // ball: x y z w; axis: degrees; scale: factor
};

class motion_object final : public ref_counted<motion_interface> {
 public:
  explicit motion_object(scene_shape& shape) : shape_(shape) {}

  // Writes the joints under the shape (the shape itself included when it is a joint):
  // with the host's boolean switch on, every joint; with it off, only the posed ones. The
  // XML format when the path ends in ".xmlklvmtn", the plain one otherwise. Throws
  // std::runtime_error when the file cannot be written (the previous file is then kept).
  void save(const char* path) override;
  // Reads either format (told apart by the content) with parse_pose_text and applies it.
  // Joints the file lists take its pose; the other joints under the shape return to their
  // initial state. As the contract has it, a bad file throws std::runtime_error naming the
  // file and the line or joint, and then changes nothing.
  void load(const char* path) override;

  std::vector<joint_pose> capture(bool every_joint) const;
  // Poses the joints; a pose that names no joint under the shape, a joint of another kind,
  // the wrong number of values or a joint twice is refused with its reason before anything
  // changes.
  read_result apply(const std::vector<joint_pose>& poses) const;

 private:
  scene_shape& shape_;
};

// Pose file texts, and their reader: either format, told apart by the content. A bad plain
// text gives its line; a bad XML text names the element or the byte.
std::string pose_text_plain(const std::vector<joint_pose>& poses);
std::string pose_text_xml(const std::vector<joint_pose>& poses);
parsed<std::vector<joint_pose>> parse_pose_text(const std::string& text);

}  // namespace kvh
