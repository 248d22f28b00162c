// Draws a decoded movie picture: three 8-bit planes (Y full size, U and V half size)
// turned into RGB by the graphics combiner on one screen-aligned quad.
#pragma once

#include "common/types.h"
#include "platform/include/gx.h"

void VEKGXYuv2RgbSetup(const GXRenderModeObj* rmode);
void VEKGXYuv2RgbDraw(u8* y_data, u8* u_data, u8* v_data, u32 x, u32 y, u32 textureWidth, u32 textureHeight,
                      u32 polygonWidth, u32 polygonHeight);
void VEKGXRestore();
