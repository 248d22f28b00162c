// Matrix and vector maths.
#include "platform/include/mtx.h"

#include <cmath>

namespace {
// Builds and combines affine transforms, projection matrices and three-component vectors for the
// renderer's maths. A 3x4 matrix is stored by rows with its translation in column 3, multiplies
// column vectors, and stands for a 4x4 matrix whose bottom row is 0 0 0 1. Results that would
// overwrite their own inputs are built in a local first, so source and destination may be the same
// object. The functions share no mutable state, and the larger ones are composed from the small
// vector and copy helpers.
constexpr f32 kPi = 3.14159265358979323846f;
}

void PSMTXIdentity(MtxPtr m) {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) m[r][c] = r == c ? 1.0f : 0.0f;
  }
}

void PSMTXCopy(CMtxPtr src, MtxPtr dst) {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) dst[r][c] = src[r][c];
  }
}

// The product applies b first and then a: multiplying a vector by ab equals multiplying it by b
// and the result by a.
void PSMTXConcat(CMtxPtr a, CMtxPtr b, MtxPtr ab) {
  Mtx t;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) {
      // The implicit bottom row of b contributes only in column 3, where its 1 carries a's
      // translation through.
      t[r][c] = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c] + (c == 3 ? a[r][3] : 0.0f);
    }
  }
  PSMTXCopy(t, ab);
}

// Inverts the 3x3 part by cofactors over the determinant, then derives the translation from it.
// Returns 0 and leaves inv untouched when the determinant is exactly zero; a nearly singular
// matrix is still inverted.
u32 PSMTXInverse(CMtxPtr s, MtxPtr inv) {
  const f32 det = s[0][0] * (s[1][1] * s[2][2] - s[1][2] * s[2][1]) -
                  s[0][1] * (s[1][0] * s[2][2] - s[1][2] * s[2][0]) + s[0][2] * (s[1][0] * s[2][1] - s[1][1] * s[2][0]);
  if (det == 0.0f) return 0;
  const f32 d = 1.0f / det;
  Mtx t;
  t[0][0] = (s[1][1] * s[2][2] - s[1][2] * s[2][1]) * d;
  t[0][1] = -(s[0][1] * s[2][2] - s[0][2] * s[2][1]) * d;
  t[0][2] = (s[0][1] * s[1][2] - s[0][2] * s[1][1]) * d;
  t[1][0] = -(s[1][0] * s[2][2] - s[1][2] * s[2][0]) * d;
  t[1][1] = (s[0][0] * s[2][2] - s[0][2] * s[2][0]) * d;
  t[1][2] = -(s[0][0] * s[1][2] - s[0][2] * s[1][0]) * d;
  t[2][0] = (s[1][0] * s[2][1] - s[1][1] * s[2][0]) * d;
  t[2][1] = -(s[0][0] * s[2][1] - s[0][1] * s[2][0]) * d;
  t[2][2] = (s[0][0] * s[1][1] - s[0][1] * s[1][0]) * d;
  for (int r = 0; r < 3; ++r) {
    // The new translation is the old one taken through the inverted 3x3 and negated, so t's first
    // three columns must be complete. A scale of 2 with a move of 6 on x gives 0.5 and -3.
    t[r][3] = -(t[r][0] * s[0][3] + t[r][1] * s[1][3] + t[r][2] * s[2][3]);
  }
  PSMTXCopy(t, inv);
  return 1;
}

void PSMTXTranspose(CMtxPtr src, MtxPtr xpose) {
  Mtx t;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) t[r][c] = src[c][r];
    t[r][3] = 0.0f;
  }
  PSMTXCopy(t, xpose);
}

// The inverse transpose keeps normals perpendicular to surfaces under uneven scaling. The
// transpose drops the translation, and a singular src leaves invX unwritten.
u32 PSMTXInvXpose(CMtxPtr src, MtxPtr invX) {
  Mtx inv;
  if (!PSMTXInverse(src, inv)) return 0;
  PSMTXTranspose(inv, invX);
  return 1;
}

