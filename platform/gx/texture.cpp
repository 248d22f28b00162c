// Texture and palette objects, texel decoding of the tiled formats, texture coordinate
// generation and texture matrices.
#include <algorithm>

#include "platform/host/internal.h"
#include "common/byteorder.h"
#include "platform/gx/gx_internal.h"

// Fills in texture and palette objects, copies them into slots of the shared state, and converts
// between tiled texels and RGBA. Size, reading and writing all take their block shape from
// tilingOf, so they agree on where a texel lies: first its block, then its place inside.
// hostGxTexel reads a single texel, gxDecodeTexels reads rows with the same result, and gxPutTexel
// stores one. Indexed formats look up colours in the palette slot loaded at that moment, so
// GXLoadTlut has to come before their texels are read.
void GXInitTexObj(GXTexObj* obj, const void* image, u16 width, u16 height, GXTexFmt format, GXTexWrapMode wrapS,
                  GXTexWrapMode wrapT, u8 mipmap) {
  *obj = GXTexObj{};
  obj->image = image;
  obj->width = width;
  obj->height = height;
  obj->format = format;
  obj->wrapS = wrapS;
  obj->wrapT = wrapT;
  obj->mipmap = mipmap;
  obj->minFilt = GX_LINEAR;
  obj->magFilt = GX_LINEAR;
}

void GXInitTexObjCI(GXTexObj* obj, const void* image, u16 width, u16 height, GXTexFmt format, GXTexWrapMode wrapS,
                    GXTexWrapMode wrapT, u8 mipmap, u32 tlut) {
  GXInitTexObj(obj, image, width, height, format, wrapS, wrapT, mipmap);
  // Set after GXInitTexObj, which clears the whole object first.
  obj->tlut = tlut;
}

// Has to follow the init call, which would put both filters back to linear and clear the rest.
void GXInitTexObjLOD(GXTexObj* obj, GXTexFilter minFilt, GXTexFilter magFilt, f32 minLod, f32 maxLod, f32 lodBias,
                     u8 biasClamp, u8 doEdgeLod, GXAnisotropy maxAniso) {
  obj->minFilt = minFilt;
  obj->magFilt = magFilt;
  obj->minLod = minLod;
  obj->maxLod = maxLod;
  obj->lodBias = lodBias;
  obj->biasClamp = biasClamp;
  obj->edgeLod = doEdgeLod;
  obj->maxAniso = maxAniso;
}

u16 GXGetTexObjWidth(const GXTexObj* obj) { return obj->width; }
u16 GXGetTexObjHeight(const GXTexObj* obj) { return obj->height; }

void GXLoadTexObj(const GXTexObj* obj, u32 texMap) {
  if (texMap >= 8) hostFatal("GXLoadTexObj: slot %u", texMap);
  // The object is copied but its image is still reached by pointer, so the texel memory has to
  // outlive its use. Edits to obj need another load.
  gxStateField(gx.state.texMap[texMap]) = *obj;
}

void GXInitTlutObj(GXTlutObj* obj, const void* lut, GXTlutFmt format, u16 entries) { *obj = {lut, format, entries}; }

void GXLoadTlut(const GXTlutObj* obj, u32 tlutName) {
  if (tlutName >= 16) hostFatal("GXLoadTlut: slot %u", tlutName);
  gxStateField(gx.state.tlut[tlutName]) = *obj;
}

void GXSetTexCoordGen2(u32 dst, GXTexGenType func, GXTexGenSrc src, u32 mtx, u8 normalize, u32 postMtx) {
  if (dst >= 8) hostFatal("GXSetTexCoordGen2: coordinate %u", dst);
  gxState().texGen[dst] = {func, src, mtx, normalize, postMtx};
}

