/*
 * Records what the host's two tools receive and applies marks to polygon meshes. Each mark call is
 * stored before any check, so a test can inspect even a call that threw.
 */
#include "host_tools.h"

#include <stdexcept>
#include <string>

#include "host/scene/shape.h"

namespace kvh {

void extend_joint_window_tool::set_joint_data(const void* record, int size) {
  const auto* bytes = static_cast<const unsigned char*>(record);
  // A null record or a negative size is kept as an empty record, so there is one record per call.
  if (bytes == nullptr || size < 0) size = 0;
  records_.emplace_back(bytes, bytes + size);
}

void element_marking_tool::mark(shape_class& shape, const mark_elements& record) {
  mark_call& call = calls_.emplace_back();
  call.shape = &shape;
  call.record = record;
  // The call owns its copy of the indices. The stored record's pointer is redirected into that
  // copy, so it stays valid after the caller's buffer is gone.
  if (record.indices != nullptr && record.count > 0) call.indices.assign(record.indices, record.indices + record.count);
  call.record.indices = call.indices.data();

  // The failing hook throws after recording, before any check or any change to the mesh.
  if (failing_) throw std::runtime_error("element-marking tool: marking switched off for this test");
  if (record.count < 0 || (record.count > 0 && record.indices == nullptr))
    throw std::invalid_argument("element-marking tool: " + std::to_string(record.count) + " elements without a list");
  auto* mesh = dynamic_cast<scene_shape*>(&shape);
  if (mesh == nullptr || mesh->as_polygon_mesh() == nullptr)
    throw std::invalid_argument(std::string("element-marking tool: '") + shape.get_name() + "' is not a polygon mesh");
  switch (record.target) {
    case mark_elements::edges:
      mesh->marked_edges().insert(mesh->marked_edges().end(), call.indices.begin(), call.indices.end());
      break;
    case mark_elements::faces:
      mesh->marked_faces().insert(mesh->marked_faces().end(), call.indices.begin(), call.indices.end());
      break;
    case mark_elements::vertices:
      // A vertex number for which vertex() gives null is skipped without error; edge and face
      // numbers are appended unchecked.
      for (int32_t i : call.indices)
        if (mesh_vertex_interface* v = mesh->vertex(i)) v->select(true);
      break;
    default:
      throw std::invalid_argument("element-marking tool: unknown target " + std::to_string(record.target));
  }
}

}  // namespace kvh
