// Graphics: render modes, the command FIFO, viewport, scissor, frame and texture copies,
// depth and colour state, matrices, lights, textures, the colour combiner, fog, display
// lists and primitives. The host keeps the whole state, draws every primitive into the
// embedded frame buffer and records it with its vertices and state (see host.h).
#pragma once

#include "common/types.h"

enum VITVMode : u32 {
  VI_TVMODE_NTSC_INT = 0,
  VI_TVMODE_NTSC_DS = 1,
  VI_TVMODE_NTSC_PROG = 2,
  VI_TVMODE_PAL_INT = 4,
  VI_TVMODE_PAL_DS = 5,
  VI_TVMODE_MPAL_INT = 8,
  VI_TVMODE_MPAL_DS = 9,
  VI_TVMODE_EURGB60_INT = 20,
};

constexpr u32 VI_XFBMODE_SF = 0;
constexpr u32 VI_XFBMODE_DF = 1;

struct GXRenderModeObj {
  u32 viTVmode;
  u16 fbWidth;
  u16 efbHeight;
  u16 xfbHeight;
  u16 viXOrigin;
  u16 viYOrigin;
  u16 viWidth;
  u16 viHeight;
  u32 xFBmode;  // VI_XFBMODE_SF or VI_XFBMODE_DF
  u8 field_rendering;
  u8 aa;
  u8 sample_pattern[12][2];
  u8 vfilter[7];
};

extern GXRenderModeObj GXNtsc480IntDf;
extern GXRenderModeObj GXPal528IntDf;
extern GXRenderModeObj GXMpal480IntDf;
extern GXRenderModeObj GXNtsc480Prog;

// Copies rmin into rmout with hor columns and ver lines of overscan taken off each side.
void GXAdjustForOverscan(const GXRenderModeObj* rmin, GXRenderModeObj* rmout, u16 hor, u16 ver);

struct GXFifoObj {
  void* base;
  u32 size;
};

GXFifoObj* GXInit(void* base, u32 size);

struct GXColor {
  u8 r, g, b, a;
};

enum GXCompare : u32 { GX_NEVER, GX_LESS, GX_EQUAL, GX_LEQUAL, GX_GREATER, GX_NEQUAL, GX_GEQUAL, GX_ALWAYS };
enum GXPixelFmt : u32 { GX_PF_RGB8_Z24, GX_PF_RGBA6_Z24, GX_PF_RGB565_Z16, GX_PF_Z24 };
enum GXZFmt16 : u32 { GX_ZC_LINEAR, GX_ZC_NEAR, GX_ZC_MID, GX_ZC_FAR };
enum GXGamma : u32 { GX_GM_1_0, GX_GM_1_7, GX_GM_2_2 };
enum GXProjectionType : u32 { GX_PERSPECTIVE, GX_ORTHOGRAPHIC };

void GXSetViewport(f32 xOrig, f32 yOrig, f32 wd, f32 ht, f32 nearZ, f32 farZ);
void GXSetViewportJitter(f32 xOrig, f32 yOrig, f32 wd, f32 ht, f32 nearZ, f32 farZ, u32 field);
void GXSetScissor(u32 left, u32 top, u32 wd, u32 ht);
void GXGetScissor(u32* left, u32* top, u32* wd, u32* ht);
void GXSetScissorBoxOffset(s32 xOffset, s32 yOffset);
void GXSetDispCopySrc(u16 left, u16 top, u16 wd, u16 ht);
void GXSetDispCopyDst(u16 wd, u16 ht);
u32 GXSetDispCopyYScale(f32 vscale);  // lines of the copied picture
void GXSetCopyFilter(u8 aa, const u8 samplePattern[12][2], u8 vf, const u8 vfilter[7]);
void GXSetPixelFmt(GXPixelFmt pixFmt, GXZFmt16 zFmt);
void GXSetDispCopyGamma(GXGamma gamma);
void GXSetCopyClear(GXColor clearColor, u32 clearZ);
// Copies the embedded frame buffer to dest (clearing it when clear is set): the host ends
// the frame record here.
void GXCopyDisp(void* dest, u8 clear);
void GXDrawDone();
void GXInvalidateVtxCache();
void GXInvalidateTexAll();
void GXSetZMode(u8 compareEnable, GXCompare func, u8 updateEnable);
void GXSetColorUpdate(u8 updateEnable);
void GXSetAlphaUpdate(u8 updateEnable);
void GXSetProjection(const f32 mtx[4][4], GXProjectionType type);
// Seven values: the type (0 perspective, 1 orthographic) and the six matrix terms that
// the type uses (perspective m00 m02 m11 m12 m22 m23; orthographic m00 m03 m11 m13 m22 m23).
void GXGetProjectionv(f32* p);
constexpr u32 GX_PNMTX0 = 0;  // position/normal matrix ids step by three up to GX_PNMTX9 = 27
void GXLoadPosMtxImm(const f32 mtx[3][4], u32 id);
void GXSetCurrentMtx(u32 id);
void GXLoadNrmMtxImm(const f32 mtx[3][4], u32 id);  // the 3x3 part
// Loads position matrix `id` from entry mtxIndx of the GX_POS_MTX_ARRAY array: twelve
// big-endian floats, row by row, like every array the processor reads.
void GXLoadPosMtxIndx(u16 mtxIndx, u32 id);
void GXLoadNrmMtxIndx3x3(u16 mtxIndx, u32 id);  // nine big-endian floats of GX_NRM_MTX_ARRAY

