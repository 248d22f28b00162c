// Graphics: render modes, the command FIFO, viewport, scissor, frame copy, depth and
// colour state, matrices and immediate-mode primitives. The host keeps the whole state
// and records every primitive with its vertices and a state snapshot (see host.h).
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
constexpr u32 GX_PNMTX0 = 0;
void GXLoadPosMtxImm(const f32 mtx[3][4], u32 id);
void GXSetCurrentMtx(u32 id);
void GXLoadNrmMtxImm(const f32 mtx[3][4], u32 id);  // the 3x3 part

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
  GX_TF_I4 = 0, GX_TF_I8 = 1, GX_TF_IA4 = 2, GX_TF_IA8 = 3, GX_TF_RGB565 = 4, GX_TF_RGB5A3 = 5,
  GX_TF_RGBA8 = 6, GX_TF_C4 = 8, GX_TF_C8 = 9,
};
enum GXTlutFmt : u32 { GX_TL_IA8 = 0, GX_TL_RGB565 = 1, GX_TL_RGB5A3 = 2 };
enum GXTexWrapMode : u32 { GX_CLAMP = 0, GX_REPEAT = 1, GX_MIRROR = 2 };
enum GXTexFilter : u32 { GX_NEAR = 0, GX_LINEAR = 1 };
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

// Texture coordinate generation and texture matrices.
enum GXTexGenType : u32 { GX_TG_MTX3x4 = 0, GX_TG_MTX2x4 = 1 };
enum GXTexGenSrc : u32 { GX_TG_POS = 0, GX_TG_NRM = 1, GX_TG_TEX0 = 4 };
enum GXTexMtxType : u32 { GX_MTX3x4 = 0, GX_MTX2x4 = 1 };
constexpr u32 GX_TEXMTX0 = 30;  // texture matrix ids step by three, up to GX_IDENTITY
constexpr u32 GX_IDENTITY = 60;
constexpr u32 GX_PTIDENTITY = 125;
struct GXTexCoordGen {
  GXTexGenType func;
  GXTexGenSrc src;
  u32 mtx;  // GX_TEXMTX0 + 3 i or GX_IDENTITY
  u8 normalize;
  u32 postMtx;
};
void GXSetTexCoordGen2(u32 dst, GXTexGenType func, GXTexGenSrc src, u32 mtx, u8 normalize, u32 postMtx);
void GXLoadTexMtxImm(const f32 mtx[3][4], u32 id, GXTexMtxType type);

enum GXAttr : u32 { GX_VA_POS = 9, GX_VA_NRM = 10, GX_VA_CLR0 = 11, GX_VA_TEX0 = 13 };

