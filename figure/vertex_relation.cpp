/*
 * Reads the packed words, except that the anchor vertices get a fixed group before any word is
 * looked at, and get_index gives 0 outside the list.
 */
#include "figure/vertex_relation.h"

int vertices_relation::get_polygon_group(int v) const {
  switch (v) {
    case L_EYE_BROW_INDEX:
    case R_EYE_BROW_INDEX:
    case L_EYE_INNER_BROW_INDEX:
    case R_EYE_INNER_BROW_INDEX:
      return 1;
    case R_UPPER_LIPEND_INDEX:
    case R_LOWER_LIPEND_INDEX:
    case R_LIPEND_INDEX:
    case UPPER_CENTER_LIP_INDEX:
    case L_UPPER_LIPEND_INDEX:
    case L_LOWER_LIPEND_INDEX:
    case L_LIPEND_INDEX:
      return 0;
    default:
      break;
  }
  if (v < 0 || static_cast<size_t>(v) >= size()) return -1;
  const int g = (*this)[v].group();
  // Owner codes above 19 are joints or nobody, so they give -1.
  return g <= 19 ? g : -1;
}

int vertices_relation::get_index(int v) const {
  if (v < 0 || static_cast<size_t>(v) >= size()) return 0;
  return (*this)[v].index();
}