// Lights: a light object is filled on the processor side and loaded into one of the eight
// hardware lights.
enum GXLightID : u32 {
  GX_LIGHT0 = 0x01,
  GX_LIGHT1 = 0x02,
  GX_LIGHT2 = 0x04,
  GX_LIGHT3 = 0x08,
  GX_LIGHT4 = 0x10,
  GX_LIGHT5 = 0x20,
  GX_LIGHT6 = 0x40,
  GX_LIGHT7 = 0x80,
  GX_LIGHT_NULL = 0,
};
struct GXLightObj {
  GXColor color;
  f32 pos[3];
  f32 dir[3];
  f32 a0, a1, a2;  // angle attenuation
  f32 k0, k1, k2;  // distance attenuation
};
void GXInitLightColor(GXLightObj* lt, GXColor color);
void GXInitLightPos(GXLightObj* lt, f32 x, f32 y, f32 z);
void GXInitLightDir(GXLightObj* lt, f32 nx, f32 ny, f32 nz);
// A light at infinity along -n whose direction is the half-angle between -n and the eye
// axis (0, 0, 1): the set-up of a specular highlight.
void GXInitSpecularDir(GXLightObj* lt, f32 nx, f32 ny, f32 nz);
void GXInitLightAttn(GXLightObj* lt, f32 a0, f32 a1, f32 a2, f32 k0, f32 k1, f32 k2);
void GXLoadLightObjImm(const GXLightObj* lt, GXLightID light);

// Texture and palette objects, filled on the processor side and loaded into a slot.
// Texels are in the tiled layout of their format and, like palettes, console memory
// (big-endian).
enum GXTexFmt : u32 {
  GX_TF_I4 = 0,
  GX_TF_I8 = 1,
  GX_TF_IA4 = 2,
  GX_TF_IA8 = 3,
  GX_TF_RGB565 = 4,
  GX_TF_RGB5A3 = 5,
  GX_TF_RGBA8 = 6,
  GX_TF_C4 = 8,
  GX_TF_C8 = 9,
  // Copy-only formats of GXSetTexCopyDst: one channel of the frame.
  GX_CTF_A8 = 0x27,
  GX_CTF_R8 = 0x28,
  GX_CTF_G8 = 0x29,
  GX_CTF_B8 = 0x2A,
  GX_TF_A8 = GX_CTF_A8,
};
enum GXTlutFmt : u32 { GX_TL_IA8 = 0, GX_TL_RGB565 = 1, GX_TL_RGB5A3 = 2 };
enum GXTexWrapMode : u32 { GX_CLAMP = 0, GX_REPEAT = 1, GX_MIRROR = 2 };
// Texel filters; the MIP ones (minification only) pick the nearest level or mix two.
enum GXTexFilter : u32 {
  GX_NEAR = 0,
  GX_LINEAR = 1,
  GX_NEAR_MIP_NEAR = 2,
  GX_LIN_MIP_NEAR = 3,
  GX_NEAR_MIP_LIN = 4,
  GX_LIN_MIP_LIN = 5
};
enum GXAnisotropy : u32 { GX_ANISO_1 = 0, GX_ANISO_2 = 1, GX_ANISO_4 = 2 };
constexpr u32 GX_TLUT0 = 0;
struct GXTexObj {
  const void* image;  // texels, console memory
  u16 width, height;
  u32 format;
  u32 wrapS, wrapT;
  u8 mipmap;
  u32 tlut;  // palette slot of a colour-index texture
  u32 minFilt, magFilt;
  f32 minLod, maxLod, lodBias;
  u8 biasClamp, edgeLod;
  u32 maxAniso;
};
struct GXTlutObj {
  const void* lut;  // RGB5A3 or other 16-bit entries, console memory
  u32 format;
  u16 entries;
};
void GXInitTexObj(GXTexObj* obj, const void* image, u16 width, u16 height, GXTexFmt format, GXTexWrapMode wrapS,
                  GXTexWrapMode wrapT, u8 mipmap);
