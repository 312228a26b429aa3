// Parsing the base mesh's text into plain values, asking nothing and touching no figure: the
// vertices, the faces of each mesh group, the marker vertices of each joint, and what was wrong.
#pragma once

#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "figure/shapes_class.h"

// A vertex that a face claims for its group or joint while another one already owns it.
// Reading goes on with the new owner; the caller asks the user whether to stop there.
struct base_mesh_multi_use {
  int line = 0;       // 1-based line of the face
  int vertex = 0;     // 0-based vertex number
  bool joint = false; // a joint's marker face took it (else a mesh group's face)
  int old_owner = 0;  // joint: the joint that had it, -1 when a group had it; group: its group (-1: none)
  int new_owner = 0;  // the joint or group that took it
};

// The message-box text that asks whether to stop reading at a vertex claimed twice.
std::string multi_use_question(const base_mesh_multi_use& use);

// What reading the base mesh met: number fields of vertex and texture records that did not
// convert (read as 0) and faces that were skipped, each with the 1-based line of its first
// case, and every vertex claimed twice, in the order of the file.
struct base_mesh_report {
  int bad_numbers = 0;
  int first_bad_number_line = 0;
  int skipped_faces = 0;
  int first_skipped_face_line = 0;
  std::vector<base_mesh_multi_use> multi_uses;
};

// The base mesh as read. Face corners hold base-mesh vertex numbers; each vertex's relation
// word holds the group or joint that claimed it last, and no index yet.
struct base_mesh {
  std::vector<vec3> positions;  // scaled
  vertices_relation relation;
  std::array<std::vector<polygon_class::face_>, GROUP_COUNT> faces;
  // Per group, a mark for each vertex its faces use (vertex number as index; the list may end
  // before the last vertex), so the group's vertex set is filled in ascending order at once.
  std::array<std::vector<char>, GROUP_COUNT> used;
  std::array<std::set<int>, JOINT_COUNT> joint_vertices;     // of the joint's marker faces
};

struct base_mesh_read {
  base_mesh mesh;
  base_mesh_report report;
};

// The parser fed one line at a time: a caller reading a host stream hands it each line as it
// comes (for_each_line in common/line_reader.h), without gathering the file into one
// text first. Positions are multiplied by `scale`.
class base_mesh_parser {
 public:
  explicit base_mesh_parser(float scale);
  // The next line, without its line end.
  void line(std::string_view line);
  // What the lines gave; the parser is spent.
  base_mesh_read finish();

 private:
  // What is met more than once, and the line it was first met on.
  struct line_count {
    int count = 0;
    int first_line = 0;
    void add(int line) {
      if (count++ == 0) first_line = line;
    }
  };

  void face(std::string_view fields);

  float scale_;
  base_mesh_read read_;
  std::vector<vec2> uvs_;
  int current_;  // the group, or the joint plus joint_code_base, that faces go to
  int number_ = 0;  // 1-based number of the line being read
  line_count bad_numbers_, bad_faces_;
};

// Parses `text`, lines separated by '\n' (a '\r' before it stays in the line: dropping it is
// the host stream's part), through base_mesh_parser.
base_mesh_read parse_base_mesh(std::string_view text, float scale);