void PSMTXMultVec(CMtxPtr m, const Vec* s, Vec* d) {
  const Vec v = *s;
  d->x = m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z + m[0][3];
  d->y = m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z + m[1][3];
  d->z = m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z + m[2][3];
}

// Leaves out the translation column, as directions need: moving an object must not change them.
void PSMTXMultVecSR(CMtxPtr m, const Vec* s, Vec* d) {
  const Vec v = *s;
  d->x = m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z;
  d->y = m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z;
  d->z = m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z;
}

void PSMTXTrans(MtxPtr m, f32 x, f32 y, f32 z) {
  PSMTXIdentity(m);
  m[0][3] = x;
  m[1][3] = y;
  m[2][3] = z;
}

void PSMTXTransApply(CMtxPtr src, MtxPtr dst, f32 x, f32 y, f32 z) {
  PSMTXCopy(src, dst);
  dst[0][3] += x;
  dst[1][3] += y;
  dst[2][3] += z;
}

void PSMTXScale(MtxPtr m, f32 x, f32 y, f32 z) {
  PSMTXIdentity(m);
  m[0][0] = x;
  m[1][1] = y;
  m[2][2] = z;
}

// Positive angles turn counterclockwise seen from the axis's positive end: a quarter turn about z
// takes +x to +y. An unknown axis letter leaves the identity.
void PSMTXRotRad(MtxPtr m, char axis, f32 rad) {
  const f32 s = std::sin(rad);
  const f32 c = std::cos(rad);
  PSMTXIdentity(m);
  switch (axis) {
    case 'x':
    case 'X':
      m[1][1] = c;
      m[1][2] = -s;
      m[2][1] = s;
      m[2][2] = c;
      break;
    case 'y':
    case 'Y':
      m[0][0] = c;
      m[0][2] = s;
      m[2][0] = -s;
      m[2][2] = c;
      break;
    case 'z':
    case 'Z':
      m[0][0] = c;
      m[0][1] = -s;
      m[1][0] = s;
      m[1][1] = c;
      break;
    default: break;
  }
}

void C_MTXLookAt(MtxPtr m, const Vec* camPos, const Vec* camUp, const Vec* target) {
  Vec look, right, up;
  PSVECSubtract(camPos, target, &look);  // camera looks down -z: z axis points back
  PSVECNormalize(&look, &look);
  PSVECCrossProduct(camUp, &look, &right);
  PSVECNormalize(&right, &right);
  // Both inputs are unit length and perpendicular, so up needs no normalizing. If camUp is
  // parallel to the view direction, right is zero and so is up, which flattens the matrix.
  PSVECCrossProduct(&look, &right, &up);
  const Vec axes[3] = {right, up, look};
  for (int r = 0; r < 3; ++r) {
    m[r][0] = axes[r].x;
    m[r][1] = axes[r].y;
    m[r][2] = axes[r].z;
    // Moves the camera to the origin: from (0,0,5) looking at the origin, row 2 gets -5, so the
    // target lands at z = -5.
    m[r][3] = -PSVECDotProduct(&axes[r], camPos);
  }
}

void C_MTXFrustum(f32 m[4][4], f32 t, f32 b, f32 l, f32 r, f32 n, f32 f) {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) m[i][j] = 0.0f;
  }
  m[0][0] = 2.0f * n / (r - l);
  m[0][2] = (r + l) / (r - l);
  m[1][1] = 2.0f * n / (t - b);
  m[1][2] = (t + b) / (t - b);
  // With w = -z from the last row, depth after the divide runs from -1 at the near plane to 0 at
  // the far plane.
  m[2][2] = -n / (f - n);
  m[2][3] = -(f * n) / (f - n);
  m[3][2] = -1.0f;
}

void C_MTXPerspective(f32 m[4][4], f32 fovYDeg, f32 aspect, f32 n, f32 f) {
  // Cotangent of half the vertical angle, converted from degrees: 90 degrees gives 1, and an
  // aspect of 2 then halves the x scale.
  const f32 cot = 1.0f / std::tan(fovYDeg * 0.5f * kPi / 180.0f);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) m[i][j] = 0.0f;
  }
  m[0][0] = cot / aspect;
  m[1][1] = cot;
  m[2][2] = -n / (f - n);
  m[2][3] = -(f * n) / (f - n);
  m[3][2] = -1.0f;
}