void GXInitTexObjCI(GXTexObj* obj, const void* image, u16 width, u16 height, GXTexFmt format, GXTexWrapMode wrapS,
                    GXTexWrapMode wrapT, u8 mipmap, u32 tlut);
void GXInitTexObjLOD(GXTexObj* obj, GXTexFilter minFilt, GXTexFilter magFilt, f32 minLod, f32 maxLod, f32 lodBias,
                     u8 biasClamp, u8 doEdgeLod, GXAnisotropy maxAniso);
u16 GXGetTexObjWidth(const GXTexObj* obj);
u16 GXGetTexObjHeight(const GXTexObj* obj);
void GXLoadTexObj(const GXTexObj* obj, u32 texMap);  // slots GX_TEXMAP0 .. 7
void GXInitTlutObj(GXTlutObj* obj, const void* lut, GXTlutFmt format, u16 entries);
void GXLoadTlut(const GXTlutObj* obj, u32 tlutName);  // slots GX_TLUT0 .. 15
// Bytes of a texture of that size and format, with its smaller levels when mipmap is set
// (max_lod levels at most), each level rounded up to whole 32-byte tiles.
u32 GXGetTexBufferSize(u16 width, u16 height, u32 format, u8 mipmap, u8 max_lod);

// Texture coordinate generation and texture matrices.
// A coordinate is the source times its matrix, then, when normalize is set, scaled to unit
// length, then times its post-transform matrix; 3x4 results are divided by their third
// component when drawn. Sources: the position or the normal as sent, in model space, as
// (x, y, z, 1) (no position or normal matrix is applied first: a texture matrix that wants
// view space carries view . model, and its fourth column adds to normals as to positions);
// a vertex texture coordinate or colour channel 0/1 as (r, g), as (s, t, 1, 1).
enum GXTexGenType : u32 { GX_TG_MTX3x4 = 0, GX_TG_MTX2x4 = 1, GX_TG_SRTG = 10 };
enum GXTexGenSrc : u32 {
  GX_TG_POS = 0,
  GX_TG_NRM = 1,
  GX_TG_BINRM = 2,
  GX_TG_TANGENT = 3,
  GX_TG_TEX0 = 4,
  GX_TG_TEX1,
  GX_TG_TEX2,
  GX_TG_TEX3,
  GX_TG_TEX4,
  GX_TG_TEX5,
  GX_TG_TEX6,
  GX_TG_TEX7,
  GX_TG_COLOR0 = 19,
  GX_TG_COLOR1 = 20,
};
enum GXTexMtxType : u32 { GX_MTX3x4 = 0, GX_MTX2x4 = 1 };
constexpr u32 GX_TEXMTX0 = 30;  // texture matrix ids step by three, up to GX_IDENTITY
constexpr u32 GX_IDENTITY = 60;
constexpr u32 GX_PTTEXMTX0 = 64;  // post-transform matrix ids step by three up to 121
constexpr u32 GX_PTIDENTITY = 125;
struct GXTexCoordGen {
  GXTexGenType func;
  GXTexGenSrc src;
  u32 mtx;  // GX_TEXMTX0 + 3 i or GX_IDENTITY
  u8 normalize;
  u32 postMtx;
};
void GXSetTexCoordGen2(u32 dst, GXTexGenType func, GXTexGenSrc src, u32 mtx, u8 normalize, u32 postMtx);
inline void GXSetTexCoordGen(u32 dst, GXTexGenType func, GXTexGenSrc src, u32 mtx) {
  GXSetTexCoordGen2(dst, func, src, mtx, 0, GX_PTIDENTITY);
}
// Texture matrices (GX_TEXMTX0 ..) and post-transform matrices (GX_PTTEXMTX0 .., always 3x4).
void GXLoadTexMtxImm(const f32 mtx[3][4], u32 id, GXTexMtxType type);

