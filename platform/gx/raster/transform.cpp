// Vertex processing: position and normal matrices, projection, viewport, lighting of the
// two colour channels and texture coordinate generation.
#include <cmath>

#include "raster.h"

namespace gxr {

namespace {

// Three components as values, so that they stay in registers between the steps.
struct V3 {
  f32 x, y, z;
};

V3 load3(const f32 v[3]) { return {v[0], v[1], v[2]}; }

f32 dot3(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

__attribute__((always_inline)) inline V3 mul34(const f32 m[3][4], V3 v, f32 w) {
  auto row = [&](const f32 r[4]) { return r[0] * v.x + r[1] * v.y + r[2] * v.z + r[3] * w; };
  return {row(m[0]), row(m[1]), row(m[2])};
}

V3 normalized(V3 v) {
  const f32 len = std::sqrt(dot3(v, v));
  if (len > 0.0f) v.x /= len, v.y /= len, v.z /= len;
  return v;
}

// One light's share of a channel at a vertex: diffuse term times attenuation.
f32 lightShare(const VertexSetup::Part& c, const GXLightObj& l, V3 pos, V3 nrm) {
  V3 toLight = {l.pos[0] - pos.x, l.pos[1] - pos.y, l.pos[2] - pos.z};
  const f32 dist = std::sqrt(dot3(toLight, toLight));  // what normalizing divides by
  if (dist > 0.0f) toLight.x /= dist, toLight.y /= dist, toLight.z /= dist;
  const f32 nl = dot3(nrm, toLight);
  f32 diffuse = 1.0f;
  if (c.diffFn == GX_DF_SIGN)
    diffuse = nl;
  else if (c.diffFn == GX_DF_CLAMP)
    diffuse = nl > 0.0f ? nl : 0.0f;
  f32 atten = 1.0f;
  if (c.attnFn == GX_AF_SPOT) {
    const f32 cosA = dot3(toLight, load3(l.dir));
    const f32 aa = l.a0 + l.a1 * cosA + l.a2 * cosA * cosA;
    const f32 kd = l.k0 + l.k1 * dist + l.k2 * dist * dist;
    atten = (aa > 0.0f ? aa : 0.0f) / (kd > 0.0f ? kd : 1e-6f);
  } else if (c.attnFn == GX_AF_SPEC) {
    // The light's direction holds the half-angle vector; nothing behind the surface.
    f32 cosH = nl > 0.0f ? dot3(nrm, load3(l.dir)) : 0.0f;
    if (cosH < 0.0f) cosH = 0.0f;
    const f32 aa = l.a0 + l.a1 * cosH + l.a2 * cosH * cosH;
    const f32 kd = l.k0 + l.k1 * cosH + l.k2 * cosH * cosH;
    atten = (aa > 0.0f ? aa : 0.0f) / (kd > 0.0f ? kd : 1e-6f);
  }
  return diffuse * atten;
}

// All four components of channel n as one part of it has them (each component is worked
// out on its own, so the caller keeps the ones of that part).
void lightPart(const HostGxState& s, const VertexSetup::Part& part, u32 n, const u8 vtx[4], V3 pos, V3 nrm,
               f32 out[4]) {
  const u8* mat = part.matVtx ? vtx : &s.chanMatColor[n].r;
  const u8* amb = part.ambVtx ? vtx : &s.chanAmbColor[n].r;
#if defined(__SSE2__)
  // The components in the lanes of one register, each with the steps of the loops below
  // (the same single-precision operations in the same order, so the same bytes).
  auto lanes = [](const u8* c) {
    u32 bytes;
    __builtin_memcpy(&bytes, c, 4);
    const __m128i zero = _mm_setzero_si128();
    return _mm_cvtepi32_ps(
        _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(bytes)), zero), zero));
  };
  if (!part.lit) return _mm_storeu_ps(out, lanes(mat));
  __m128 sum = lanes(amb);
  for (u32 k = 0; k < part.lights; ++k) {
    const GXLightObj& light = s.lights[part.light[k]];
    sum = _mm_add_ps(sum, _mm_mul_ps(lanes(&light.color.r), _mm_set1_ps(lightShare(part, light, pos, nrm))));
  }
  // min and max keep their second operand when they compare false, as the clamp below does.
  const __m128 full = _mm_set1_ps(255.0f);
  const __m128 k = _mm_max_ps(_mm_setzero_ps(), _mm_min_ps(full, sum));
  _mm_storeu_ps(out, _mm_div_ps(_mm_mul_ps(lanes(mat), k), full));
#else
  if (!part.lit) {
    for (int i = 0; i < 4; ++i) out[i] = mat[i];
    return;
  }
  f32 sum[4];
  for (int i = 0; i < 4; ++i) sum[i] = amb[i];
  for (u32 k = 0; k < part.lights; ++k) {
    const GXLightObj& light = s.lights[part.light[k]];
    const f32 share = lightShare(part, light, pos, nrm);
    const u8* lc = &light.color.r;
    for (int i = 0; i < 4; ++i) sum[i] += lc[i] * share;
  }
  for (int i = 0; i < 4; ++i) {
    const f32 k = sum[i] < 0.0f ? 0.0f : sum[i] > 255.0f ? 255.0f : sum[i];
    out[i] = mat[i] * k / 255.0f;
  }
#endif
}

