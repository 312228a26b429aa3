// Numbering: non-body vertices take a block of slots early in the file (the joint markers), the
// eyebrow anchor slots and the tail; body vertices fill every other slot in body-local order.
#include "numbering.h"

#include <algorithm>
#include <set>
#include <stdexcept>

namespace sample {

// Body-local numbers, paired by position with f.bust, f.waist and f.hip in number_vertices, so
// moving an entry changes which vertex gets which number.
const int bust_loop[50] = {2587, 1967, 2602, 1970, 1975, 1974, 2127, 1972, 1053, 2594, 963,  2578, 962,
                           1983, 1043, 1062, 1782, 1875, 1801, 1351, 1797, 2556, 2843, 2009, 2010, 8362,
                           8363, 8164, 8249, 8539, 8949, 8535, 8474, 8551, 9128, 9147, 8389, 9226, 8231,
                           9225, 8215, 9137, 8400, 8286, 8398, 8397, 8402, 8207, 8405, 8222};
const int waist_loop[30] = {1315, 1937, 1358, 2109, 1806, 1813, 1812, 1811, 1794, 4097, 2868, 1020, 2550, 2839, 2549,
                            8256, 8168, 8255, 9170, 8141, 7961, 8542, 5537, 5536, 5535, 5538, 5513, 5561, 5517, 5585};
const int hip_loop[28] = {1345, 1936, 2185, 2225, 2226, 2230, 2896, 2231, 2232, 2322, 2324, 2915, 4096, 2914,
                          5131, 5056, 5130, 5365, 5367, 5459, 5460, 5149, 5461, 5465, 5466, 5506, 5518, 5571};

namespace {

void fail(const std::string& what) { throw std::runtime_error("vertex numbering: " + what); }

}  // namespace

// Sorts every part's vertices into body (mesh_group 0), markers (negative) and others (positive),
// reserves base-mesh slots for the markers, the eyebrow anchors and a tail of the remaining
// others, and lets the body fill the free slots; the k-th free slot in ascending order gets
// body-local number k.
numbering number_vertices(const figure& f) {
  const int total = static_cast<int>(f.verts.size());
  std::vector<int> body, markers, others;
  for (const part& p : f.parts)
    for (int i = 0; i < p.vertex_count; ++i) {
      int v = p.first_vertex + i;
      if (p.mesh_group == 0) body.push_back(v);
      else if (p.mesh_group < 0) markers.push_back(v);
      else others.push_back(v);
    }
  const int nb = static_cast<int>(body.size());
  numbering n;
  n.base_of.assign(total, -1);
  n.natural_of.assign(total, -1);

  // Slots of the non-body vertices.
  std::vector<int> slot_owner(total, -1);  // base number -> natural id for non-body slots
  std::vector<char> is_other(total, 0);
  const bool anchored = !f.small;
  // The full figure starts the marker block at 3000; the small one at a quarter of the body count,
  // so 1000 body vertices give 250.
  int marker_start = anchored ? 3000 : nb / 4;
  for (size_t i = 0; i < markers.size(); ++i) {
    is_other[marker_start + i] = 1;
    slot_owner[marker_start + i] = markers[i];
  }
  std::set<int> placed_others;
  if (anchored) {
    // eyebrow anchors with one more eyebrow vertex between each pair
    const int slots[6] = {brow_anchor[3], brow_anchor[3] + 1, brow_anchor[1], brow_anchor[0], brow_anchor[0] + 1,
                          brow_anchor[2]};
    int extra_r = -1, extra_l = -1;
    for (int v : others) {
      // Takes the first non-anchor eyebrow vertex of each side in part order; a side without one
      // keeps -1 and fails below.
      if (f.verts[v].k != kind::eyebrow || v == f.brow[0] || v == f.brow[1] || v == f.brow[2] || v == f.brow[3]) continue;
      if (f.verts[v].side == side_right && extra_r < 0) extra_r = v;
      if (f.verts[v].side == side_left && extra_l < 0) extra_l = v;
    }
    const int owners[6] = {f.brow[3], extra_r, f.brow[1], f.brow[0], extra_l, f.brow[2]};
    for (int k = 0; k < 6; ++k) {
      if (owners[k] < 0 || slots[k] >= total) fail("eyebrow anchor slots cannot be filled");
      if (is_other[slots[k]]) fail("eyebrow anchor slot collides with the marker block");
      is_other[slots[k]] = 1;
      slot_owner[slots[k]] = owners[k];
      placed_others.insert(owners[k]);
    }
  }
  std::vector<int> rest;
  for (int v : others)
    if (!placed_others.count(v)) rest.push_back(v);
  // The leftover others fill the last slots in order: 10 of them in 100 vertices take slots 90 to
  // 99.
  int tail = total - static_cast<int>(rest.size());
  for (size_t i = 0; i < rest.size(); ++i) {
    if (is_other[tail + i]) fail("tail block overlaps fixed non-body slots");
    is_other[tail + i] = 1;
    slot_owner[tail + i] = rest[i];
  }

  // Body slots in base order give the body-local numbers.
  std::vector<int> body_slots;
  for (int s = 0; s < total; ++s)
    if (!is_other[s]) body_slots.push_back(s);
  // The free slots must match the body count exactly, so every body vertex gets one slot and no
  // slot stays empty.
  if (static_cast<int>(body_slots.size()) != nb) fail("slot count mismatch");
  std::vector<int> local_owner(nb, -1);
  std::vector<char> body_used(total, 0);
  // Pins vertex v to a body-local number; pinning the same pair twice is allowed, while a taken
  // number or a vertex already pinned elsewhere fails.
  auto fix_local = [&](int local, int v, const char* what) {
    if (v < 0) fail(std::string("no vertex for ") + what);
    if (local >= nb) fail(std::string(what) + " lies beyond the body mesh");
    if (local_owner[local] >= 0 && local_owner[local] != v) fail(std::string("body-local number taken: ") + what);
    if (body_used[v] && local_owner[local] != v) fail(std::string("vertex given two numbers: ") + what);
    local_owner[local] = v;
    body_used[v] = 1;
  };
  if (anchored) {
    for (int k = 0; k < 2; ++k) fix_local(head_top_local[k], f.head_top[k], "head top");
    for (int k = 0; k < 2; ++k) fix_local(sole_local[k], f.sole[k], "sole");
    fix_local(chin_local, f.chin, "chin");
    fix_local(crotch_local, f.crotch, "crotch");
    if (f.bust.size() != 50 || f.waist.size() != 30 || f.hip.size() != 28) fail("loop sizes");
    for (int k = 0; k < 50; ++k) fix_local(bust_loop[k], f.bust[k], "bust loop");
    for (int k = 0; k < 30; ++k) fix_local(waist_loop[k], f.waist[k], "waist loop");
    for (int k = 0; k < 28; ++k) fix_local(hip_loop[k], f.hip[k], "hip loop");
    for (int k = 0; k < 7; ++k) {
      // Lip anchors are base-mesh numbers; body_slots is ascending, so the anchor's position in it
      // is its body-local number, the anchor minus the non-body slots below it: 8908 with 120 such
      // slots gives 8788.
      auto it = std::lower_bound(body_slots.begin(), body_slots.end(), lip_anchor[k]);
      if (it == body_slots.end() || *it != lip_anchor[k]) fail("lip anchor slot is not a body slot");
      fix_local(static_cast<int>(it - body_slots.begin()), f.lip[k], "lip anchor");
    }
  }
  size_t next = 0;
  for (int local = 0; local < nb; ++local) {
    // Pinned numbers are skipped; the others take unpinned body vertices in part order, and next
    // only moves forward, so each vertex is handed out once.
    if (local_owner[local] >= 0) continue;
    while (body_used[body[next]]) ++next;
    local_owner[local] = body[next];
    body_used[body[next]] = 1;
  }
  for (int local = 0; local < nb; ++local) slot_owner[body_slots[local]] = local_owner[local];
  for (int s = 0; s < total; ++s) {
    n.natural_of[s] = slot_owner[s];
    n.base_of[slot_owner[s]] = s;
  }
  return n;
}

}  // namespace sample