enum GXAttr : u32 {
  GX_VA_PNMTXIDX = 0,  // per-vertex position/normal matrix index (GXMatrixIndex1x8)
  GX_VA_POS = 9,
  GX_VA_NRM = 10,
  GX_VA_CLR0 = 11,
  GX_VA_CLR1 = 12,
  GX_VA_TEX0 = 13,
  GX_VA_TEX1,
  GX_VA_TEX2,
  GX_VA_TEX3,
  GX_VA_TEX4,
  GX_VA_TEX5,
  GX_VA_TEX6,
  GX_VA_TEX7,
  // Arrays of matrices read by GXLoadPosMtxIndx and GXLoadNrmMtxIndx3x3.
  GX_POS_MTX_ARRAY = 21,
  GX_NRM_MTX_ARRAY = 22,
  GX_VA_NULL = 0xFF,
};
constexpr u32 GX_VA_COUNT = GX_VA_TEX7 + 1;  // vertex attributes 0 .. GX_VA_TEX7
constexpr u32 GX_ARRAY_COUNT = GX_NRM_MTX_ARRAY + 1;

// Vertex formats, colour channels, the colour combiner, blending and the alpha test.
enum GXCompCnt : u32 {
  GX_POS_XY = 0,
  GX_POS_XYZ = 1,
  GX_NRM_XYZ = 0,
  GX_CLR_RGB = 0,
  GX_CLR_RGBA = 1,
  GX_TEX_S = 0,
  GX_TEX_ST = 1
};
enum GXCompType : u32 {
  GX_U8 = 0,
  GX_S8 = 1,
  GX_U16 = 2,
  GX_S16 = 3,
  GX_F32 = 4,
  GX_RGB565 = 0,
  GX_RGB8 = 1,
  GX_RGBX8 = 2,
  GX_RGBA4 = 3,
  GX_RGBA6 = 4,
  GX_RGBA8 = 5,
};
enum GXChannelID : u32 { GX_COLOR0 = 0, GX_COLOR1 = 1, GX_ALPHA0 = 2, GX_ALPHA1 = 3, GX_COLOR0A0 = 4, GX_COLOR1A1 = 5 };
enum GXColorSrc : u32 { GX_SRC_REG = 0, GX_SRC_VTX = 1 };
enum GXDiffuseFn : u32 { GX_DF_NONE = 0, GX_DF_SIGN = 1, GX_DF_CLAMP = 2 };
enum GXAttnFn : u32 { GX_AF_SPEC = 0, GX_AF_SPOT = 1, GX_AF_NONE = 2 };
enum GXTevMode : u32 { GX_MODULATE = 0, GX_DECAL = 1, GX_BLEND = 2, GX_REPLACE = 3, GX_PASSCLR = 4 };
constexpr u32 GX_TEVSTAGE0 = 0;  // stages 0 .. 15
constexpr u32 GX_MAX_TEVSTAGE = 16;
constexpr u32 GX_TEXCOORD0 = 0;   // coordinates 0 .. 7
constexpr u32 GX_COLOR_ZERO = 7;  // rasterised colour of a stage that reads no channel: zero
constexpr u32 GX_TEXCOORD_NULL = 0xFF;
constexpr u32 GX_TEXMAP0 = 0;
constexpr u32 GX_TEXMAP_NULL = 0xFF;
constexpr u32 GX_COLOR_NULL = 0xFF;
enum GXBlendMode : u32 { GX_BM_NONE = 0, GX_BM_BLEND = 1, GX_BM_LOGIC = 2, GX_BM_SUBTRACT = 3 };
enum GXBlendFactor : u32 {
  GX_BL_ZERO = 0,
  GX_BL_ONE = 1,
  GX_BL_SRCCLR = 2,
  GX_BL_INVSRCCLR = 3,
  GX_BL_SRCALPHA = 4,
  GX_BL_INVSRCALPHA = 5,
  GX_BL_DSTALPHA = 6,
  GX_BL_INVDSTALPHA = 7,
};
enum GXLogicOp : u32 {
  GX_LO_CLEAR = 0,
  GX_LO_AND = 1,
  GX_LO_REVAND = 2,
  GX_LO_COPY = 3,
  GX_LO_INVAND = 4,
  GX_LO_NOOP = 5,
  GX_LO_XOR = 6,
  GX_LO_OR = 7,
  GX_LO_NOR = 8,
  GX_LO_EQUIV = 9,
  GX_LO_INV = 10,
  GX_LO_REVOR = 11,
  GX_LO_INVCOPY = 12,
  GX_LO_INVOR = 13,
  GX_LO_NAND = 14,
  GX_LO_SET = 15,
};
enum GXAlphaOp : u32 { GX_AOP_AND = 0, GX_AOP_OR = 1, GX_AOP_XOR = 2, GX_AOP_XNOR = 3 };

