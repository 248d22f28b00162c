// The colour combiner: every active stage's inputs, lerp, compare operations, bias,
// scale and clamping into its output register.
#include "raster.h"

namespace gxr {

namespace {

struct Regs {
  s32 r[4][4];  // GX_TEVPREV, GX_TEVREG0 .. 2; components r, g, b, a
};

s32 clampTo(s32 v, s32 lo, s32 hi) { return v < lo ? lo : v > hi ? hi : v; }

// Konstant value of a selection for component i (0..3).
s32 konst(const HostGxState& s, u32 sel, int i) {
  if (sel <= GX_TEV_KCSEL_1_8) return (8 - static_cast<s32>(sel)) * 255 / 8;
  if (sel >= GX_TEV_KCSEL_K0 && sel <= GX_TEV_KCSEL_K3) return (&s.kcolor[sel - GX_TEV_KCSEL_K0].r)[i];
  if (sel >= GX_TEV_KCSEL_K0_R && sel <= GX_TEV_KCSEL_K3_A) {
    const u32 k = (sel - GX_TEV_KCSEL_K0_R) & 3, comp = (sel - GX_TEV_KCSEL_K0_R) >> 2;
    return (&s.kcolor[k].r)[comp];
  }
  return 255;
}

s32 colorInput(const HostGxState& s, const GXTevStage& t, const Regs& g, u32 arg, int i, const u8 ras[4],
               const u8 tex[4]) {
  switch (arg) {
    case GX_CC_CPREV: return g.r[0][i];
    case GX_CC_APREV: return g.r[0][3];
    case GX_CC_C0: return g.r[1][i];
    case GX_CC_A0: return g.r[1][3];
    case GX_CC_C1: return g.r[2][i];
    case GX_CC_A1: return g.r[2][3];
    case GX_CC_C2: return g.r[3][i];
    case GX_CC_A2: return g.r[3][3];
    case GX_CC_TEXC: return tex[i];
    case GX_CC_TEXA: return tex[3];
    case GX_CC_RASC: return ras[i];
    case GX_CC_RASA: return ras[3];
    case GX_CC_ONE: return 255;
    case GX_CC_HALF: return 128;
    case GX_CC_KONST: return konst(s, t.kcsel, i);
    default: return 0;
  }
}

s32 alphaInput(const HostGxState& s, const GXTevStage& t, const Regs& g, u32 arg, const u8 ras[4], const u8 tex[4]) {
  switch (arg) {
    case GX_CA_APREV: return g.r[0][3];
    case GX_CA_A0: return g.r[1][3];
    case GX_CA_A1: return g.r[2][3];
    case GX_CA_A2: return g.r[3][3];
    case GX_CA_TEXA: return tex[3];
    case GX_CA_RASA: return ras[3];
    case GX_CA_KONST: return konst(s, t.kasel, 3);
    default: return 0;
  }
}

// (1 - c) a + c b with c in 0..255 taken as 0..1 (255 counts as a whole 1).
s32 mix(s32 a, s32 b, s32 c) {
  a &= 255, b &= 255, c &= 255;
  const s32 c256 = c + (c >> 7);
  return (a * (256 - c256) + b * c256 + 128) >> 8;
}

s32 finish(const GXTevStageOp& op, GXTevClampMode mode, s32 d, s32 value) {
  s32 v = op.op == GX_TEV_SUB ? d - value : d + value;
  if (op.op <= GX_TEV_SUB) {
    if (op.bias == GX_TB_ADDHALF) v += 128;
    else if (op.bias == GX_TB_SUBHALF) v -= 128;
    switch (op.scale) {
      case GX_CS_SCALE_2: v *= 2; break;
      case GX_CS_SCALE_4: v *= 4; break;
      case GX_CS_DIVIDE_2: v /= 2; break;
      default: break;
    }
  }
  if (op.clamp) {
    switch (mode) {
      case GX_TC_GE: return v >= 0 ? 255 : 0;
      case GX_TC_EQ: return v == 0 ? 255 : 0;
      case GX_TC_LE: return v <= 0 ? 255 : 0;
      default: return clampTo(v, 0, 255);
    }
  }
  return clampTo(v, -1024, 1023);
}

// Compare operations: the compared value of a and b (one or more components packed).
bool compare(u32 op, const s32 a[4], const s32 b[4], int comp) {
  auto pack = [](const s32 v[4], int n) {
    u32 r = 0;
    for (int i = n - 1; i >= 0; --i) r = (r << 8) | static_cast<u32>(v[i] & 255);
    return r;
  };
  switch (op) {
    case GX_TEV_COMP_R8_GT: return (a[0] & 255) > (b[0] & 255);
    case GX_TEV_COMP_R8_EQ: return (a[0] & 255) == (b[0] & 255);
    case GX_TEV_COMP_GR16_GT: return pack(a, 2) > pack(b, 2);
    case GX_TEV_COMP_GR16_EQ: return pack(a, 2) == pack(b, 2);
    case GX_TEV_COMP_BGR24_GT: return pack(a, 3) > pack(b, 3);
    case GX_TEV_COMP_BGR24_EQ: return pack(a, 3) == pack(b, 3);
    case GX_TEV_COMP_RGB8_GT: return (a[comp] & 255) > (b[comp] & 255);
    default: return (a[comp] & 255) == (b[comp] & 255);
  }
}

void swapped(const HostGxState& s, u32 table, const u8 in[4], u8 out[4]) {
  const u8* e = s.swapTable[table & 3];
  for (int i = 0; i < 4; ++i) out[i] = in[e[i] & 3];
}

}  // namespace

void combine(const HostGxState& s, const u8 ras[2][4], const u8 tex[16][4], u8 out[4]) {
  Regs g;
  for (int r = 0; r < 4; ++r) {
    g.r[r][0] = s.tevReg[r].r, g.r[r][1] = s.tevReg[r].g, g.r[r][2] = s.tevReg[r].b, g.r[r][3] = s.tevReg[r].a;
  }
  const u32 stages = s.numTevStages == 0 ? 1 : s.numTevStages > 16 ? 16 : s.numTevStages;
  static const u8 kZero[4] = {0, 0, 0, 0};
  for (u32 n = 0; n < stages; ++n) {
    const GXTevStage& t = s.tev[n];
    const u8* rasIn = t.color == GX_COLOR0A0 || t.color == GX_COLOR0 || t.color == GX_ALPHA0 ? ras[0]
                      : t.color == GX_COLOR1A1 || t.color == GX_COLOR1 || t.color == GX_ALPHA1 ? ras[1]
                                                                                                : kZero;
    u8 rs[4], ts[4];
    swapped(s, t.rasSwap, rasIn, rs);
    swapped(s, t.texSwap, tex[n], ts);
    s32 ca[4][4], aa[4];
    for (int k = 0; k < 4; ++k) {
      for (int i = 0; i < 3; ++i) ca[k][i] = colorInput(s, t, g, t.colorIn[k], i, rs, ts);
      ca[k][3] = 0;
      aa[k] = alphaInput(s, t, g, t.alphaIn[k], rs, ts);
    }
    s32 col[3];
    for (int i = 0; i < 3; ++i) {
      const s32 value = t.colorOp.op <= GX_TEV_SUB ? mix(ca[0][i], ca[1][i], ca[2][i])
                        : compare(t.colorOp.op, ca[0], ca[1], i) ? (ca[2][i] & 255)
                                                                 : 0;
      col[i] = finish(t.colorOp, t.clampMode, ca[3][i], value);
    }
    s32 alpha;
    {
      // Alpha compares of packed colours compare the colour inputs; A8 the alpha inputs.
      const s32 av[4] = {aa[0], aa[0], aa[0], aa[0]}, bv[4] = {aa[1], aa[1], aa[1], aa[1]};
      const bool packed = t.alphaOp.op >= GX_TEV_COMP_R8_GT && t.alphaOp.op <= GX_TEV_COMP_BGR24_EQ;
      const s32 value = t.alphaOp.op <= GX_TEV_SUB ? mix(aa[0], aa[1], aa[2])
                        : (packed ? compare(t.alphaOp.op, ca[0], ca[1], 0) : compare(t.alphaOp.op, av, bv, 3))
                            ? (aa[2] & 255)
                            : 0;
      alpha = finish(t.alphaOp, t.clampMode, aa[3], value);
    }
    const u32 cr = t.colorOp.out & 3, ar = t.alphaOp.out & 3;
    for (int i = 0; i < 3; ++i) g.r[cr][i] = col[i];
    g.r[ar][3] = alpha;
    if (n + 1 == stages) {
      for (int i = 0; i < 3; ++i) out[i] = static_cast<u8>(clampTo(g.r[cr][i], 0, 255));
      out[3] = static_cast<u8>(clampTo(g.r[ar][3], 0, 255));
    }
  }
}

}  // namespace gxr
