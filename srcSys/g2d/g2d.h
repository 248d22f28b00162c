// G2D, the engine's 2D renderer: an orthographic camera over a 2D world that wraps round
// at its edges, and the viewport it is shown in.
#pragma once

#include "common/types.h"

// A pose. The camera uses (rOriX, rOriY) as the screen's up direction in the world.
struct G2DPosOri {
  f32 rPosX, rPosY;
  f32 rOriX, rOriY;
  f32 angle;  // degrees
  f32 scalex, scaley;
  s32 flip;  // bit 0 horizontal, bit 1 vertical
  u8 alpha;
  u8 colR, colG, colB;
  s32 alphaMode;  // 0 and 1 normal, 2 additive, 3 subtractive
};

struct GXTexObj;
struct G2DSprite {
  u16 nTlcS, nTlcT;     // top left texel
  u16 nWidth, nHeight;  // size in texels, also in world units before scaling
  GXTexObj* to;
  f32 rS0, rT0, rS1, rT1;  // texture coordinates of the rectangle
};

struct G2DGlobal {
  u16 nViewportTlcX, nViewportTlcY, nViewportWidth, nViewportHeight;  // pixels of 640 x 448
  G2DPosOri poCam;
  f32 rWorldX, rWorldY;
  f32 rHalfX, rHalfY;
};

// The renderer's state (read by tests and by the sprite and layer renderers).
const G2DGlobal& G2DGlobalGet();

void G2DSetViewport(u16 nLeft, u16 nTop, u16 nWidth, u16 nHeight);
void G2DInitWorld(u32 nWorldX, u32 nWorldY);
void G2DSetCamera(const G2DPosOri* po);

// Texture coordinates of the sprite's rectangle at texel centres, from the texture's size.
void G2DInitSprite(G2DSprite* sprite);
// One sprite at the pose's position (its copy nearest the camera), turned by its angle,
// scaled, flipped, coloured and blended. The caller has set up texture coordinate 0 and,
// for a colour-index texture, loaded the palette.
void G2DDrawSprite(G2DSprite* sprite, G2DPosOri* po);

// Tile layers: a map of tile numbers drawn tile by tile, sorted by material.
struct GXColor;
enum G2DMatCtg : s32 {
  G2D_CTG_TEXTURE = 0,
  G2D_CTG_RGB_DIRECT = 1,
  G2D_CTG_RGBA_INDEX8 = 2,
  G2D_CTG_EMPTY = 3,
};

// One per tile number.
struct G2DTileDesc {
  u8 nMaterial;
  u8 nS, nT;  // texture: column and row in the material's texture, in tiles; RGB: red, green
  u8 nCI;     // RGB: blue; index: colour index
  u8 aUser[4];
};

// One per material.
struct G2DMatDesc {
  s32 nReserved;  // scratch of the layer draw: next sort-buffer slot (upper half), tile count
  G2DMatCtg nCategory;
  GXColor* color;  // texture: colour to multiply with, or NULL
  GXTexObj* to;
  u8* clut;  // index: RGBA8 colours of 4 bytes
};

struct G2DLayer {
  void* map;                    // tile numbers, row by row
  s8 nHS, nVS;                  // 2^nHS tiles across, 2^nVS down
  s8 nBPI;                      // bytes per map entry: 1, else 2
  s16 nTileWidth, nTileHeight;  // world units
  s8 bWrap;                     // nonzero: the map repeats
  u8 nNumMaterials;
  G2DTileDesc* tileDesc;
  G2DMatDesc* matDesc;
};

// Draws the tiles the viewport shows, material by material. aSortBuffer is the caller's
// scratch: 2 x nNumMaterials bytes plus at most 6 bytes per visible tile.
void G2DDrawLayer(G2DLayer* layer, s8* aSortBuffer);
