// Vertex processing: position and normal matrices, projection, viewport, lighting of the
// two colour channels and texture coordinate generation.
#include <cmath>

#include "raster.h"

namespace gxr {

namespace {

void mul34(const f32 m[3][4], const f32 v[3], f32 w, f32 out[3]) {
  for (int r = 0; r < 3; ++r) out[r] = m[r][0] * v[0] + m[r][1] * v[1] + m[r][2] * v[2] + m[r][3] * w;
}

f32 dot3(const f32 a[3], const f32 b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void normalize(f32 v[3]) {
  const f32 len = std::sqrt(dot3(v, v));
  if (len > 0.0f) v[0] /= len, v[1] /= len, v[2] /= len;
}

// One light's share of a channel at a vertex: diffuse term times attenuation.
f32 lightShare(const VertexSetup::Part& c, const GXLightObj& l, const f32 pos[3], const f32 nrm[3]) {
  f32 toLight[3] = {l.pos[0] - pos[0], l.pos[1] - pos[1], l.pos[2] - pos[2]};
  const f32 dist = std::sqrt(dot3(toLight, toLight));  // what normalize divides by
  if (dist > 0.0f) toLight[0] /= dist, toLight[1] /= dist, toLight[2] /= dist;
  const f32 nl = dot3(nrm, toLight);
  f32 diffuse = 1.0f;
  if (c.diffFn == GX_DF_SIGN)
    diffuse = nl;
  else if (c.diffFn == GX_DF_CLAMP)
    diffuse = nl > 0.0f ? nl : 0.0f;
  f32 atten = 1.0f;
  if (c.attnFn == GX_AF_SPOT) {
    const f32 cosA = dot3(toLight, l.dir);
    const f32 aa = l.a0 + l.a1 * cosA + l.a2 * cosA * cosA;
    const f32 kd = l.k0 + l.k1 * dist + l.k2 * dist * dist;
    atten = (aa > 0.0f ? aa : 0.0f) / (kd > 0.0f ? kd : 1e-6f);
  } else if (c.attnFn == GX_AF_SPEC) {
    // The light's direction holds the half-angle vector; nothing behind the surface.
    f32 cosH = nl > 0.0f ? dot3(nrm, l.dir) : 0.0f;
    if (cosH < 0.0f) cosH = 0.0f;
    const f32 aa = l.a0 + l.a1 * cosH + l.a2 * cosH * cosH;
    const f32 kd = l.k0 + l.k1 * cosH + l.k2 * cosH * cosH;
    atten = (aa > 0.0f ? aa : 0.0f) / (kd > 0.0f ? kd : 1e-6f);
  }
  return diffuse * atten;
}

// Colour (rgb, then a) of channel n. Each light's share is worked out once when the colour
// and the alpha are lit alike.
void lightChannel(const VertexSetup& v, u32 n, const HostGxVertex& in, const f32 pos[3], const f32 nrm[3], f32 out[4]) {
  const HostGxState& s = *v.s;
  const VertexSetup::Channel& c = v.chan[n];
  const u8* vtx = n == 0 ? in.color : in.color1;
  f32 shares[8];
  for (int alpha = 0; alpha < 2; ++alpha) {
    const VertexSetup::Part& part = c.part[alpha];
    const u8* mat = part.matVtx ? vtx : &s.chanMatColor[n].r;
    const int from = alpha ? 3 : 0, to = alpha ? 4 : 3;
    if (!part.lit) {
      for (int i = from; i < to; ++i) out[i] = mat[i];
      continue;
    }
    const u8* amb = part.ambVtx ? vtx : &s.chanAmbColor[n].r;
    if (!alpha || !c.sameLights) {
      for (u32 k = 0; k < part.lights; ++k) shares[k] = lightShare(part, s.lights[part.light[k]], pos, nrm);
    }
    f32 sum[4] = {0, 0, 0, 0};
    for (int i = from; i < to; ++i) sum[i] = amb[i];
    for (u32 k = 0; k < part.lights; ++k) {
      const u8* lc = &s.lights[part.light[k]].color.r;
      for (int i = from; i < to; ++i) sum[i] += lc[i] * shares[k];
    }
    for (int i = from; i < to; ++i) {
      const f32 k = sum[i] < 0.0f ? 0.0f : sum[i] > 255.0f ? 255.0f : sum[i];
      out[i] = mat[i] * k / 255.0f;
    }
  }
}

const f32 (*texMatrix(const HostGxState& s, u32 id))[4] {
  if (id >= GX_TEXMTX0 && id < GX_IDENTITY) return s.texMtx[(id - GX_TEXMTX0) / 3];
  if (id < GX_TEXMTX0 && id / 3 < 10) return s.posMtx[id / 3];  // position matrices serve too
  return nullptr;
}

VertexSetup::Part partOf(const GXChanCtrl& c) {
  VertexSetup::Part p{};
  p.lit = c.enable != 0;
  p.matVtx = c.matSrc == GX_SRC_VTX;
  p.ambVtx = c.ambSrc == GX_SRC_VTX;
  p.diffFn = c.diffFn;
  p.attnFn = c.attnFn;
  for (u32 l = 0; l < 8; ++l) {
    if (c.lightMask & (1u << l)) p.light[p.lights++] = static_cast<u8>(l);
  }
  return p;
}

}  // namespace

void setupVertices(const HostGxState& s, VertexSetup& v) {
  v.s = &s;
  v.normal = false;
  v.chans = s.numChans < 2 ? s.numChans : 2;
  for (u32 n = 0; n < v.chans; ++n) {
    const GXChanCtrl &rgb = s.chanCtrl[GX_COLOR0 + n], &a = s.chanCtrl[GX_ALPHA0 + n];
    VertexSetup::Channel& c = v.chan[n];
    c.part[0] = partOf(rgb);
    c.part[1] = partOf(a);
    c.sameLights =
        rgb.enable && a.enable && rgb.lightMask == a.lightMask && rgb.diffFn == a.diffFn && rgb.attnFn == a.attnFn;
    v.normal = v.normal || rgb.enable || a.enable;  // the transformed normal is read only by lit channels
  }
  v.coords = s.numTexGens < 8 ? s.numTexGens : 8;
  for (u32 i = 0; i < v.coords; ++i) {
    const GXTexCoordGen& g = s.texGen[i];
    VertexSetup::Coord& c = v.coord[i];
    c.src = g.src;
    c.mtx = texMatrix(s, g.mtx);
    c.post = g.postMtx != GX_PTIDENTITY && g.postMtx >= GX_PTTEXMTX0 && (g.postMtx - GX_PTTEXMTX0) / 3 < 20
                 ? s.ptTexMtx[(g.postMtx - GX_PTTEXMTX0) / 3]
                 : nullptr;
    c.twoRows = g.func == GX_TG_MTX2x4;
    c.normalize = g.normalize != 0;
  }
}

void transformVertex(const VertexSetup& v, const HostGxVertex& in, RVertex& out) {
  const HostGxState& s = *v.s;
  const u32 slot = (in.mtxIdx / 3) % 10;
  f32 view[3], nrm[3] = {0, 0, 0};
  mul34(s.posMtx[slot], in.pos, 1.0f, view);
  if (v.normal) {
    for (int r = 0; r < 3; ++r) nrm[r] = dot3(s.nrmMtx[slot][r], in.nrm);
    normalize(nrm);
  }
  const f32(&p)[4][4] = s.projection;
  if (s.projectionType == GX_ORTHOGRAPHIC) {
    out.clip[0] = p[0][0] * view[0] + p[0][3];
    out.clip[1] = p[1][1] * view[1] + p[1][3];
    out.clip[2] = p[2][2] * view[2] + p[2][3];
    out.clip[3] = 1.0f;
  } else {
    out.clip[0] = p[0][0] * view[0] + p[0][2] * view[2];
    out.clip[1] = p[1][1] * view[1] + p[1][2] * view[2];
    out.clip[2] = p[2][2] * view[2] + p[2][3];
    out.clip[3] = -view[2];
  }
  out.eyeZ = -view[2];
  for (u32 n = 0; n < 2; ++n) {
    if (n < v.chans)
      lightChannel(v, n, in, view, nrm, out.col[n]);
    else
      out.col[n][0] = out.col[n][1] = out.col[n][2] = out.col[n][3] = 0.0f;
  }
  for (u32 i = 0; i < v.coords; ++i) {
    const VertexSetup::Coord& g = v.coord[i];
    // Position and normal are taken as sent, in model space, as (x, y, z, 1): the texture
    // matrix carries view . model itself, and its fourth column adds to normals too.
    f32 src[3] = {0, 0, 1};
    if (g.src == GX_TG_POS) {
      src[0] = in.pos[0], src[1] = in.pos[1], src[2] = in.pos[2];
    } else if (g.src == GX_TG_NRM) {
      src[0] = in.nrm[0], src[1] = in.nrm[1], src[2] = in.nrm[2];
    } else if (g.src >= GX_TG_TEX0 && g.src <= GX_TG_TEX7) {
      const f32* t = g.src == GX_TG_TEX0 ? in.tex : in.texN[g.src - GX_TG_TEX1];
      src[0] = t[0], src[1] = t[1];
    } else if (g.src == GX_TG_COLOR0 || g.src == GX_TG_COLOR1) {
      const f32* c = out.col[g.src - GX_TG_COLOR0];
      src[0] = c[0] / 255.0f, src[1] = c[1] / 255.0f;
    }
    f32 r[3] = {src[0], src[1], 1.0f};
    if (const auto* m = g.mtx) {
      // Coordinates from vertex texture coordinates and colours have (s, t, 1, 1).
      if (g.src >= GX_TG_TEX0) {
        for (int k = 0; k < 3; ++k) r[k] = m[k][0] * src[0] + m[k][1] * src[1] + m[k][2] + m[k][3];
      } else {
        mul34(m, src, 1.0f, r);
      }
      if (g.twoRows) r[2] = 1.0f;
    } else if (g.src == GX_TG_POS || g.src == GX_TG_NRM) {
      r[0] = src[0], r[1] = src[1], r[2] = g.twoRows ? 1.0f : src[2];
    }
    if (g.normalize) normalize(r);
    if (g.post) {
      f32 q[3];
      mul34(g.post, r, 1.0f, q);
      r[0] = q[0], r[1] = q[1], r[2] = q[2];
    }
    out.tex[i][0] = r[0], out.tex[i][1] = r[1], out.tex[i][2] = r[2];
  }
}

void toScreen(const HostGxState& s, RVertex& v) {
  const f32 w = v.clip[3] != 0.0f ? v.clip[3] : 1e-6f;
  v.invW = 1.0f / w;
  const f32* vp = s.viewport;
  v.sx = vp[0] + vp[2] * 0.5f * (1.0f + v.clip[0] * v.invW);
  v.sy = vp[1] + vp[3] * 0.5f * (1.0f - v.clip[1] * v.invW);
  // Depth: -1 .. 0 in normalised coordinates maps to the viewport's near .. far.
  const f32 zn = v.clip[2] * v.invW;
  v.sz = vp[4] + (vp[5] - vp[4]) * (1.0f + zn);
}

RVertex lerp(const RVertex& a, const RVertex& b, f32 t) {
  RVertex r;
  for (int i = 0; i < 4; ++i) r.clip[i] = a.clip[i] + (b.clip[i] - a.clip[i]) * t;
  r.eyeZ = a.eyeZ + (b.eyeZ - a.eyeZ) * t;
  for (int n = 0; n < 2; ++n) {
    for (int i = 0; i < 4; ++i) r.col[n][i] = a.col[n][i] + (b.col[n][i] - a.col[n][i]) * t;
  }
  for (int n = 0; n < 8; ++n) {
    for (int i = 0; i < 3; ++i) r.tex[n][i] = a.tex[n][i] + (b.tex[n][i] - a.tex[n][i]) * t;
  }
  r.sx = r.sy = r.sz = r.invW = 0.0f;
  return r;
}

u32 clipTriangle(const RVertex tri[3], RVertex out[9]) {
  // Sutherland-Hodgman against z >= -w (near) and z <= 0 (far).
  RVertex a[9], b[9];
  u32 n = 3;
  for (u32 i = 0; i < 3; ++i) a[i] = tri[i];
  for (int plane = 0; plane < 2; ++plane) {
    auto dist = [plane](const RVertex& v) { return plane == 0 ? v.clip[2] + v.clip[3] : -v.clip[2]; };
    u32 m = 0;
    for (u32 i = 0; i < n; ++i) {
      const RVertex& p = a[i];
      const RVertex& q = a[(i + 1) % n];
      const f32 dp = dist(p), dq = dist(q);
      if (dp >= 0.0f) b[m++] = p;
      if ((dp >= 0.0f) != (dq >= 0.0f) && m < 9) b[m++] = lerp(p, q, dp / (dp - dq));
    }
    n = m;
    for (u32 i = 0; i < n; ++i) a[i] = b[i];
    if (n < 3) return 0;
  }
  for (u32 i = 0; i < n; ++i) out[i] = a[i];
  return n;
}

}  // namespace gxr