struct GXChanCtrl {
  u8 enable;  // lighting on
  GXColorSrc ambSrc;
  GXColorSrc matSrc;
  u32 lightMask;
  GXDiffuseFn diffFn;
  GXAttnFn attnFn;
};
// The colour combiner. Each stage computes, per component,
//   out = clamp((d (+|-) ((1 - c) a + c b) + bias) * scale)
// with a, b, c the low 8 bits of their inputs (c taken as 0..256) and d the full signed
// value; compare operations give d + (a ? b : 0) instead. Registers hold signed 11-bit
// values. With clamping on, GX_TC_LINEAR clamps the result to 0..255; GX_TC_GE, GX_TC_EQ
// and GX_TC_LE give 255 when the result is >= 0, == 0 or <= 0 and 0 otherwise.
enum GXTevColorArg : u32 {
  GX_CC_CPREV = 0,
  GX_CC_APREV,
  GX_CC_C0,
  GX_CC_A0,
  GX_CC_C1,
  GX_CC_A1,
  GX_CC_C2,
  GX_CC_A2,
  GX_CC_TEXC,
  GX_CC_TEXA,
  GX_CC_RASC,
  GX_CC_RASA,
  GX_CC_ONE,
  GX_CC_HALF,
  GX_CC_KONST,
  GX_CC_ZERO,
};
enum GXTevAlphaArg : u32 {
  GX_CA_APREV = 0,
  GX_CA_A0,
  GX_CA_A1,
  GX_CA_A2,
  GX_CA_TEXA,
  GX_CA_RASA,
  GX_CA_KONST,
  GX_CA_ZERO,
};
enum GXTevOp : u32 {
  GX_TEV_ADD = 0,
  GX_TEV_SUB = 1,
  GX_TEV_COMP_R8_GT = 8,
  GX_TEV_COMP_R8_EQ,
  GX_TEV_COMP_GR16_GT,
  GX_TEV_COMP_GR16_EQ,
  GX_TEV_COMP_BGR24_GT,
  GX_TEV_COMP_BGR24_EQ,
  GX_TEV_COMP_RGB8_GT,
  GX_TEV_COMP_RGB8_EQ,
  GX_TEV_COMP_A8_GT = GX_TEV_COMP_RGB8_GT,
  GX_TEV_COMP_A8_EQ = GX_TEV_COMP_RGB8_EQ,
};
enum GXTevBias : u32 { GX_TB_ZERO = 0, GX_TB_ADDHALF = 1, GX_TB_SUBHALF = 2 };
enum GXTevScale : u32 { GX_CS_SCALE_1 = 0, GX_CS_SCALE_2 = 1, GX_CS_SCALE_4 = 2, GX_CS_DIVIDE_2 = 3 };
enum GXTevRegID : u32 { GX_TEVPREV = 0, GX_TEVREG0 = 1, GX_TEVREG1 = 2, GX_TEVREG2 = 3 };
enum GXTevClampMode : u32 { GX_TC_LINEAR = 0, GX_TC_GE = 1, GX_TC_EQ = 2, GX_TC_LE = 3 };
enum GXTevKColorID : u32 { GX_KCOLOR0 = 0, GX_KCOLOR1, GX_KCOLOR2, GX_KCOLOR3 };
// Konstant selections: a fraction n/8 of 255, a whole konst colour, or one of its components.
enum GXTevKColorSel : u32 {
  GX_TEV_KCSEL_8_8 = 0,
  GX_TEV_KCSEL_7_8,
  GX_TEV_KCSEL_6_8,
  GX_TEV_KCSEL_5_8,
  GX_TEV_KCSEL_4_8,
  GX_TEV_KCSEL_3_8,
  GX_TEV_KCSEL_2_8,
  GX_TEV_KCSEL_1_8,
  GX_TEV_KCSEL_1 = 0,
  GX_TEV_KCSEL_3_4 = 2,
  GX_TEV_KCSEL_1_2 = 4,
  GX_TEV_KCSEL_1_4 = 6,
  GX_TEV_KCSEL_K0 = 0x0C,
  GX_TEV_KCSEL_K1,
  GX_TEV_KCSEL_K2,
  GX_TEV_KCSEL_K3,
  GX_TEV_KCSEL_K0_R = 0x10,
  GX_TEV_KCSEL_K1_R,
  GX_TEV_KCSEL_K2_R,
  GX_TEV_KCSEL_K3_R,
  GX_TEV_KCSEL_K0_G,
  GX_TEV_KCSEL_K1_G,
  GX_TEV_KCSEL_K2_G,
  GX_TEV_KCSEL_K3_G,
  GX_TEV_KCSEL_K0_B,
  GX_TEV_KCSEL_K1_B,
  GX_TEV_KCSEL_K2_B,
  GX_TEV_KCSEL_K3_B,
  GX_TEV_KCSEL_K0_A,
  GX_TEV_KCSEL_K1_A,
  GX_TEV_KCSEL_K2_A,
  GX_TEV_KCSEL_K3_A,
};
enum GXTevKAlphaSel : u32 {
  GX_TEV_KASEL_8_8 = 0,
  GX_TEV_KASEL_7_8,
  GX_TEV_KASEL_6_8,
  GX_TEV_KASEL_5_8,
  GX_TEV_KASEL_4_8,
  GX_TEV_KASEL_3_8,
  GX_TEV_KASEL_2_8,
  GX_TEV_KASEL_1_8,
  GX_TEV_KASEL_1 = 0,
  GX_TEV_KASEL_3_4 = 2,
  GX_TEV_KASEL_1_2 = 4,
  GX_TEV_KASEL_1_4 = 6,
  GX_TEV_KASEL_K0_R = 0x10,
  GX_TEV_KASEL_K1_R,
  GX_TEV_KASEL_K2_R,
  GX_TEV_KASEL_K3_R,
  GX_TEV_KASEL_K0_G,
  GX_TEV_KASEL_K1_G,
  GX_TEV_KASEL_K2_G,
  GX_TEV_KASEL_K3_G,
  GX_TEV_KASEL_K0_B,
  GX_TEV_KASEL_K1_B,
  GX_TEV_KASEL_K2_B,
  GX_TEV_KASEL_K3_B,
  GX_TEV_KASEL_K0_A,
  GX_TEV_KASEL_K1_A,
  GX_TEV_KASEL_K2_A,
  GX_TEV_KASEL_K3_A,
};
enum GXTevSwapSel : u32 { GX_TEV_SWAP0 = 0, GX_TEV_SWAP1, GX_TEV_SWAP2, GX_TEV_SWAP3 };
enum GXTevColorChan : u32 { GX_CH_RED = 0, GX_CH_GREEN, GX_CH_BLUE, GX_CH_ALPHA };
struct GXColorS10 {
  s16 r, g, b, a;  // -1024 .. 1023
};

