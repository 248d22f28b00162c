// The colour combiner's state: stage inputs and operations, registers, konstants, swap
// tables and the presets of GXSetTevOp.
#include "platform/host/internal.h"
#include "platform/gx/gx_internal.h"

namespace {

// Sets up the colour combiner in the shared state. Calls that change a stage get it through one
// lookup, which stops on a stage number out of range and marks the stage so that the next
// primitive records it. GXSetTevOp replaces a stage's inputs and both operations from a preset, so
// finer settings of those have to follow it. It leaves the texture order, konst selections, clamp
// mode and swap selections alone. Registers, konst colours and swap tables belong to no single
// stage.
GXTevStage& stageFor(u32 stage, const char* call) {
  if (stage >= GX_MAX_TEVSTAGE) hostFatal("%s: stage %u", call, stage);
  return gxStateField(gx.state.tev[stage]);
}

// Adds with no bias, scale 1 and clamping on. The result goes to GX_TEVPREV, where the next
// stage's preset picks it up.
constexpr GXTevStageOp kPlainOp{GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV};

}  // namespace

void GXSetNumTevStages(u8 n) { gxState().numTevStages = n; }

void GXSetTevOp(u32 stage, GXTevMode mode) {
  GXTevStage& t = stageFor(stage, "GXSetTevOp");
  // Stage 0 has no stage before it, so it starts from the rasterised colour.
  const GXTevColorArg c = stage == 0 ? GX_CC_RASC : GX_CC_CPREV;
  const GXTevAlphaArg a = stage == 0 ? GX_CA_RASA : GX_CA_APREV;
  struct Preset {
    GXTevColorArg color[4];
    GXTevAlphaArg alpha[4];
  };
  Preset p{};
  switch (mode) {
    // A stage computes d + (1 - c) * a + c * b. Here that leaves texture times incoming colour, so
    // 0.5 and 0.5 give 0.25.
    case GX_MODULATE: p = {{GX_CC_ZERO, GX_CC_TEXC, c, GX_CC_ZERO}, {GX_CA_ZERO, GX_CA_TEXA, a, GX_CA_ZERO}}; break;
    // Texture alpha mixes from the incoming colour to the texture's; the incoming alpha passes
    // through.
    case GX_DECAL: p = {{c, GX_CC_TEXC, GX_CC_TEXA, GX_CC_ZERO}, {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, a}}; break;
    // The texture colour mixes the incoming colour towards one: 0.5 and 0.5 give 0.75. Alpha is
    // multiplied.
    case GX_BLEND: p = {{c, GX_CC_ONE, GX_CC_TEXC, GX_CC_ZERO}, {GX_CA_ZERO, GX_CA_TEXA, a, GX_CA_ZERO}}; break;
    case GX_REPLACE:
      p = {{GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC}, {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA}};
      break;
    case GX_PASSCLR: p = {{GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, c}, {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, a}}; break;
    default: hostFatal("GXSetTevOp: mode %u", mode);
  }
  t.op = mode;
  for (int i = 0; i < 4; ++i) {
    t.colorIn[i] = p.color[i];
    t.alphaIn[i] = p.alpha[i];
  }
  t.colorOp = t.alphaOp = kPlainOp;
}

void GXSetTevOrder(u32 stage, u32 coord, u32 map, u32 color) {
  GXTevStage& t = stageFor(stage, "GXSetTevOrder");
  t.coord = coord;
  t.map = map;
  t.color = color;
}

void GXSetTevColorIn(u32 stage, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d) {
  GXTevStage& t = stageFor(stage, "GXSetTevColorIn");
  t.colorIn[0] = a, t.colorIn[1] = b, t.colorIn[2] = c, t.colorIn[3] = d;
}

void GXSetTevAlphaIn(u32 stage, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c, GXTevAlphaArg d) {
  GXTevStage& t = stageFor(stage, "GXSetTevAlphaIn");
  t.alphaIn[0] = a, t.alphaIn[1] = b, t.alphaIn[2] = c, t.alphaIn[3] = d;
}

void GXSetTevColorOp(u32 stage, GXTevOp op, GXTevBias bias, GXTevScale scale, u8 clamp, GXTevRegID out) {
  stageFor(stage, "GXSetTevColorOp").colorOp = {op, bias, scale, clamp, out};
}

void GXSetTevAlphaOp(u32 stage, GXTevOp op, GXTevBias bias, GXTevScale scale, u8 clamp, GXTevRegID out) {
  stageFor(stage, "GXSetTevAlphaOp").alphaOp = {op, bias, scale, clamp, out};
}

// Values of 0 to 255 lie inside the range below and pass unclamped.
void GXSetTevColor(GXTevRegID id, GXColor c) { GXSetTevColorS10(id, {c.r, c.g, c.b, c.a}); }

void GXSetTevColorS10(GXTevRegID id, GXColorS10 c) {
  if (id > GX_TEVREG2) hostFatal("GXSetTevColor: register %u", id);
  // Registers hold -1024 to 1023, so 2000 becomes 1023 and -3000 becomes -1024.
  auto clamp10 = [](s16 v) { return static_cast<s16>(v < -1024 ? -1024 : v > 1023 ? 1023 : v); };
  gxStateField(gx.state.tevReg[id]) = {clamp10(c.r), clamp10(c.g), clamp10(c.b), clamp10(c.a)};
}

void GXSetTevKColor(GXTevKColorID id, GXColor color) {
  if (id > GX_KCOLOR3) hostFatal("GXSetTevKColor: konst %u", id);
  gxStateField(gx.state.kcolor[id]) = color;
}

void GXSetTevKColorSel(u32 stage, GXTevKColorSel sel) { stageFor(stage, "GXSetTevKColorSel").kcsel = sel; }
void GXSetTevKAlphaSel(u32 stage, GXTevKAlphaSel sel) { stageFor(stage, "GXSetTevKAlphaSel").kasel = sel; }
void GXSetTevClampMode(u32 stage, GXTevClampMode mode) { stageFor(stage, "GXSetTevClampMode").clampMode = mode; }

void GXSetTevSwapMode(u32 stage, GXTevSwapSel rasSel, GXTevSwapSel texSel) {
  GXTevStage& t = stageFor(stage, "GXSetTevSwapMode");
  // Two bits are kept, so the selection stays within the four tables; 5 would mean table 1.
  t.rasSwap = static_cast<GXTevSwapSel>(rasSel & 3);
  t.texSwap = static_cast<GXTevSwapSel>(texSel & 3);
}

void GXSetTevSwapModeTable(GXTevSwapSel table, GXTevColorChan red, GXTevColorChan green, GXTevColorChan blue,
                           GXTevColorChan alpha) {
  // The entries are channel numbers, masked like the table index so that each names one of four
  // channels.
  u8* e = gxState().swapTable[table & 3];
  e[0] = static_cast<u8>(red & 3), e[1] = static_cast<u8>(green & 3), e[2] = static_cast<u8>(blue & 3),
  e[3] = static_cast<u8>(alpha & 3);
}
