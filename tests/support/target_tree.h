// Fixtures of the target tests: a figure whose every vertex keeps its displacement, and a
// small targets folder written into a temporary folder, one vertex per target file. Both
// work on the current figure session.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "figure/shapes_class.h"
#include "targets/figure_session.h"

namespace targets_test {

// A figure of n vertices, all markers of joint 0 at their own position: a morph_finish moves
// joint 0's positions, so a vertex's displacement reads the same before and after it.
inline void prepare_figure(int n) {
  shapes_class& base = current_session().base;
  base.scale = 100;
  base.relation.assign(n, vertex_relation());
  base.offsets.assign(n, {vec3::black, vec3::black});
  base.moved_joints.clear();
  joint_class& j = base.joints[0];
  j.vertices.clear();
  for (int v = 0; v < n; ++v) {
    base.relation[v].set_group(owner_joint_base + 0);
    base.relation[v].set_index(v);
    j.vertices.insert(v);
  }
  j.positions.assign(n, vec3::black);
}

// How far vertex v stands from where it started: applied by morph_finish plus still pending.
inline vec3 displacement(int v) {
  const shapes_class& base = current_session().base;
  return base.joints[0].get_index_position(v) + base.offsets[v].second - base.offsets[v].first;
}

class target_tree {
 public:
  std::filesystem::path folder;        // the targets folder
  std::map<std::string, int> vertex;   // relative file path -> the vertex its target moves

  target_tree() {
    std::random_device r;
    folder = std::filesystem::temp_directory_path() / ("tavrik-targets-" + std::to_string(r()) + std::to_string(r()));
    std::filesystem::create_directories(folder);
    current_session().targets_path = folder.string();
  }
  ~target_tree() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  target_tree(const target_tree&) = delete;
  target_tree& operator=(const target_tree&) = delete;

  // Writes `content` to the file at `relative` (a path below the targets folder).
  void write(const std::string& relative, const std::string& content) const {
    const std::filesystem::path p = folder / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
  }
  // A target file that moves a vertex of its own by one scene unit along x at weight 1.
  int add(const std::string& relative) {
    const int v = next_vertex++;
    vertex[relative] = v;
    write(relative, std::to_string(v) + " 0.01 0 0\n");
    return v;
  }
  // The weight at which the target of `relative` stands on the figure.
  float weight(const std::string& relative) const { return displacement(vertex.at(relative)).x; }

 private:
  int next_vertex = 0;
};

}  // namespace targets_test