// Colour (rgb) and alpha of channel n: in one pass when both parts are alike.
void lightChannel(const VertexSetup& v, u32 n, const HostGxVertex& in, V3 pos, V3 nrm, f32 out[4]) {
  const VertexSetup::Channel& c = v.chan[n];
  const u8* vtx = n == 0 ? in.color : in.color1;
  lightPart(*v.s, c.part[0], n, vtx, pos, nrm, out);
  if (c.alike) return;
  f32 alpha[4];
  lightPart(*v.s, c.part[1], n, vtx, pos, nrm, alpha);
  out[3] = alpha[3];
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
  if (!p.lit) return p;
  p.diffFn = c.diffFn;
  p.attnFn = c.attnFn;
  for (u32 l = 0; l < 8; ++l) {
    if (c.lightMask & (1u << l)) p.light[p.lights++] = static_cast<u8>(l);
  }
  return p;
}

bool operator==(const VertexSetup::Part& a, const VertexSetup::Part& b) {
  if (a.lit != b.lit || a.matVtx != b.matVtx || (a.lit && a.ambVtx != b.ambVtx)) return false;
  if (!a.lit) return true;
  if (a.diffFn != b.diffFn || a.attnFn != b.attnFn || a.lights != b.lights) return false;
  for (u32 k = 0; k < a.lights; ++k) {
    if (a.light[k] != b.light[k]) return false;
  }
  return true;
}

void transformVertex(const VertexSetup& v, const HostGxVertex& in, RVertex& out) {
  const HostGxState& s = *v.s;
  const u32 slot = (in.mtxIdx / 3) % 10;
  const V3 view = mul34(s.posMtx[slot], load3(in.pos), 1.0f);
  V3 nrm = {0, 0, 0};
  if (v.normal) {
    const V3 n = load3(in.nrm);
    const f32(&m)[3][3] = s.nrmMtx[slot];
    nrm = normalized({dot3(load3(m[0]), n), dot3(load3(m[1]), n), dot3(load3(m[2]), n)});
  }
  const f32(&p)[4][4] = s.projection;
  if (s.projectionType == GX_ORTHOGRAPHIC) {
    out.clip[0] = p[0][0] * view.x + p[0][3];
    out.clip[1] = p[1][1] * view.y + p[1][3];
    out.clip[2] = p[2][2] * view.z + p[2][3];
    out.clip[3] = 1.0f;
  } else {
    out.clip[0] = p[0][0] * view.x + p[0][2] * view.z;
    out.clip[1] = p[1][1] * view.y + p[1][2] * view.z;
    out.clip[2] = p[2][2] * view.z + p[2][3];
    out.clip[3] = -view.z;
  }
  out.eyeZ = -view.z;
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
    V3 src = {0, 0, 1};
    if (g.src == GX_TG_POS) {
      src = load3(in.pos);
    } else if (g.src == GX_TG_NRM) {
      src = load3(in.nrm);
    } else if (g.src >= GX_TG_TEX0 && g.src <= GX_TG_TEX7) {
      const f32* t = g.src == GX_TG_TEX0 ? in.tex : in.texN[g.src - GX_TG_TEX1];
      src.x = t[0], src.y = t[1];
    } else if (g.src == GX_TG_COLOR0 || g.src == GX_TG_COLOR1) {
      const f32* c = out.col[g.src - GX_TG_COLOR0];
      src.x = c[0] / 255.0f, src.y = c[1] / 255.0f;
    }
    V3 r = {src.x, src.y, 1.0f};
    if (const auto* m = g.mtx) {
      // Coordinates from vertex texture coordinates and colours have (s, t, 1, 1).
      if (g.src >= GX_TG_TEX0) {
        auto row = [&](const f32 k[4]) { return k[0] * src.x + k[1] * src.y + k[2] + k[3]; };
        r = {row(m[0]), row(m[1]), row(m[2])};
      } else {
        r = mul34(m, src, 1.0f);
      }
      if (g.twoRows) r.z = 1.0f;
    } else if (g.src == GX_TG_POS || g.src == GX_TG_NRM) {
      r.z = g.twoRows ? 1.0f : src.z;
    }
    if (g.normalize) r = normalized(r);
    if (g.post) r = mul34(g.post, r, 1.0f);
    out.tex[i][0] = r.x, out.tex[i][1] = r.y, out.tex[i][2] = r.z;
  }
}

}  // namespace

void setupVertices(const HostGxState& s, VertexSetup& v) {
  v.s = &s;
  v.normal = false;
  v.chans = s.numChans < 2 ? s.numChans : 2;
  for (u32 n = 0; n < v.chans; ++n) {
    VertexSetup::Channel& c = v.chan[n];
    c.part[0] = partOf(s.chanCtrl[GX_COLOR0 + n]);
    c.part[1] = partOf(s.chanCtrl[GX_ALPHA0 + n]);
    c.alike = c.part[0] == c.part[1];
    v.normal = v.normal || c.part[0].lit || c.part[1].lit;  // the transformed normal is read only by lit channels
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

void transformVertices(const VertexSetup& v, const HostGxVertex* in, u32 n, RVertex* out) {
  for (u32 i = 0; i < n; ++i) {
    transformVertex(v, in[i], out[i]);
    toScreen(*v.s, out[i]);
  }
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