void C_MTXOrtho(f32 m[4][4], f32 t, f32 b, f32 l, f32 r, f32 n, f32 f) {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) m[i][j] = 0.0f;
  }
  m[0][0] = 2.0f / (r - l);
  m[0][3] = -(r + l) / (r - l);
  m[1][1] = 2.0f / (t - b);
  m[1][3] = -(t + b) / (t - b);
  // Depth covers the same -1 to 0 range as the perspective matrices, but w stays 1.
  m[2][2] = -1.0f / (f - n);
  m[2][3] = -f / (f - n);
  m[3][3] = 1.0f;
}

void PSVECAdd(const Vec* a, const Vec* b, Vec* ab) { *ab = {a->x + b->x, a->y + b->y, a->z + b->z}; }
void PSVECSubtract(const Vec* a, const Vec* b, Vec* ab) { *ab = {a->x - b->x, a->y - b->y, a->z - b->z}; }
void PSVECScale(const Vec* s, Vec* d, f32 k) { *d = {s->x * k, s->y * k, s->z * k}; }
f32 PSVECDotProduct(const Vec* a, const Vec* b) { return a->x * b->x + a->y * b->y + a->z * b->z; }
f32 PSVECMag(const Vec* v) { return std::sqrt(PSVECDotProduct(v, v)); }

void PSVECNormalize(const Vec* src, Vec* unit) {
  const f32 mag = PSVECMag(src);
  // A zero vector stays zero instead of turning into NaN through a division by zero.
  PSVECScale(src, unit, mag > 0.0f ? 1.0f / mag : 0.0f);
}

void PSVECCrossProduct(const Vec* a, const Vec* b, Vec* axb) {
  *axb = {a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x};
}

void C_MTXLightFrustum(MtxPtr m, f32 t, f32 b, f32 l, f32 r, f32 n, f32 scaleS, f32 scaleT, f32 transS, f32 transT) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 4; ++j) m[i][j] = 0.0f;
  }
  // q = -z; s/q = (2n x/q - (r + l)) / (r - l) scaled and moved.
  m[0][0] = 2.0f * n / (r - l) * scaleS;
  // The offset is subtracted because this column is multiplied by z and then divided by -z, which
  // flips its sign.
  m[0][2] = (r + l) / (r - l) * scaleS - transS;
  m[1][1] = 2.0f * n / (t - b) * scaleT;
  m[1][2] = (t + b) / (t - b) * scaleT - transT;
  m[2][2] = -1.0f;
}

void C_MTXLightOrtho(MtxPtr m, f32 t, f32 b, f32 l, f32 r, f32 scaleS, f32 scaleT, f32 transS, f32 transT) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 4; ++j) m[i][j] = 0.0f;
  }
  m[0][0] = 2.0f / (r - l) * scaleS;
  m[0][3] = -(r + l) / (r - l) * scaleS + transS;
  m[1][1] = 2.0f / (t - b) * scaleT;
  m[1][3] = -(t + b) / (t - b) * scaleT + transT;
  // The third row yields a constant 1, so dividing by q changes nothing. With scale and offset
  // both 0.5, x from l to r maps to 0 to 1.
  m[2][3] = 1.0f;
}

void C_VECHalfAngle(const Vec* a, const Vec* b, Vec* half) {
  // Both inputs are reversed before averaging, so vectors pointing towards the surface give a half
  // vector pointing away from it. Exactly opposite inputs cancel and give zero.
  Vec na{-a->x, -a->y, -a->z}, nb{-b->x, -b->y, -b->z};
  PSVECNormalize(&na, &na);
  PSVECNormalize(&nb, &nb);
  Vec h;
  PSVECAdd(&na, &nb, &h);
  if (PSVECDotProduct(&h, &h) > 0.0f)
    PSVECNormalize(&h, half);
  else
    *half = {0.0f, 0.0f, 0.0f};
}
