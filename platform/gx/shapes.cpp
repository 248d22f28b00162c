// The primitive helpers: cube, cylinder, sphere and torus with normals, sent through
// vertex format 3 with direct positions and normals; the caller's descriptor is kept.
#include <cmath>
#include <cstring>

#include "platform/gx/gx_internal.h"

namespace {

// Draws unit-sized solids by sending one position and one normal per vertex between GXBegin and
// GXEnd. The functions that take edge counts return early when there are too few to close the
// shape. Each drawing function then holds a SavedDesc, which switches the shared vertex descriptor
// and one format slot to direct floats and puts them back on return. The vertex count given to
// GXBegin is worked out beforehand and has to match the vertex() calls that follow.
constexpr u32 kShapeFmt = 3;
constexpr f32 kPi = 3.14159265358979f;

struct SavedDesc {
  GXAttrType desc[GX_VA_COUNT];
  GXVtxAttrFmt pos, nrm;
  SavedDesc() {
    // The copies come before the clear below, which would wipe the descriptor they are taken from.
    std::memcpy(desc, gx.desc, sizeof desc);
    pos = gx.state.vtxAttrFmt[kShapeFmt][GX_VA_POS];
    nrm = gx.state.vtxAttrFmt[kShapeFmt][GX_VA_NRM];
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
    GXSetVtxAttrFmt(kShapeFmt, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(kShapeFmt, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
  }
  ~SavedDesc() {
    GXClearVtxDesc();
    for (u32 a = 0; a < GX_VA_COUNT; ++a) {
      // Entries that were GX_NONE need no call, because the clear has just put them in that state.
      if (desc[a] != GX_NONE) GXSetVtxDesc(static_cast<GXAttr>(a), desc[a]);
    }
    GXSetVtxAttrFmt(kShapeFmt, GX_VA_POS, pos.cnt, pos.type, pos.frac);
    GXSetVtxAttrFmt(kShapeFmt, GX_VA_NRM, nrm.cnt, nrm.type, nrm.frac);
  }
};

void vertex(f32 x, f32 y, f32 z, f32 nx, f32 ny, f32 nz) {
  GXPosition3f32(x, y, z);
  GXNormal3f32(nx, ny, nz);
}

}  // namespace

void GXDrawCube() {
  const SavedDesc keep;
  // Faces as (normal axis, sign); corners wound clockwise seen from outside.
  static const f32 kFaces[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  GXBegin(GX_QUADS, kShapeFmt, 24);
  for (const auto& n : kFaces) {
    // Two axes spanning the face, u x v = n.
    f32 u[3] = {n[1] != 0 || n[2] != 0 ? 1.0f : 0.0f, n[0] != 0 ? 1.0f : 0.0f, 0};
    f32 v[3] = {n[1] * u[2] - n[2] * u[1], n[2] * u[0] - n[0] * u[2], n[0] * u[1] - n[1] * u[0]};
    const f32 corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    for (const auto& c : corners) {
      vertex(n[0] + c[0] * u[0] + c[1] * v[0], n[1] + c[0] * u[1] + c[1] * v[1], n[2] + c[0] * u[2] + c[1] * v[2], n[0],
             n[1], n[2]);
    }
  }
  GXEnd();
}

void GXDrawCylinder(u8 numEdges) {
  if (numEdges < 3) return;
  const SavedDesc keep;
  GXBegin(GX_TRIANGLESTRIP, kShapeFmt, static_cast<u16>(2 * (numEdges + 1)));
  for (u32 i = 0; i <= numEdges; ++i) {
    // The modulo makes the last pair reuse angle 0 exactly, so rounding of a full turn leaves no
    // seam. With 4 edges, i runs from 0 to 4 and sends 10 vertices.
    const f32 a = 2 * kPi * static_cast<f32>(i % numEdges) / numEdges;
    const f32 x = std::cos(a), y = std::sin(a);
    vertex(x, y, 1, x, y, 0);
    vertex(x, y, -1, x, y, 0);
  }
  GXEnd();
  for (int side = 1; side >= -1; side -= 2) {  // the two caps as fans
    GXBegin(GX_TRIANGLEFAN, kShapeFmt, static_cast<u16>(numEdges + 2));
    vertex(0, 0, static_cast<f32>(side), 0, 0, static_cast<f32>(side));
    for (u32 i = 0; i <= numEdges; ++i) {
      // The sign turns the rim the other way for the far cap, so both are wound clockwise seen
      // from outside.
      const f32 a = 2 * kPi * static_cast<f32>(i % numEdges) / numEdges * static_cast<f32>(-side);
      vertex(std::cos(a), std::sin(a), static_cast<f32>(side), 0, 0, static_cast<f32>(side));
    }
    GXEnd();
  }
}

void GXDrawSphere(u8 numMajor, u8 numMinor) {
  if (numMajor < 2 || numMinor < 3) return;
  const SavedDesc keep;
  for (u32 i = 0; i < numMajor; ++i) {  // bands of latitude
    const f32 a0 = kPi * static_cast<f32>(i) / numMajor - kPi / 2,
              a1 = kPi * static_cast<f32>(i + 1) / numMajor - kPi / 2;
    GXBegin(GX_TRIANGLESTRIP, kShapeFmt, static_cast<u16>(2 * (numMinor + 1)));
    for (u32 j = 0; j <= numMinor; ++j) {
      const f32 b = 2 * kPi * static_cast<f32>(j % numMinor) / numMinor;
      // The upper edge goes first; swapping the two would reverse the winding.
      for (f32 a : {a1, a0}) {
        const f32 x = std::cos(a) * std::cos(b), y = std::cos(a) * std::sin(b), z = std::sin(a);
        vertex(x, y, z, x, y, z);
      }
    }
    GXEnd();
  }
}

void GXDrawTorus(f32 rc, u8 numc, u8 numt) {
  if (numc < 3 || numt < 3) return;
  const SavedDesc keep;
  for (u32 i = 0; i < numc; ++i) {  // around the tube
    GXBegin(GX_TRIANGLESTRIP, kShapeFmt, static_cast<u16>(2 * (numt + 1)));
    for (u32 j = 0; j <= numt; ++j) {
      const f32 t = 2 * kPi * static_cast<f32>(j % numt) / numt;
      for (u32 k : {i + 1, i}) {
        // With numc 3, the last band has k = 3, which wraps to 0 and closes the tube.
        const f32 s = 2 * kPi * static_cast<f32>(k % numc) / numc;
        const f32 nx = std::cos(s) * std::cos(t), ny = std::cos(s) * std::sin(t), nz = std::sin(s);
        // The ring has radius 1 and the tube radius rc; the normal leaves out the ring centre.
        vertex(std::cos(t) + rc * nx, std::sin(t) + rc * ny, rc * nz, nx, ny, nz);
      }
    }
    GXEnd();
  }
}
