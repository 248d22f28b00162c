// Host graphics speed: one 640x448 frame of 300 textured sprites, 200 glyphs and a lit
// 2,000-triangle model drawn by the software rasterizer, and the recorder alone at 1,000
// primitives. Goals: the frame within 25% of a 16.7 ms frame, recording within 2%. The
// sprites again with their textures in heap blocks among 500 others, as the game's are.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/include/gx.h"
#include "platform/include/host.h"
#include "platform/include/mtx.h"
#include "platform/include/os.h"

namespace {

void screenSpace() {
  Mtx44 p;
  C_MTXOrtho(p, 0, 448, 0, 640, 0, 100);
  GXSetProjection(p, GX_ORTHOGRAPHIC);
  Mtx id;
  PSMTXIdentity(id);
  GXLoadPosMtxImm(id, GX_PNMTX0);
  GXSetNumChans(1);
  GXSetChanCtrl(GX_COLOR0A0, 0, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
  GXSetNumTexGens(1);
  GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
  GXSetNumTevStages(1);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
  GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
  GXSetZMode(0, GX_ALWAYS, 0);
  GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
  GXSetVtxAttrFmt(0, GX_VA_POS, GX_POS_XY, GX_F32, 0);
  GXSetVtxAttrFmt(0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
  GXSetVtxAttrFmt(0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
}

void quad(f32 x, f32 y, f32 w, f32 h) {
  GXBegin(GX_QUADS, 0, 4);
  const f32 xs[4] = {x, x + w, x + w, x}, ys[4] = {y, y, y + h, y + h}, s[4] = {0, 1, 1, 0}, t[4] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i) {
    GXPosition2f32(xs[i], ys[i]);
    GXColor4u8(255, 255, 255, 230);
    GXTexCoord2f32(s[i], t[i]);
  }
  GXEnd();
}

struct Scene {
  std::vector<u8> spriteTex = std::vector<u8>(GXGetTexBufferSize(32, 32, GX_TF_RGB5A3, 0, 0), 0x7A);
  std::vector<u8> glyphTex = std::vector<u8>(GXGetTexBufferSize(16, 16, GX_TF_IA4, 0, 0), 0xF3);
  std::vector<u8> xfb = std::vector<u8>(640 * 448 * 2);
  GXTexObj sprite, glyph;
  Scene() {
    hostReset();
    hostGxSetDrawing(TRUE);
    GXInit(nullptr, 0);
    GXSetViewport(0, 0, 640, 448, 0, 1);
    GXSetScissor(0, 0, 640, 448);
    GXSetDispCopySrc(0, 0, 640, 448);
    GXSetDispCopyDst(640, 448);
    GXInitTexObj(&sprite, spriteTex.data(), 32, 32, GX_TF_RGB5A3, GX_CLAMP, GX_CLAMP, 0);
    GXInitTexObj(&glyph, glyphTex.data(), 16, 16, GX_TF_IA4, GX_CLAMP, GX_CLAMP, 0);
  }
  // Moves both textures into blocks of a heap that holds `others` blocks besides.
  void texturesInHeap(int others) {
    OSInit();
    u8* lo = static_cast<u8*>(OSInitAlloc(OSGetArenaLo(), OSGetArenaHi(), 1));
    const OSHeapHandle heap = OSCreateHeap(lo, lo + (1u << 20));
    void* s = OSAllocFromHeap(heap, static_cast<u32>(spriteTex.size()));
    void* g = OSAllocFromHeap(heap, static_cast<u32>(glyphTex.size()));
    for (int i = 0; i < others; ++i) OSAllocFromHeap(heap, 64);  // allocated later: found later
    std::memcpy(s, spriteTex.data(), spriteTex.size());
    std::memcpy(g, glyphTex.data(), glyphTex.size());
    GXInitTexObj(&sprite, s, 32, 32, GX_TF_RGB5A3, GX_CLAMP, GX_CLAMP, 0);
    GXInitTexObj(&glyph, g, 16, 16, GX_TF_IA4, GX_CLAMP, GX_CLAMP, 0);
  }
  void sprites() {
    screenSpace();
    GXLoadTexObj(&sprite, GX_TEXMAP0);
    for (int i = 0; i < 300; ++i) quad(static_cast<f32>((i * 37) % 600), static_cast<f32>((i * 53) % 410), 32, 32);
    GXLoadTexObj(&glyph, GX_TEXMAP0);
    for (int i = 0; i < 200; ++i)
      quad(static_cast<f32>(20 + (i % 25) * 24), static_cast<f32>(300 + (i / 25) * 18), 16, 16);
  }
  void model() {
    Mtx44 p;
    C_MTXPerspective(p, 45, 640.0f / 448.0f, 1, 1000);
    GXSetProjection(p, GX_PERSPECTIVE);
    Mtx m;
    PSMTXScale(m, 150, 150, 150);
    Mtx t;
    PSMTXTrans(t, 0, 0, -500);
    PSMTXConcat(t, m, m);
    GXLoadPosMtxImm(m, GX_PNMTX0);
    Mtx n;
    PSMTXIdentity(n);
    GXLoadNrmMtxImm(n, GX_PNMTX0);
    GXLightObj l;
    GXInitLightPos(&l, 1000, 1000, 1000);
    GXInitLightColor(&l, {255, 240, 200, 255});
    GXLoadLightObjImm(&l, GX_LIGHT0);
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, 1, GX_SRC_REG, GX_SRC_REG, GX_LIGHT0, GX_DF_CLAMP, GX_AF_NONE);
    GXSetChanMatColor(GX_COLOR0A0, {200, 120, 80, 255});
    GXSetChanAmbColor(GX_COLOR0A0, {40, 40, 40, 255});
    GXSetNumTexGens(0);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
    GXSetZMode(1, GX_LEQUAL, 1);
    GXSetCullMode(GX_CULL_BACK);
    GXDrawSphere(40, 25);  // 40 bands of 25 quads: 2,000 triangles
    GXSetCullMode(GX_CULL_NONE);
  }
};

// The whole frame, and its parts alone to see where its time goes.
void BM_Frame(benchmark::State& state, bool model, bool sprites) {
  Scene scene;
  for (auto _ : state) {
    if (model) scene.model();
    if (sprites) scene.sprites();
    GXCopyDisp(scene.xfb.data(), 1);
  }
}
BENCHMARK_CAPTURE(BM_Frame, Whole, true, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Frame, SpritesAndGlyphs, false, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Frame, Model, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Frame, CopyOnly, false, false)->Unit(benchmark::kMillisecond);

void BM_SpritesFromHeap(benchmark::State& state) {
  Scene scene;
  scene.texturesInHeap(500);
  for (auto _ : state) {
    scene.sprites();
    GXCopyDisp(scene.xfb.data(), 1);
  }
}
BENCHMARK(BM_SpritesFromHeap)->Unit(benchmark::kMillisecond);

// Instructions a primitive here (callgrind, a quad and its texture's load): 1,300 when each
// attribute was decoded by its format as it came; 2,340 with the readers chosen at each
// GXBegin; 1,060 with each format's readers kept while it stays.
void BM_RecordOnly1000(benchmark::State& state) {
  Scene scene;
  hostGxSetDrawing(FALSE);
  screenSpace();
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      GXLoadTexObj(i & 1 ? &scene.sprite : &scene.glyph, GX_TEXMAP0);  // a state change each time
      quad(static_cast<f32>(i % 600), 10, 16, 16);
    }
    GXCopyDisp(scene.xfb.data(), 1);
  }
  hostGxSetDrawing(TRUE);
}
BENCHMARK(BM_RecordOnly1000)->Unit(benchmark::kMicrosecond);

}  // namespace