// Vertex formats, colour channels, the colour combiner, blending and the alpha test.
enum GXCompCnt : u32 { GX_POS_XY = 0, GX_POS_XYZ = 1, GX_NRM_XYZ = 0, GX_CLR_RGB = 0, GX_CLR_RGBA = 1, GX_TEX_S = 0, GX_TEX_ST = 1 };
enum GXCompType : u32 {
  GX_U8 = 0, GX_S8 = 1, GX_U16 = 2, GX_S16 = 3, GX_F32 = 4,
  GX_RGB565 = 0, GX_RGB8 = 1, GX_RGBX8 = 2, GX_RGBA4 = 3, GX_RGBA6 = 4, GX_RGBA8 = 5,
};
enum GXChannelID : u32 { GX_COLOR0 = 0, GX_COLOR1 = 1, GX_ALPHA0 = 2, GX_ALPHA1 = 3, GX_COLOR0A0 = 4, GX_COLOR1A1 = 5 };
enum GXColorSrc : u32 { GX_SRC_REG = 0, GX_SRC_VTX = 1 };
enum GXDiffuseFn : u32 { GX_DF_NONE = 0, GX_DF_SIGN = 1, GX_DF_CLAMP = 2 };
enum GXAttnFn : u32 { GX_AF_SPEC = 0, GX_AF_SPOT = 1, GX_AF_NONE = 2 };
enum GXTevMode : u32 { GX_MODULATE = 0, GX_DECAL = 1, GX_BLEND = 2, GX_REPLACE = 3, GX_PASSCLR = 4 };
constexpr u32 GX_TEVSTAGE0 = 0;
constexpr u32 GX_TEXCOORD0 = 0;
constexpr u32 GX_TEXCOORD_NULL = 0xFF;
constexpr u32 GX_TEXMAP0 = 0;
constexpr u32 GX_TEXMAP_NULL = 0xFF;
constexpr u32 GX_COLOR_NULL = 0xFF;
enum GXBlendMode : u32 { GX_BM_NONE = 0, GX_BM_BLEND = 1, GX_BM_LOGIC = 2, GX_BM_SUBTRACT = 3 };
enum GXBlendFactor : u32 {
  GX_BL_ZERO = 0, GX_BL_ONE = 1, GX_BL_SRCCLR = 2, GX_BL_INVSRCCLR = 3,
  GX_BL_SRCALPHA = 4, GX_BL_INVSRCALPHA = 5, GX_BL_DSTALPHA = 6, GX_BL_INVDSTALPHA = 7,
};
enum GXLogicOp : u32 { GX_LO_CLEAR = 0, GX_LO_COPY = 3, GX_LO_INVCOPY = 12, GX_LO_SET = 15 };
enum GXAlphaOp : u32 { GX_AOP_AND = 0, GX_AOP_OR = 1, GX_AOP_XOR = 2, GX_AOP_XNOR = 3 };

struct GXChanCtrl {
  u8 enable;  // lighting on
  GXColorSrc ambSrc;
  GXColorSrc matSrc;
  u32 lightMask;
  GXDiffuseFn diffFn;
  GXAttnFn attnFn;
};
struct GXTevStage {
  GXTevMode op;
  u32 coord, map, color;  // texture coordinate, texture slot and colour channel
};
struct GXVtxAttrFmt {
  GXCompCnt cnt;
  GXCompType type;
  u8 frac;
};

void GXSetVtxAttrFmt(u32 vtxfmt, GXAttr attr, GXCompCnt cnt, GXCompType type, u8 frac);
void GXSetNumTexGens(u8 nTexGens);
void GXSetNumChans(u8 nChans);
void GXSetChanCtrl(GXChannelID chan, u8 enable, GXColorSrc ambSrc, GXColorSrc matSrc, u32 lightMask,
                   GXDiffuseFn diffFn, GXAttnFn attnFn);
void GXSetChanMatColor(GXChannelID chan, GXColor color);  // GX_COLOR0A0 or GX_COLOR1A1
void GXSetNumTevStages(u8 nStages);
void GXSetTevOp(u32 stage, GXTevMode mode);
void GXSetTevOrder(u32 stage, u32 coord, u32 map, u32 color);
void GXSetBlendMode(GXBlendMode type, GXBlendFactor src, GXBlendFactor dst, GXLogicOp op);
void GXSetZCompLoc(u8 beforeTex);
void GXSetAlphaCompare(GXCompare comp0, u8 ref0, GXAlphaOp op, GXCompare comp1, u8 ref1);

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
void GXNormal3f32(f32 x, f32 y, f32 z);
// 16-bit indices into the arrays set by GXSetArray. Positions and normals are three
// big-endian floats, colours RGBA8, texture coordinates two big-endian s16 scaled by the
// format's fraction bits.
void GXPosition1x16(u16 index);
void GXNormal1x16(u16 index);
void GXColor1x16(u16 index);
void GXTexCoord1x16(u16 index);
void GXEnd();

// Runs at interrupt time when the graphics processor has finished the frame's drawing.
typedef void (*GXDrawDoneCallback)();
GXDrawDoneCallback GXSetDrawDoneCallback(GXDrawDoneCallback cb);