void GXLoadTexMtxImm(const f32 mtx[3][4], u32 id, GXTexMtxType type) {
  // Ids step by three rows: GX_TEXMTX0 + 3 is slot 1, and GX_TEXMTX0 + 4 is refused. The same
  // holds for the post-transform range.
  const bool post = id >= GX_PTTEXMTX0 && id < GX_PTIDENTITY && (id - GX_PTTEXMTX0) % 3 == 0;
  if (!post && (id < GX_TEXMTX0 || id >= GX_IDENTITY || (id - GX_TEXMTX0) % 3 != 0)) {
    hostFatal("GXLoadTexMtxImm: matrix id %u", id);
  }
  f32(&m)[3][4] = post ? gxState().ptTexMtx[(id - GX_PTTEXMTX0) / 3] : gxState().texMtx[(id - GX_TEXMTX0) / 3];
  // Post-transform matrices take all three rows, whatever type was passed.
  if (post) type = GX_MTX3x4;
  // After a 2x4 load the third row is then 0 0 1 0, not a leftover of the previous matrix.
  gxIdentity34(m);
  for (int r = 0; r < (type == GX_MTX2x4 ? 2 : 3); ++r) {
    for (int c = 0; c < 4; ++c) m[r][c] = mtx[r][c];
  }
}

namespace {

// Block size in texels and bytes per block of each format's tiling.
struct Tiling {
  u32 bw, bh, bytes;
};
// Blocks take 32 bytes, for example 8 x 8 texels of 4 bits, except GX_TF_RGBA8, which uses two
// halves of 32. The default serves the 16-bit formats.
Tiling tilingOf(u32 format) {
  switch (format) {
    case GX_TF_I4:
    case GX_TF_C4: return {8, 8, 32};
    case GX_TF_I8:
    case GX_TF_IA4:
    case GX_TF_C8: return {8, 4, 32};
    case GX_TF_RGBA8: return {4, 4, 64};
    default: return {4, 4, 32};
  }
}

// A field of `bits` bits widened to 8 by repeating its bits.
u8 expand(u32 v, int bits) {
  u32 r = 0;
  // For v = 5 in 3 bits the shifts are 5, 2 and -1, giving 160 | 20 | 2 = 182. Full-scale input
  // reaches 255 and zero stays 0.
  for (int shift = 8 - bits; shift > -bits; shift -= bits) r |= shift >= 0 ? v << shift : v >> -shift;
  return static_cast<u8>(r);
}

GXColor rgb565(u16 v) { return {expand(v >> 11, 5), expand((v >> 5) & 63, 6), expand(v & 31, 5), 255}; }

GXColor rgb5a3(u16 v) {
  // The top bit marks an opaque colour with 5 bits per channel; without it there are 3 bits of
  // alpha and 4 per channel.
  if (v & 0x8000) return {expand((v >> 10) & 31, 5), expand((v >> 5) & 31, 5), expand(v & 31, 5), 255};
  return {expand((v >> 8) & 15, 4), expand((v >> 4) & 15, 4), expand(v & 15, 4), expand((v >> 12) & 7, 3)};
}

GXColor paletteEntry(const GXTexObj& tex, u32 index) {
  const GXTlutObj& t = gx.state.tlut[tex.tlut & 15];
  // An unloaded palette or an index past its end gives transparent black.
  if (!t.lut || index >= t.entries) return {0, 0, 0, 0};
  const u16 v = be16(static_cast<const u8*>(t.lut) + 2 * index);
  switch (t.format) {
    case GX_TL_IA8: return {static_cast<u8>(v), static_cast<u8>(v), static_cast<u8>(v), static_cast<u8>(v >> 8)};
    case GX_TL_RGB565: return rgb565(v);
    default: return rgb5a3(v);
  }
}

}  // namespace

u32 GXGetTexBufferSize(u16 width, u16 height, u32 format, u8 mipmap, u8 max_lod) {
  const Tiling k = tilingOf(format);
  u32 total = 0;
  u32 w = width, h = height;
  // max_lod is used as the number of levels, and 0 counts as one. A 16 x 16 GX_TF_RGB565 texture
  // with 3 levels takes 512 + 128 + 32 = 672 bytes.
  const u32 levels = mipmap ? (max_lod < 1 ? 1u : max_lod) : 1u;
  for (u32 level = 0; level < levels; ++level) {
    // Partly filled blocks take full space, so both sides round up.
    total += ((w + k.bw - 1) / k.bw) * ((h + k.bh - 1) / k.bh) * k.bytes;
    if (w == 1 && h == 1) break;
    w = w > 1 ? w / 2 : 1;
    h = h > 1 ? h / 2 : 1;
  }
  return total;
}

