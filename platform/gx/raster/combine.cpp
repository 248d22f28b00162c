// The colour combiner: every active stage's inputs, lerp, compare operations, bias,
// scale and clamping into its output register.
#include "raster.h"

namespace gxr {

namespace {

// Turns the state's combiner stages into a compact table, then runs that table on one set of
// channel and texel colours. compileTev resolves every stage argument to a row and component of a
// small grid, works out constants and swaps, and looks for a shortcut. combineStages loads the
// grid's registers, refills the texel, channel and constant rows at each stage, and writes results
// back to rows 0 to 3, where later stages read them. The table is a snapshot: a state change needs
// a new compileTev.
s32 clampTo(s32 v, s32 lo, s32 hi) { return v < lo ? lo : v > hi ? hi : v; }

// Konstant value of a selection for component i (0..3).
s32 konst(const HostGxState& s, u32 sel, int i) {
  // These selections count down in eighths from full: 0 gives 255, 4 gives 4 * 255 / 8 = 127, the
  // fraction cut off.
  if (sel <= GX_TEV_KCSEL_1_8) return (8 - static_cast<s32>(sel)) * 255 / 8;
  if (sel >= GX_TEV_KCSEL_K0 && sel <= GX_TEV_KCSEL_K3) return (&s.kcolor[sel - GX_TEV_KCSEL_K0].r)[i];
  if (sel >= GX_TEV_KCSEL_K0_R && sel <= GX_TEV_KCSEL_K3_A) {
    // The selections run through all four registers for one component before the next: offset 6 is
    // register 2, component 1 (green).
    const u32 k = (sel - GX_TEV_KCSEL_K0_R) & 3, comp = (sel - GX_TEV_KCSEL_K0_R) >> 2;
    return (&s.kcolor[k].r)[comp];
  }
  return 255;
}

// Rows 0 to 3 of the grid are the registers a stage can write; these rows hold its other inputs.
constexpr u8 kRowTex = 4, kRowRas = 5, kRowKonst = 6, kRowZero = 7, kRowOne = 8, kRowHalf = 9, kRows = 10;
constexpr u8 kSame = 4;  // the component being computed

// An argument that names an alpha fixes component 3, so one value feeds red, green and blue alike;
// an unlisted argument reads zero.
TevInput colorInput(u32 arg) {
  switch (arg) {
    case GX_CC_CPREV: return {0, kSame};
    case GX_CC_APREV: return {0, 3};
    case GX_CC_C0: return {1, kSame};
    case GX_CC_A0: return {1, 3};
    case GX_CC_C1: return {2, kSame};
    case GX_CC_A1: return {2, 3};
    case GX_CC_C2: return {3, kSame};
    case GX_CC_A2: return {3, 3};
    case GX_CC_TEXC: return {kRowTex, kSame};
    case GX_CC_TEXA: return {kRowTex, 3};
    case GX_CC_RASC: return {kRowRas, kSame};
    case GX_CC_RASA: return {kRowRas, 3};
    case GX_CC_ONE: return {kRowOne, kSame};
    case GX_CC_HALF: return {kRowHalf, kSame};
    case GX_CC_KONST: return {kRowKonst, kSame};
    default: return {kRowZero, kSame};
  }
}

TevInput alphaInput(u32 arg) {
  switch (arg) {
    case GX_CA_APREV: return {0, 3};
    case GX_CA_A0: return {1, 3};
    case GX_CA_A1: return {2, 3};
    case GX_CA_A2: return {3, 3};
    case GX_CA_TEXA: return {kRowTex, 3};
    case GX_CA_RASA: return {kRowRas, 3};
    case GX_CA_KONST: return {kRowKonst, 3};
    default: return {kRowZero, 3};
  }
}

// Bias comes before scale, and compare operations skip both. With d 10, value 200, a bias of +128
// and scale 2 the result is 676: 255 when clamped, 676 when not.
s32 finish(const GXTevStageOp& op, GXTevClampMode mode, s32 d, s32 value) {
  s32 v = op.op == GX_TEV_SUB ? d - value : d + value;
  if (op.op <= GX_TEV_SUB) {
    if (op.bias == GX_TB_ADDHALF)
      v += 128;
    else if (op.bias == GX_TB_SUBHALF)
      v -= 128;
    switch (op.scale) {
      case GX_CS_SCALE_2: v *= 2; break;
      case GX_CS_SCALE_4: v *= 4; break;
      case GX_CS_DIVIDE_2: v /= 2; break;
      default: break;
    }
  }
  if (op.clamp) {
    // With clamping on, the three comparing modes turn the result into a mask of 255 or 0 by its
    // sign.
    switch (mode) {
      case GX_TC_GE: return v >= 0 ? 255 : 0;
      case GX_TC_EQ: return v == 0 ? 255 : 0;
      case GX_TC_LE: return v <= 0 ? 255 : 0;
      default: return clampTo(v, 0, 255);
    }
  }
  // Unclamped results keep their sign and excess for later stages.
  return clampTo(v, -1024, 1023);
}

// Compare operations: the compared value of a and b (one or more components packed).
bool compare(u32 op, const s32 a[4], const s32 b[4], int comp) {
  // Component 0 lands in the lowest byte, so the highest component decides a greater-than first:
  // {1, 2} packs to 513. Only low bytes count, so -1 compares as 255.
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

bool identitySwap(const u8 t[4]) { return t[0] == 0 && t[1] == 1 && t[2] == 2 && t[3] == 3; }

// The output register is not checked: shortcuts are for a single stage, whose result goes straight
// out wherever it is stored.
bool plainOp(const GXTevStageOp& op) {
  return op.op == GX_TEV_ADD && op.bias == GX_TB_ZERO && op.scale == GX_CS_SCALE_1 && op.clamp;
}

// One stage whose result is a plain function of the texel and the channel colour.
TevShortcut shortcutOf(const TevCode& code) {
  if (code.stages != 1) return TEV_GENERAL;
  const TevStageCode& t = code.stage[0];
  if (!identitySwap(t.rasSwap) || !identitySwap(t.texSwap) || t.ras > 1) return TEV_GENERAL;
  if (!plainOp(t.colorOp) || !plainOp(t.alphaOp) || t.clampMode != GX_TC_LINEAR) return TEV_GENERAL;
  auto is = [](const TevInput in[4], TevInput a, TevInput b, TevInput c, TevInput d) {
    auto eq = [](TevInput x, TevInput y) { return x.row == y.row && x.comp == y.comp; };
    return eq(in[0], a) && eq(in[1], b) && eq(in[2], c) && eq(in[3], d);
  };
  // Both read zero, but the match compares components too, so each must equal what colorInput or
  // alphaInput returns for zero.
  const TevInput zc{kRowZero, kSame}, za{kRowZero, 3};
  if (is(t.color, zc, {kRowTex, kSame}, {kRowRas, kSame}, zc) && is(t.alpha, za, {kRowTex, 3}, {kRowRas, 3}, za)) {
    return TEV_MODULATE;
  }
  if (is(t.color, zc, zc, zc, {kRowRas, kSame}) && is(t.alpha, za, za, za, {kRowRas, 3})) return TEV_PASSCLR;
  if (is(t.color, zc, zc, zc, {kRowTex, kSame}) && is(t.alpha, za, za, za, {kRowTex, 3})) return TEV_REPLACE;
  return TEV_GENERAL;
}

}  // namespace

void compileTev(const HostGxState& s, TevCode& code) {
  // The output is written in the last stage's pass, so at least one stage has to run; 16 is the
  // number of texels combineStages takes.
  code.stages = s.numTevStages == 0 ? 1 : s.numTevStages > 16 ? 16 : s.numTevStages;
  for (int r = 0; r < 4; ++r) {
    code.regs[r][0] = s.tevReg[r].r, code.regs[r][1] = s.tevReg[r].g;
    code.regs[r][2] = s.tevReg[r].b, code.regs[r][3] = s.tevReg[r].a;
  }
  for (u32 n = 0; n < code.stages; ++n) {
    const GXTevStage& t = s.tev[n];
    TevStageCode& c = code.stage[n];
    for (int k = 0; k < 4; ++k) {
      c.color[k] = colorInput(t.colorIn[k]);
      c.alpha[k] = alphaInput(t.alphaIn[k]);
    }
    c.colorOp = t.colorOp, c.alphaOp = t.alphaOp;
    c.clampMode = t.clampMode;
    for (int i = 0; i < 3; ++i) c.konst[i] = konst(s, t.kcsel, i);
    c.konst[3] = konst(s, t.kasel, 3);
    for (int i = 0; i < 4; ++i) {
      c.rasSwap[i] = s.swapTable[t.rasSwap & 3][i] & 3;
      c.texSwap[i] = s.swapTable[t.texSwap & 3][i] & 3;
    }
    // 2 stands for no channel colour: combineStages then feeds zeros.
    c.ras = t.color == GX_COLOR0A0 || t.color == GX_COLOR0 || t.color == GX_ALPHA0   ? 0
            : t.color == GX_COLOR1A1 || t.color == GX_COLOR1 || t.color == GX_ALPHA1 ? 1
                                                                                     : 2;
  }
  // Comes last because it examines the compiled stage, not the state.
  code.shortcut = shortcutOf(code);
}

void combineStages(const TevCode& code, const u8 ras[2][4], const u8 tex[16][4], u8 out[4]) {
  s32 g[kRows][4];
  for (int r = 0; r < 4; ++r) {
    for (int i = 0; i < 4; ++i) g[r][i] = code.regs[r][i];
  }
  for (int i = 0; i < 4; ++i) g[kRowZero][i] = 0, g[kRowOne][i] = 255, g[kRowHalf][i] = 128;
  for (u32 n = 0; n < code.stages; ++n) {
    const TevStageCode& t = code.stage[n];
    const u8* rasIn = t.ras < 2 ? ras[t.ras] : nullptr;
    for (int i = 0; i < 4; ++i) {
      g[kRowRas][i] = rasIn ? rasIn[t.rasSwap[i]] : 0;
      g[kRowTex][i] = tex[n][t.texSwap[i]];
      g[kRowKonst][i] = t.konst[i];
    }
    // Inputs are copied out before either result is stored, so colour and alpha both see the
    // registers as the previous stage left them.
    s32 ca[4][4], aa[4];
    for (int k = 0; k < 4; ++k) {
      const TevInput c = t.color[k];
      for (int i = 0; i < 3; ++i) ca[k][i] = g[c.row][c.comp == kSame ? i : c.comp];
      ca[k][3] = 0;
      aa[k] = g[t.alpha[k].row][3];
    }
    s32 col[3];
    for (int i = 0; i < 3; ++i) {
      // A compare yields c or 0, and finish adds d: with a 200 above b 100, c 50 and d 10 the
      // result is 60.
      const s32 value = t.colorOp.op <= GX_TEV_SUB               ? mix(ca[0][i], ca[1][i], ca[2][i])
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
    // Colour and alpha may go to different registers; the mask keeps both within rows 0 to 3.
    const u32 cr = t.colorOp.out & 3, ar = t.alphaOp.out & 3;
    for (int i = 0; i < 3; ++i) g[cr][i] = col[i];
    g[ar][3] = alpha;
    // The pixel is read from whichever registers the last stage wrote. They may hold -1024..1023,
    // so they are clamped before narrowing: 300 would otherwise wrap to 44.
    if (n + 1 == code.stages) {
      for (int i = 0; i < 3; ++i) out[i] = static_cast<u8>(clampTo(g[cr][i], 0, 255));
      out[3] = static_cast<u8>(clampTo(g[ar][3], 0, 255));
    }
  }
}

}  // namespace gxr
