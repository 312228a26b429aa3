/*
 * Splits the figure into ten render meshes indexed by mesh_group, each with a fixed colour,
 * skipping marker parts. A vertex is copied into its group's mesh the first time a face uses it,
 * with its offset added when offsets are given; quads become two triangles sharing the 0-2
 * diagonal.
 */
#include "preview.h"

namespace sample {

std::vector<render::mesh> figure_meshes(const figure& f, const std::vector<v3>* offsets) {
  static const render::rgb colours[10] = {{214, 176, 150}, {70, 50, 40},  {40, 30, 25},   {245, 245, 240},
                                          {245, 245, 240}, {250, 248, 235}, {250, 248, 235}, {190, 90, 90},
                                          {60, 90, 130},   {60, 90, 130}};
  std::vector<render::mesh> meshes(10);
  std::vector<int> local(f.verts.size(), -1);
  for (int g = 0; g < 10; ++g) meshes[g].colour = colours[g];
  for (const part& p : f.parts) {
    if (p.mesh_group < 0) continue;
    render::mesh& m = meshes[p.mesh_group];
    for (const face& fc : p.faces) {
      int idx[4];
      for (int k = 0; k < fc.n; ++k) {
        int v = fc.v[k];
        // local holds each vertex's index in the mesh that first copied it, so later faces reuse
        // that index.
        if (local[v] < 0) {
          v3 q = f.verts[v].p;
          if (offsets) q += (*offsets)[v];
          local[v] = static_cast<int>(m.positions.size());
          m.positions.push_back({static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z)});
        }
        idx[k] = local[v];
      }
      m.triangles.push_back({idx[0], idx[1], idx[2]});
      if (fc.n == 4) m.triangles.push_back({idx[0], idx[2], idx[3]});
    }
  }
  return meshes;
}

}  // namespace sample