GXColor hostGxTexel(const GXTexObj& tex, u32 s, u32 t) {
  if (!tex.image || s >= tex.width || t >= tex.height) return {0, 0, 0, 0};
  const Tiling k = tilingOf(tex.format);
  const u32 blocksAcross = (tex.width + k.bw - 1) / k.bw;
  // In a GX_TF_I8 texture 10 wide, rows are 2 blocks across. Texel (9, 5) is in block 3, at byte
  // 96, and i is 9 within it.
  const u8* block = static_cast<const u8*>(tex.image) + ((t / k.bh) * blocksAcross + s / k.bw) * k.bytes;
  const u32 i = (t % k.bh) * k.bw + s % k.bw;  // texel within its block
  switch (tex.format) {
    case GX_TF_I4:
    case GX_TF_C4: {
      // Two texels share a byte, the even one in the high half.
      const u8 n = (i & 1) ? block[i / 2] & 15 : block[i / 2] >> 4;
      if (tex.format == GX_TF_C4) return paletteEntry(tex, n);
      const u8 v = expand(n, 4);
      return {v, v, v, v};
    }
    case GX_TF_I8: return {block[i], block[i], block[i], block[i]};
    case GX_TF_C8: return paletteEntry(tex, block[i]);
    case GX_TF_IA4: {
      const u8 v = expand(block[i] & 15, 4);
      return {v, v, v, expand(block[i] >> 4, 4)};
    }
    case GX_TF_IA8: return {block[2 * i + 1], block[2 * i + 1], block[2 * i + 1], block[2 * i]};
    case GX_TF_RGB565: return rgb565(be16(block + 2 * i));
    case GX_TF_RGB5A3: return rgb5a3(be16(block + 2 * i));
    // The first 32 bytes hold alpha and red in pairs, the next 32 green and blue.
    case GX_TF_RGBA8: return {block[2 * i + 1], block[32 + 2 * i], block[32 + 2 * i + 1], block[2 * i]};
    default: return {0, 0, 0, 0};
  }
}

void gxDecodeTexels(const GXTexObj& tex, u8* rgba, u32 firstRow, u32 endRow) {
  const bool c4 = tex.format == GX_TF_C4, c8 = tex.format == GX_TF_C8;
  endRow = std::min<u32>(endRow, tex.height);
  if (firstRow >= endRow) return;
  // rgba is the start of the whole picture, so separate row ranges can fill one buffer. At width
  // 8, row 2 begins at byte 64.
  rgba += static_cast<size_t>(firstRow) * tex.width * 4;
  // A missing image goes this way too, and hostGxTexel turns it into transparent black.
  if (!tex.image || (!c4 && !c8)) {
    for (u32 t = firstRow; t < endRow; ++t) {
      for (u32 s = 0; s < tex.width; ++s, rgba += 4) {
        const GXColor c = hostGxTexel(tex, s, t);
        rgba[0] = c.r, rgba[1] = c.g, rgba[2] = c.b, rgba[3] = c.a;
      }
    }
    return;
  }
  // Colour indices: each palette entry's colour found once, then each texel's index looked up.
  GXColor colours[256];
  // Just 16 entries are filled for 4-bit indices, which cannot reach further.
  const u32 count = c4 ? 16 : 256;
  for (u32 n = 0; n < count; ++n) colours[n] = paletteEntry(tex, n);
  const Tiling k = tilingOf(tex.format);
  const u32 blocksAcross = (tex.width + k.bw - 1) / k.bw;
  const u8* image = static_cast<const u8*>(tex.image);
  for (u32 t = firstRow; t < endRow; ++t) {
    const u8* blockRow = image + (t / k.bh) * blocksAcross * k.bytes;
    const u32 rowInBlock = (t % k.bh) * k.bw;
    for (u32 s = 0; s < tex.width; ++s, rgba += 4) {
      const u8* block = blockRow + (s / k.bw) * k.bytes;
      const u32 i = rowInBlock + s % k.bw;
      const u8 n = c8 ? block[i] : (i & 1) ? block[i / 2] & 15 : block[i / 2] >> 4;
      const GXColor& c = colours[n];
      rgba[0] = c.r, rgba[1] = c.g, rgba[2] = c.b, rgba[3] = c.a;
    }
  }
}

