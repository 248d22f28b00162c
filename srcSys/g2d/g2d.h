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
