// Texture palette files: a disc file of textures with their palettes, read whole and
// handed out as texture and palette objects.
//
// File layout, big-endian, offsets from the start of the file:
//   0  u32 version (TEX_PALETTE_VERSION), 4 u32 descriptor count, 8 u32 descriptor table
//   descriptor (8 bytes): u32 texture header, u32 palette header (0: none)
//   texture header (36 bytes): u16 height, u16 width, u32 format, u32 texels, u32 wrapS,
//     u32 wrapT, u32 minFilter, u32 magFilter, f32 LOD bias, u8 edge LOD, u8 min LOD,
//     u8 max LOD, u8 0
//   palette header (12 bytes): u16 entries, u8 0, u8 0, u32 format, u32 entry data
// Every header, texel block (GXGetTexBufferSize of its size) and palette must lie inside
// the file; a file that breaks this is refused.
#pragma once

#include "common/types.h"
#include "platform/include/gx.h"

constexpr u32 TEX_PALETTE_VERSION = 2142000;

struct TEXHeader {
  u16 height, width;
  u32 format;
  const void* data;
  GXTexWrapMode wrapS, wrapT;
  GXTexFilter minFilter, magFilter;
  f32 LODBias;
  u8 edgeLODEnable, minLOD, maxLOD, unpacked;
};
struct CLUTHeader {
  u16 numEntries;
  u8 unpacked, pad;
  GXTlutFmt format;
  const void* data;
};
struct TEXDescriptor {
  TEXHeader* textureHeader;
  ::CLUTHeader* CLUTHeader;  // nullptr when the texture has no palette
};
struct TEXPalette {
  u32 versionNumber;
  u32 numDescriptors;
  TEXDescriptor* descriptorArray;
};
typedef TEXPalette* TEXPalettePtr;
typedef TEXDescriptor* TEXDescriptorPtr;

// Reads the file `name` from the disc (a blocking read); *pal is nullptr when the file
// cannot be read or is malformed (reported on the host's error output).
void TEXGetPalette(TEXPalettePtr* pal, const char* name);
void TEXReleasePalette(TEXPalettePtr* pal);          // frees it; *pal becomes nullptr
TEXDescriptorPtr TEXGet(TEXPalettePtr pal, u32 id);  // nullptr past the count
// A texture object of descriptor id with its wrap modes and filters.
void TEXGetGXTexObjFromPalette(TEXPalettePtr pal, GXTexObj* to, u32 id);
// The same for a colour-index texture, and its palette object for palette slot tlut.
void TEXGetGXTexObjFromPaletteCI(TEXPalettePtr pal, GXTexObj* to, GXTlutObj* tlo, u32 tlut, u32 id);
