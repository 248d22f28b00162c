// The primitive record kept for tests: each primitive with its vertices and the state it
// was drawn with, one state copy shared by consecutive primitives of the same state.
#include "platform/gx/gx_internal.h"

void gxSubmit(GXPrimitive type, std::vector<HostGxVertex>&& vertices) {
  if (gx.stateChanged || !gx.snapshot) {
    gx.snapshot = std::make_shared<const HostGxState>(gx.state);
    gx.stateChanged = false;
  }
  hostGxDraw(type, vertices.data(), static_cast<u32>(vertices.size()), gx.state);
  gx.pending.emplace_back(type, gx.snapshot);
  gx.pending.back().vertices = std::move(vertices);
}