// Single-channel copies take one byte per texel, so they share the tiling of GX_TF_I8.
u32 gxCopyLayout(u32 fmt) {
  switch (fmt) {
    case GX_CTF_R8:
    case GX_CTF_G8:
    case GX_CTF_B8:
    case GX_CTF_A8: return GX_TF_I8;
    default: return fmt;
  }
}

// Stores one RGBA colour at (s, t). The caller keeps s below width and provides room for row t,
// since the position is used as given.
void gxPutTexel(void* image, u16 width, u32 fmt, u32 s, u32 t, const u8 c[4]) {
  const u32 layout = gxCopyLayout(fmt);
  const Tiling k = tilingOf(layout);
  const u32 blocksAcross = (width + k.bw - 1) / k.bw;
  u8* block = static_cast<u8*>(image) + ((t / k.bh) * blocksAcross + s / k.bw) * k.bytes;
  const u32 i = (t % k.bh) * k.bw + s % k.bw;
  // Intensity of a colour: full-range luma.
  const u8 y = static_cast<u8>((77 * c[0] + 150 * c[1] + 29 * c[2] + 128) >> 8);
  // The high byte goes first, the order in which be16 reads it back.
  auto put16 = [&](u32 at, u16 v) { block[at] = static_cast<u8>(v >> 8), block[at + 1] = static_cast<u8>(v); };
  switch (fmt) {
    case GX_TF_I4: {
      u8& b = block[i / 2];
      // The other half of the byte belongs to the neighbouring texel and is kept.
      b = (i & 1) ? static_cast<u8>((b & 0xF0) | (y >> 4)) : static_cast<u8>((b & 0x0F) | (y & 0xF0));
      break;
    }
    case GX_TF_I8: block[i] = y; break;
    case GX_CTF_R8: block[i] = c[0]; break;
    case GX_CTF_G8: block[i] = c[1]; break;
    case GX_CTF_B8: block[i] = c[2]; break;
    case GX_CTF_A8: block[i] = c[3]; break;
    case GX_TF_IA4: block[i] = static_cast<u8>((c[3] & 0xF0) | (y >> 4)); break;
    case GX_TF_IA8: block[2 * i] = c[3], block[2 * i + 1] = y; break;
    case GX_TF_RGB565: put16(2 * i, static_cast<u16>(((c[0] >> 3) << 11) | ((c[1] >> 2) << 5) | (c[2] >> 3))); break;
    case GX_TF_RGB5A3:
      // From 0xE0 up, alpha's top three bits are all set and would read back as 255, so the opaque
      // form fits and gives colours 5 bits. 0xDF falls to the form with 3 bits of alpha.
      if (c[3] >= 0xE0)
        put16(2 * i, static_cast<u16>(0x8000 | ((c[0] >> 3) << 10) | ((c[1] >> 3) << 5) | (c[2] >> 3)));
      else
        put16(2 * i, static_cast<u16>(((c[3] >> 5) << 12) | ((c[0] >> 4) << 8) | ((c[1] >> 4) << 4) | (c[2] >> 4)));
      break;
    case GX_TF_RGBA8:
      // Split over the two halves just as hostGxTexel reads them.
      block[2 * i] = c[3], block[2 * i + 1] = c[0], block[32 + 2 * i] = c[1], block[32 + 2 * i + 1] = c[2];
      break;
    // Formats not listed leave the image untouched.
    default: break;
  }
}