struct GXTevStageOp {
  GXTevOp op;
  GXTevBias bias;
  GXTevScale scale;
  u8 clamp;
  GXTevRegID out;
};
struct GXTevStage {
  GXTevMode op;              // the preset last chosen with GXSetTevOp
  u32 coord, map, color;     // texture coordinate, texture slot and colour channel
  GXTevColorArg colorIn[4];  // a, b, c, d
  GXTevAlphaArg alphaIn[4];
  GXTevStageOp colorOp, alphaOp;
  GXTevKColorSel kcsel;
  GXTevKAlphaSel kasel;
  GXTevSwapSel rasSwap, texSwap;
  GXTevClampMode clampMode;
};
struct GXVtxAttrFmt {
  GXCompCnt cnt;
  GXCompType type;
  u8 frac;
};

void GXSetVtxAttrFmt(u32 vtxfmt, GXAttr attr, GXCompCnt cnt, GXCompType type, u8 frac);
void GXSetNumTexGens(u8 nTexGens);
void GXSetNumChans(u8 nChans);
void GXSetChanCtrl(GXChannelID chan, u8 enable, GXColorSrc ambSrc, GXColorSrc matSrc, u32 lightMask, GXDiffuseFn diffFn,
                   GXAttnFn attnFn);
void GXSetChanMatColor(GXChannelID chan, GXColor color);  // GX_COLOR0A0 or GX_COLOR1A1
void GXSetChanAmbColor(GXChannelID chan, GXColor color);  // GX_COLOR0A0 or GX_COLOR1A1
void GXSetNumTevStages(u8 nStages);
// A preset of inputs and operation: stage 0 takes the rasterised colour, later stages
// the previous stage's result in its place.
void GXSetTevOp(u32 stage, GXTevMode mode);
void GXSetTevOrder(u32 stage, u32 coord, u32 map, u32 color);
void GXSetTevColorIn(u32 stage, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d);
void GXSetTevAlphaIn(u32 stage, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c, GXTevAlphaArg d);
void GXSetTevColorOp(u32 stage, GXTevOp op, GXTevBias bias, GXTevScale scale, u8 clamp, GXTevRegID out);
void GXSetTevAlphaOp(u32 stage, GXTevOp op, GXTevBias bias, GXTevScale scale, u8 clamp, GXTevRegID out);
void GXSetTevColor(GXTevRegID id, GXColor color);
void GXSetTevColorS10(GXTevRegID id, GXColorS10 color);
void GXSetTevKColor(GXTevKColorID id, GXColor color);
void GXSetTevKColorSel(u32 stage, GXTevKColorSel sel);
void GXSetTevKAlphaSel(u32 stage, GXTevKAlphaSel sel);
void GXSetTevClampMode(u32 stage, GXTevClampMode mode);
// The stage reads its rasterised colour and its texel through swap tables: table entries
// name the source component of red, green, blue and alpha.
void GXSetTevSwapMode(u32 stage, GXTevSwapSel rasSel, GXTevSwapSel texSel);
void GXSetTevSwapModeTable(GXTevSwapSel table, GXTevColorChan red, GXTevColorChan green, GXTevColorChan blue,
                           GXTevColorChan alpha);
