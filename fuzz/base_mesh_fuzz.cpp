// Fuzz target of the base mesh parser: any bytes parsed as a base mesh report problems only at
// lines the text has and vertices claimed twice that exist; taken into the figure they must
// give mesh groups whose faces name vertices of their own group, finite positions and texture
// coordinates, joints whose marker vertices exist, and an owner for every vertex that fits
// its lists.
#include <cstdint>
#include <string>
#include <utility>

#include "figure/base_mesh_parser.h"
#include "figure/joint_table.h"
#include "figure/shapes_class.h"
#include "support/fuzz_checks.h"
#include "tests/support/process_session.h"

namespace {
// This binary's figure session.
figure_session& session = process_session();
shapes_class& base = session.base;
}  // namespace

using fuzz::finite;
using fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const int lines = fuzz::line_count(text);
  base.set();
  base_mesh_read read = parse_base_mesh(text, base.scale);
  const base_mesh_report& report = read.report;
  for (const auto& [count, line] : {std::make_pair(report.bad_numbers, report.first_bad_number_line),
                                    std::make_pair(report.skipped_faces, report.first_skipped_face_line)})
    require(count == 0 ? line == 0 : line >= 1 && line <= lines, "a problem's first line is a line of the text");
  const size_t read_vertices = read.mesh.positions.size();
  int last_line = 0;
  for (const base_mesh_multi_use& use : report.multi_uses) {
    require(use.line >= last_line && use.line <= lines, "vertices claimed twice in the order of the text");
    last_line = use.line;
    require(use.vertex >= 0 && static_cast<size_t>(use.vertex) < read_vertices, "a vertex claimed twice exists");
  }
  base.take(std::move(read.mesh));

  const size_t vertices = base.relation.size();
  require(base.offsets.size() == vertices, "one offset per vertex");
  for (const polygon_class& g : base.polygons) {
    require(g.base_positions.size() == g.vertices.size(), "one position per group vertex");
    for (const vec3& p : g.base_positions) require(finite(p), "finite group vertex");
    for (int v : g.vertices) require(v >= 0 && static_cast<size_t>(v) < vertices, "group vertex in the mesh");
    for (const polygon_class::face_& f : g.faces) {
      for (int c = 0; c < 4; ++c) {
        const int i = f.index[c];
        require(i == -1 ? c == 3 : i >= 0 && static_cast<size_t>(i) < g.base_positions.size(),
                "face corner inside its group");
        require(finite(f.uv[c]), "finite texture coordinate");
      }
    }
  }
  for (int j = 0; j < JOINT_COUNT; ++j) {
    const joint_class& joint = base.joints[j];
    require(joint.base_positions.size() == joint.vertices.size(), "one position per marker vertex");
    for (const vec3& p : joint.base_positions) require(finite(p), "finite marker vertex");
    for (int v : joint.vertices)
      require(v >= 0 && (static_cast<size_t>(v) < vertices || v == joint_table()[j].anchor), "marker vertex in the mesh");
  }
  for (size_t v = 0; v < vertices; ++v) {
    const vertex_relation& r = base.relation[v];
    const int g = r.group();
    require(g == owner_none || g < GROUP_COUNT || (g >= owner_joint_base && g < owner_joint_base + JOINT_COUNT),
            "owner is a group, a joint or nobody");
    if (g < GROUP_COUNT && r.has_index())
      require(static_cast<size_t>(r.index()) < base.polygons[g].base_positions.size(), "vertex index inside its owner group");
  }
  return 0;
}
