// Primitive assembly: vertices transformed once, then points, lines, strips, fans and
// quads broken into triangles, clipped at the near and far planes and culled by their
// winding on the screen (clockwise faces are front faces). The combiner and the pixel
// stage's state are taken once a primitive.
#include <new>
#include <vector>

#include "raster.h"

namespace gxr {

namespace {

bool culled(const HostGxState& s, const RVertex& a, const RVertex& b, const RVertex& c) {
  if (s.cullMode == GX_CULL_NONE) return false;
  if (s.cullMode == GX_CULL_ALL) return true;
  const f32 area = (b.sx - a.sx) * (c.sy - a.sy) - (c.sx - a.sx) * (b.sy - a.sy);
  const bool front = area > 0.0f;  // clockwise with y down
  return s.cullMode == GX_CULL_BACK ? !front : front;
}

bool insideDepthRange(const RVertex& v) { return v.clip[2] >= -v.clip[3] && v.clip[2] <= 0.0f && v.clip[3] > 0.0f; }

void triangle(Primitive& p, const RVertex& a, const RVertex& b, const RVertex& c) {
  const HostGxState& s = *p.s;
  if (insideDepthRange(a) && insideDepthRange(b) && insideDepthRange(c)) {
    if (!culled(s, a, b, c)) drawTriangle(p, a, b, c);
    return;
  }
  const RVertex tri[3] = {a, b, c};
  RVertex poly[9];
  const u32 n = clipTriangle(tri, poly);
  for (u32 i = 0; i < n; ++i) toScreen(s, poly[i]);
  for (u32 i = 1; i + 1 < n; ++i) {
    if (!culled(s, poly[0], poly[i], poly[i + 1])) drawTriangle(p, poly[0], poly[i], poly[i + 1]);
  }
}

void line(const Primitive& p, const RVertex& a, const RVertex& b) {
  if (!insideDepthRange(a) || !insideDepthRange(b)) return;  // lines leaving the depth range are dropped
  drawLine(p, a, b);
}

void drawVertices(Primitive& p, GXPrimitive type, const RVertex* v, u32 n) {
  switch (type) {
    case GX_TRIANGLES:
      for (u32 i = 0; i + 2 < n; i += 3) triangle(p, v[i], v[i + 1], v[i + 2]);
      break;
    case GX_TRIANGLESTRIP:
      for (u32 i = 0; i + 2 < n; ++i) {
        if (i & 1)
          triangle(p, v[i + 1], v[i], v[i + 2]);
        else
          triangle(p, v[i], v[i + 1], v[i + 2]);
      }
      break;
    case GX_TRIANGLEFAN:
      for (u32 i = 1; i + 1 < n; ++i) triangle(p, v[0], v[i], v[i + 1]);
      break;
    case GX_QUADS:
      for (u32 i = 0; i + 3 < n; i += 4) {
        triangle(p, v[i], v[i + 1], v[i + 2]);
        triangle(p, v[i], v[i + 2], v[i + 3]);
      }
      break;
    case GX_LINES:
      for (u32 i = 0; i + 1 < n; i += 2) line(p, v[i], v[i + 1]);
      break;
    case GX_LINESTRIP:
      for (u32 i = 0; i + 1 < n; ++i) line(p, v[i], v[i + 1]);
      break;
    case GX_POINTS:
      for (u32 i = 0; i < n; ++i) {
        if (insideDepthRange(v[i])) drawPoint(p, v[i]);
      }
      break;
    default: break;
  }
}

}  // namespace

}  // namespace gxr

void hostGxDraw(GXPrimitive type, const HostGxVertex* in, u32 n, const HostGxState& s) {
  if (!hostGxDrawing() || n == 0) return;
  gxr::nextPrimitiveTexels();
  static std::vector<gxr::RVertex> v;  // grows only: the first n are this primitive's
  if (v.size() < n) v.resize(n);
  gxr::VertexSetup setup;
  gxr::setupVertices(s, setup);
  gxr::transformVertices(setup, in, n, v.data());
  // Queued triangles read the primitive's share from job memory; alone it lives here.
  gxr::beginPrimitive();
  gxr::Primitive alone;
  gxr::Primitive& p = gxr::drawWorkers() == 1 ? alone : *new (gxr::jobMemory(sizeof(gxr::Primitive))) gxr::Primitive;
  gxr::setupPrimitive(s, p);
  gxr::drawVertices(p, type, v.data(), n);
  gxr::endPrimitive();
}