void GXSetBlendMode(GXBlendMode type, GXBlendFactor src, GXBlendFactor dst, GXLogicOp op);
void GXSetZCompLoc(u8 beforeTex);
void GXSetAlphaCompare(GXCompare comp0, u8 ref0, GXAlphaOp op, GXCompare comp1, u8 ref1);
void GXSetDstAlpha(u8 enable, u8 alpha);  // a constant alpha written in place of the result's

enum GXCullMode : u32 { GX_CULL_NONE = 0, GX_CULL_FRONT = 1, GX_CULL_BACK = 2, GX_CULL_ALL = 3 };
// Front faces are those whose vertices run clockwise on the screen (y down).
void GXSetCullMode(GXCullMode mode);

// Fog: the pixel's view-space depth z gives f = (z - startz) / (endz - startz) in 0..1,
// shaped by the type (linear f; exponential 1 - 2^(-8 f); squared 1 - 2^(-8 f^2); reverse
// exponential 2^(-8 (1 - f)); reverse squared 2^(-8 (1 - f)^2)), and the colour moves
// that far toward the fog colour. nearz and farz are the projection's planes.
enum GXFogType : u32 {
  GX_FOG_NONE = 0,
  GX_FOG_PERSP_LIN = 2,
  GX_FOG_PERSP_EXP = 4,
  GX_FOG_PERSP_EXP2 = 5,
  GX_FOG_PERSP_REVEXP = 6,
  GX_FOG_PERSP_REVEXP2 = 7,
  GX_FOG_ORTHO_LIN = 10,
  GX_FOG_ORTHO_EXP = 12,
  GX_FOG_ORTHO_EXP2 = 13,
  GX_FOG_ORTHO_REVEXP = 14,
  GX_FOG_ORTHO_REVEXP2 = 15,
  GX_FOG_LIN = GX_FOG_PERSP_LIN,
  GX_FOG_EXP = GX_FOG_PERSP_EXP,
  GX_FOG_EXP2 = GX_FOG_PERSP_EXP2,
  GX_FOG_REVEXP = GX_FOG_PERSP_REVEXP,
  GX_FOG_REVEXP2 = GX_FOG_PERSP_REVEXP2,
};
void GXSetFog(GXFogType type, f32 startz, f32 endz, f32 nearz, f32 farz, GXColor color);
// Range adjustment: depth grows toward the sides of the screen by the table's factor
// (entry i, in 1/256, for columns (i + 1) / 10 of the half width away from the centre).
struct GXFogAdjTable {
  u16 r[10];
};
void GXInitFogAdjTable(GXFogAdjTable* table, u16 width, const f32 projmtx[4][4]);
void GXSetFogRangeAdj(u8 enable, u16 center, const GXFogAdjTable* table);

