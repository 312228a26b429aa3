// Motions: the pose of every joint inside a shape, saved to and loaded from the host's
// pose files (".klvmtn" plain text, ".xmlklvmtn" XML). host/FORMATS.md describes both.
#pragma once

#include <string>
#include <vector>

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
  // Reads either format (told apart by the content). Joints the file lists take its pose;
  // the other joints under the shape return to their initial state. Throws
  // std::runtime_error naming the file and the line or joint when the file is bad, and
  // then changes nothing.
  void load(const char* path) override;

  std::vector<joint_pose> capture(bool every_joint) const;
  void apply(const std::vector<joint_pose>& poses) const;  // throws as load() does, before changing anything

 private:
  scene_shape& shape_;
};

// Pose file texts, and their readers (which throw std::runtime_error on a bad text).
std::string pose_text_plain(const std::vector<joint_pose>& poses);
std::string pose_text_xml(const std::vector<joint_pose>& poses);
std::vector<joint_pose> parse_pose_text(const std::string& text);

}  // namespace kvh
