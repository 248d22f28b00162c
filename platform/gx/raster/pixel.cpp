// The pixel stage: alpha compare, depth compare, fog, blending, logic operations, the
// write masks and the pixel format's precision.
#include <cmath>

#include "raster.h"

namespace gxr {

namespace {

// Takes a finished colour through the alpha test and fog and stores it in the frame buffer.
// pixelStateOf copies the fields this needs out of the whole state, and the tests, fog and writes
// read that copy alone. writePixel in inline.h handles the plain RGB8 cases and passes the rest to
// writePixelGeneral, which blends, puts in the constant alpha, cuts to the format's precision and
// applies the write masks, in that order.
u32 factor(u32 f, bool forSrc, const u8 src[4], const u8 dst[4], int i) {
  switch (f) {
    case GX_BL_ZERO: return 0;
    case GX_BL_ONE: return 255;
    case GX_BL_SRCCLR: return forSrc ? dst[i] : src[i];  // the other side's colour
    case GX_BL_INVSRCCLR: return 255 - (forSrc ? dst[i] : src[i]);
    case GX_BL_SRCALPHA: return src[3];
    case GX_BL_INVSRCALPHA: return 255u - src[3];
    case GX_BL_DSTALPHA: return dst[3];
    default: return 255u - dst[3];
  }
}

// The operators work on promoted ints; returning u8 drops the high bits, so ~0x0F comes back as
// 0xF0.
u8 logic(u32 op, u8 s, u8 d) {
  switch (op) {
    case GX_LO_CLEAR: return 0;
    case GX_LO_AND: return s & d;
    case GX_LO_REVAND: return s & ~d;
    case GX_LO_COPY: return s;
    case GX_LO_INVAND: return ~s & d;
    case GX_LO_NOOP: return d;
    case GX_LO_XOR: return s ^ d;
    case GX_LO_OR: return s | d;
    case GX_LO_NOR: return ~(s | d);
    case GX_LO_EQUIV: return ~(s ^ d);
    case GX_LO_INV: return ~d;
    case GX_LO_REVOR: return s | ~d;
    case GX_LO_INVCOPY: return ~s;
    case GX_LO_INVOR: return ~s | d;
    case GX_LO_NAND: return ~(s & d);
    default: return 255;
  }
}

// The precision of the pixel format: 6 bits per channel, or 5/6/5 without alpha.
void quantize(u32 fmt, u8 c[4]) {
  auto keep = [](u8 v, int bits) {
    // Repeating the top bits below keeps full scale at 255 and makes a second pass change nothing:
    // at 5 bits, 200 gives q = 25, then 200 | 6 = 206.
    const u32 q = v >> (8 - bits);
    return static_cast<u8>((q << (8 - bits)) | (q >> (2 * bits - 8)));
  };
  if (fmt == GX_PF_RGBA6_Z24) {
    for (int i = 0; i < 4; ++i) c[i] = keep(c[i], 6);
  } else if (fmt == GX_PF_RGB565_Z16) {
    c[0] = keep(c[0], 5), c[1] = keep(c[1], 6), c[2] = keep(c[2], 5), c[3] = 255;
  } else {
    c[3] = 255;  // no alpha channel
  }
}

}  // namespace

PixelState pixelStateOf(const HostGxState& s) {
  PixelState p{};
  p.pixelFmt = s.pixelFmt;
  p.zCompare = s.zCompare, p.zUpdate = s.zUpdate, p.colorUpdate = s.colorUpdate, p.alphaUpdate = s.alphaUpdate;
  p.zCompBeforeTex = s.zCompBeforeTex, p.zFunc = s.zFunc;
  p.alphaComp0 = s.alphaComp0, p.alphaComp1 = s.alphaComp1, p.alphaRef0 = s.alphaRef0, p.alphaRef1 = s.alphaRef1;
  p.alphaOp = s.alphaOp;
  p.blendType = s.blendType, p.blendSrc = s.blendSrc, p.blendDst = s.blendDst, p.blendOp = s.blendOp;
  p.dstAlphaEnable = s.dstAlphaEnable, p.dstAlpha = s.dstAlpha;
  p.fogType = s.fogType, p.fogStart = s.fogStart, p.fogEnd = s.fogEnd, p.fogColor = s.fogColor;
  p.fogRangeAdj = s.fogRangeAdj, p.fogRangeCenter = s.fogRangeCenter, p.fogAdjTable = s.fogAdjTable;
  p.viewportWidth = s.viewport[2];
  return p;
}

bool alphaPasses(const PixelState& s, u8 alpha) {
  const bool a = compareWith(s.alphaComp0, alpha, s.alphaRef0), b = compareWith(s.alphaComp1, alpha, s.alphaRef1);
  switch (s.alphaOp) {
    case GX_AOP_AND: return a && b;
    case GX_AOP_OR: return a || b;
    case GX_AOP_XOR: return a != b;
    // XNOR: passes when both compares agree, even if both fail.
    default: return a == b;
  }
}

void applyFog(const PixelState& s, f32 eyeZ, f32 screenX, u8 c[4]) {
  // Equal start and end would divide by zero below.
  if (s.fogType == GX_FOG_NONE || s.fogEnd == s.fogStart) return;
  f32 z = eyeZ;
  if (s.fogRangeAdj) {
    // Distance grows toward the sides by the table's factor for the pixel's column.
    const f32 half = s.viewportWidth > 0.0f ? s.viewportWidth * 0.5f : 320.0f;
    // Tenths of the half width: 160 pixels off centre with a half of 320 picks entry 5.
    f32 dx = std::fabs(screenX - static_cast<f32>(s.fogRangeCenter)) / half * 10.0f;
    int i = static_cast<int>(dx);
    // At the edge and beyond, dx reaches 10 or more, past the ten entries.
    if (i > 9) i = 9;
    const u16 r = s.fogAdjTable.r[i];
    // 256 stands for 1, so 320 scales z by 1.25; a zero entry leaves it alone.
    if (r) z *= static_cast<f32>(r) / 256.0f;
  }
  f32 f = (z - s.fogStart) / (s.fogEnd - s.fogStart);
  f = f < 0.0f ? 0.0f : f > 1.0f ? 1.0f : f;
  // The low three bits pick the curve, and values not listed stay linear. At f = 0.5 the four
  // curves give 0.9375, 0.75, 0.0625 and 0.25.
  switch (s.fogType & 7) {
    case 4: f = 1.0f - std::exp2(-8.0f * f); break;
    case 5: f = 1.0f - std::exp2(-8.0f * f * f); break;
    case 6: f = std::exp2(-8.0f * (1.0f - f)); break;
    case 7: f = std::exp2(-8.0f * (1.0f - f) * (1.0f - f)); break;
    default: break;
  }
  const u8* fc = &s.fogColor.r;
  // f lies in 0..1, so the result stays between both colours and fits a byte; alpha is untouched.
  for (int i = 0; i < 3; ++i) c[i] = static_cast<u8>(std::lround(c[i] + (fc[i] - c[i]) * f));
}

void writePixelGeneral(const PixelState& s, u8 dst[4], const u8 src[4]) {
  // With no blending this copy goes on unchanged.
  u8 out[4] = {src[0], src[1], src[2], src[3]};
  if (s.blendType == GX_BM_BLEND && s.blendSrc == GX_BL_SRCALPHA && s.blendDst == GX_BL_INVSRCALPHA) {
    const u32 a = src[3], na = 255u - a;  // the usual translucency, without the factor table
    for (int i = 0; i < 4; ++i) out[i] = static_cast<u8>((src[i] * a + dst[i] * na + 127) / 255);
  } else if (s.blendType == GX_BM_BLEND) {
    for (int i = 0; i < 4; ++i) {
      const u32 v =
          (src[i] * factor(s.blendSrc, true, src, dst, i) + dst[i] * factor(s.blendDst, false, src, dst, i) + 127) /
          255;
      // The two factors can add up to more than 255: ONE with ONE turns 200 + 100 into 300, held
      // at 255.
      out[i] = static_cast<u8>(v > 255 ? 255 : v);
    }
  } else if (s.blendType == GX_BM_SUBTRACT) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<u8>(dst[i] > src[i] ? dst[i] - src[i] : 0);
  } else if (s.blendType == GX_BM_LOGIC) {
    for (int i = 0; i < 4; ++i) out[i] = logic(s.blendOp, src[i], dst[i]);
  }
  // Set after blending, so the blend factors still saw the source's own alpha.
  if (s.dstAlphaEnable) out[3] = s.dstAlpha;
  // Formats without alpha replace even the constant alpha with 255 here.
  quantize(s.pixelFmt, out);
  if (s.colorUpdate) dst[0] = out[0], dst[1] = out[1], dst[2] = out[2];
  if (s.alphaUpdate) dst[3] = out[3];
}

}  // namespace gxr