// Immediate-mode primitives.
enum GXPrimitive : u32 {
  GX_POINTS = 0xB8,
  GX_LINES = 0xA8,
  GX_LINESTRIP = 0xB0,
  GX_TRIANGLES = 0x90,
  GX_TRIANGLESTRIP = 0x98,
  GX_TRIANGLEFAN = 0xA0,
  GX_QUADS = 0x80,
};
enum GXAttrType : u32 { GX_NONE, GX_DIRECT, GX_INDEX8, GX_INDEX16 };
void GXClearVtxDesc();
void GXSetVtxDesc(GXAttr attr, GXAttrType type);
void GXBegin(GXPrimitive type, u32 vtxFmt, u16 nVerts);
void GXPosition3f32(f32 x, f32 y, f32 z);
void GXPosition2f32(f32 x, f32 y);
void GXColor4u8(u8 r, u8 g, u8 b, u8 a);
void GXColor1u32(u32 rgba);
void GXColor3u8(u8 r, u8 g, u8 b);
// An indexed attribute: entry index of the array set for it (colours: RGBA8 entries).
void GXSetArray(GXAttr attr, const void* base, u8 stride);
void GXColor1x8(u8 index);
void GXTexCoord2f32(f32 s, f32 t);
void GXPosition2s16(s16 x, s16 y);  // scaled by the format's fraction bits
void GXTexCoord2s16(s16 s, s16 t);
void GXPosition3s16(s16 x, s16 y, s16 z);
void GXTexCoord2u16(u16 s, u16 t);
void GXTexCoord2u8(u8 s, u8 t);
void GXPosition3u8(u8 x, u8 y, u8 z);
void GXPosition2u16(u16 x, u16 y);
void GXPosition3u16(u16 x, u16 y, u16 z);
void GXNormal3s16(s16 x, s16 y, s16 z);
void GXNormal3s8(s8 x, s8 y, s8 z);
void GXMatrixIndex1x8(u8 index);  // matrix id of the vertex (GX_PNMTX0 + 3 i)
void GXPosition1x8(u8 index);
void GXNormal1x8(u8 index);
void GXTexCoord1x8(u8 index);
void GXNormal3f32(f32 x, f32 y, f32 z);
// 16-bit indices into the arrays set by GXSetArray. Positions and normals are three
// big-endian floats, colours RGBA8, texture coordinates two big-endian s16 scaled by the
// format's fraction bits.
void GXPosition1x16(u16 index);
void GXNormal1x16(u16 index);
void GXColor1x16(u16 index);
void GXTexCoord1x16(u16 index);
void GXEnd();

// The primitive helpers: unit shapes centred on the origin with normals, drawn through
// vertex format 3 with position and normal sent directly; the vertex descriptor is
// kept. A cylinder of radius 1 from z = -1 to 1; a sphere of radius 1; a torus of tube
// radius rc around a ring of radius 1 in the xy plane.
void GXDrawCube();
void GXDrawCylinder(u8 numEdges);
void GXDrawSphere(u8 numMajor, u8 numMinor);
void GXDrawTorus(f32 rc, u8 numc, u8 numt);

// Display lists. Between GXBeginDisplayList and GXEndDisplayList primitives are written
// into the buffer instead of drawn: per primitive the command byte (primitive type | vertex
// format), a big-endian 16-bit vertex count and the vertices, each attribute of the
// descriptor in order (indices big-endian, direct values in their format, big-endian).
// State calls still act at once. GXEndDisplayList pads to 32 bytes with no-op bytes
// and returns the size, or 0 when the list did not fit. GXCallDisplayList runs such a
// list, or the gim tools' lists, with the descriptor and arrays then set; a list that
// runs past its size or names an unknown command draws nothing from that point on.
void GXBeginDisplayList(void* list, u32 size);
u32 GXEndDisplayList();
void GXCallDisplayList(const void* list, u32 nbytes);
constexpr u8 GX_NOP = 0x00;

// Texture copy: a rectangle of the embedded frame buffer into a texture of the format
// set, at full size or, with mipmap set, at half size (each texel the average of two by
// two pixels); clear resets the rectangle to the clear colour and depth.
void GXSetTexCopySrc(u16 left, u16 top, u16 wd, u16 ht);
void GXSetTexCopyDst(u16 wd, u16 ht, u32 fmt, u8 mipmap);
void GXCopyTex(void* dest, u8 clear);
void GXPixModeSync();  // orders frame-buffer reads after pixel-mode changes: nothing to do here

// Runs at interrupt time when the graphics processor has finished the frame's drawing.
typedef void (*GXDrawDoneCallback)();
GXDrawDoneCallback GXSetDrawDoneCallback(GXDrawDoneCallback cb);
