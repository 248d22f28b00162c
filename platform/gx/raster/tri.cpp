// Rasterising: triangles by edge functions over their bounding box inside the scissor
// (pixel centres, top-left fill rule), lines and points; perspective-correct colours and
// texture coordinates, then the combiner and the pixel stage for each pixel covered.
#include <algorithm>
#include <cmath>

#include "raster.h"

namespace gxr {

namespace {

struct Setup {
  const HostGxState* s;
  const RVertex* v[3];
  Sampler samplers[16];
  u32 coordOf[16];  // texture coordinate of each stage, or 8 for none
  u32 stages;
  bool early;  // depth compare before texturing
  s32 x0, y0, x1, y1;  // scissor and frame buffer bounds, inclusive-exclusive
};

f32 lodOf(const HostGxState& s, const RVertex& a, const RVertex& b, const RVertex& c, u32 coord, const GXTexObj& t) {
  auto uv = [&](const RVertex& v, f32 out[2]) {
    const f32 q = v.tex[coord][2] != 0.0f ? v.tex[coord][2] : 1e-6f;
    out[0] = v.tex[coord][0] / q * t.width, out[1] = v.tex[coord][1] / q * t.height;
  };
  f32 ua[2], ub[2], uc[2];
  uv(a, ua), uv(b, ub), uv(c, uc);
  const f32 texArea = std::fabs((ub[0] - ua[0]) * (uc[1] - ua[1]) - (uc[0] - ua[0]) * (ub[1] - ua[1]));
  const f32 pixArea = std::fabs((b.sx - a.sx) * (c.sy - a.sy) - (c.sx - a.sx) * (b.sy - a.sy));
  (void)s;
  if (pixArea <= 0.0f || texArea <= 0.0f) return 0.0f;
  return 0.5f * std::log2(texArea / pixArea);
}

void setupCommon(const HostGxState& s, Setup& st, const RVertex& a, const RVertex& b, const RVertex& c) {
  st.s = &s;
  st.v[0] = &a, st.v[1] = &b, st.v[2] = &c;
  st.stages = s.numTevStages == 0 ? 1 : std::min<u32>(s.numTevStages, 16);
  for (u32 n = 0; n < st.stages; ++n) {
    const GXTevStage& t = s.tev[n];
    st.coordOf[n] = t.coord < s.numTexGens && t.coord < 8 ? t.coord : 8;
    st.samplers[n] = Sampler{nullptr, false, false};
    if (t.map < 8 && st.coordOf[n] < 8) {
      const GXTexObj& tex = s.texMap[t.map];
      st.samplers[n] = samplerFor(s, t.map, tex.image ? lodOf(s, a, b, c, st.coordOf[n], tex) : 0.0f);
    }
  }
  st.early = s.zCompBeforeTex != 0;
  const s32 sl = static_cast<s32>(s.scissor[0]), stp = static_cast<s32>(s.scissor[1]);
  st.x0 = std::max(0, sl);
  st.y0 = std::max(0, stp);
  st.x1 = std::min<s32>(kEfbWidth, sl + static_cast<s32>(s.scissor[2]));
  st.y1 = std::min<s32>(kEfbHeight, stp + static_cast<s32>(s.scissor[3]));
}

void shade(const Setup& st, s32 x, s32 y, const f32 b[3]) {
  const HostGxState& s = *st.s;
  const RVertex& A = *st.v[0];
  const RVertex& B = *st.v[1];
  const RVertex& C = *st.v[2];
  const f32 zf = b[0] * A.sz + b[1] * B.sz + b[2] * C.sz;
  const u32 z = static_cast<u32>(std::lround(std::clamp(zf, 0.0f, 1.0f) * 16777215.0f));
  u32& stored = efb().depth[static_cast<u32>(y) * kEfbWidth + static_cast<u32>(x)];
  if (st.early) {
    if (!depthPasses(s, z, stored)) return;
    if (s.zCompare && s.zUpdate) stored = z;
  }
  const f32 iw = b[0] * A.invW + b[1] * B.invW + b[2] * C.invW;
  const f32 p0 = b[0] * A.invW / iw, p1 = b[1] * B.invW / iw, p2 = b[2] * C.invW / iw;
  u8 ras[2][4];
  for (u32 n = 0; n < 2; ++n) {
    for (int i = 0; i < 4; ++i) {
      const f32 v = p0 * A.col[n][i] + p1 * B.col[n][i] + p2 * C.col[n][i];
      ras[n][i] = static_cast<u8>(std::lround(std::clamp(v, 0.0f, 255.0f)));
    }
  }
  u8 tex[16][4];
  for (u32 n = 0; n < st.stages; ++n) {
    const Sampler& sm = st.samplers[n];
    if (!sm.valid) {
      tex[n][0] = tex[n][1] = tex[n][2] = tex[n][3] = 255;
      continue;
    }
    const u32 c = st.coordOf[n];
    const f32 ts = p0 * A.tex[c][0] + p1 * B.tex[c][0] + p2 * C.tex[c][0];
    const f32 tt = p0 * A.tex[c][1] + p1 * B.tex[c][1] + p2 * C.tex[c][1];
    f32 tq = p0 * A.tex[c][2] + p1 * B.tex[c][2] + p2 * C.tex[c][2];
    if (tq == 0.0f) tq = 1e-6f;
    sample(s, sm, ts / tq, tt / tq, tex[n]);
  }
  u8 out[4];
  combine(s, ras, tex, out);
  if (!alphaPasses(s, out[3])) return;
  if (!st.early) {
    if (!depthPasses(s, z, stored)) return;
    if (s.zCompare && s.zUpdate) stored = z;
  }
  const f32 eyeZ = p0 * A.eyeZ + p1 * B.eyeZ + p2 * C.eyeZ;
  applyFog(s, eyeZ, static_cast<f32>(x) + 0.5f, out);
  writePixel(s, static_cast<u32>(x), static_cast<u32>(y), out);
}

// Top-left rule: a pixel centre exactly on an edge belongs to the triangle when the edge
// is a top edge or a left edge.
bool ownsEdge(f32 dx, f32 dy) { return dy > 0.0f || (dy == 0.0f && dx < 0.0f); }

}  // namespace

void drawTriangle(const HostGxState& s, const RVertex& a, const RVertex& b, const RVertex& c, bool) {
  f32 area = (b.sx - a.sx) * (c.sy - a.sy) - (c.sx - a.sx) * (b.sy - a.sy);
  if (area == 0.0f || !std::isfinite(area)) return;
  // Make the winding positive so that all edge functions are positive inside.
  const RVertex* v[3] = {&a, &b, &c};
  if (area < 0.0f) {
    std::swap(v[1], v[2]);
    area = -area;
  }
  Setup st;
  setupCommon(s, st, *v[0], *v[1], *v[2]);
  const f32 minX = std::min({v[0]->sx, v[1]->sx, v[2]->sx}), maxX = std::max({v[0]->sx, v[1]->sx, v[2]->sx});
  const f32 minY = std::min({v[0]->sy, v[1]->sy, v[2]->sy}), maxY = std::max({v[0]->sy, v[1]->sy, v[2]->sy});
  const s32 bx0 = std::max<s32>(st.x0, static_cast<s32>(std::floor(std::max(minX, -1.0f))));
  const s32 by0 = std::max<s32>(st.y0, static_cast<s32>(std::floor(std::max(minY, -1.0f))));
  const s32 bx1 = std::min<s32>(st.x1, static_cast<s32>(std::ceil(std::min(maxX, 4096.0f))) + 1);
  const s32 by1 = std::min<s32>(st.y1, static_cast<s32>(std::ceil(std::min(maxY, 4096.0f))) + 1);
  if (bx0 >= bx1 || by0 >= by1) return;
  // Edge i runs from vertex i+1 to i+2; its function is the weight of vertex i times area.
  f32 ex[3], ey[3], ec[3];
  bool own[3];
  for (int i = 0; i < 3; ++i) {
    const RVertex& p = *v[(i + 1) % 3];
    const RVertex& q = *v[(i + 2) % 3];
    ex[i] = -(q.sy - p.sy);
    ey[i] = q.sx - p.sx;
    ec[i] = -(ex[i] * p.sx + ey[i] * p.sy);
    own[i] = ownsEdge(q.sx - p.sx, q.sy - p.sy);
  }
  const f32 inv = 1.0f / area;
  for (s32 y = by0; y < by1; ++y) {
    const f32 py = static_cast<f32>(y) + 0.5f;
    for (s32 x = bx0; x < bx1; ++x) {
      const f32 px = static_cast<f32>(x) + 0.5f;
      f32 w[3];
      bool inside = true;
      for (int i = 0; i < 3 && inside; ++i) {
        w[i] = ex[i] * px + ey[i] * py + ec[i];
        inside = w[i] > 0.0f || (w[i] == 0.0f && own[i]);
      }
      if (!inside) continue;
      const f32 bc[3] = {w[0] * inv, w[1] * inv, w[2] * inv};
      shade(st, x, y, bc);
    }
  }
}

void drawLine(const HostGxState& s, const RVertex& a, const RVertex& b) {
  Setup st;
  setupCommon(s, st, a, b, b);
  const f32 dx = b.sx - a.sx, dy = b.sy - a.sy;
  const s32 steps = static_cast<s32>(std::ceil(std::min(std::max(std::fabs(dx), std::fabs(dy)), 4096.0f)));
  for (s32 i = 0; i <= steps; ++i) {
    const f32 t = steps ? static_cast<f32>(i) / static_cast<f32>(steps) : 0.0f;
    const s32 x = static_cast<s32>(std::floor(a.sx + dx * t)), y = static_cast<s32>(std::floor(a.sy + dy * t));
    if (x < st.x0 || x >= st.x1 || y < st.y0 || y >= st.y1) continue;
    const f32 bc[3] = {1.0f - t, t, 0.0f};
    shade(st, x, y, bc);
  }
}

void drawPoint(const HostGxState& s, const RVertex& a) {
  Setup st;
  setupCommon(s, st, a, a, a);
  const s32 x = static_cast<s32>(std::floor(a.sx)), y = static_cast<s32>(std::floor(a.sy));
  if (x < st.x0 || x >= st.x1 || y < st.y0 || y >= st.y1) return;
  const f32 bc[3] = {1.0f, 0.0f, 0.0f};
  shade(st, x, y, bc);
}

}  // namespace gxr
