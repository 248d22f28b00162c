// The software rasterizer behind GX.
#include "../gx_internal.h"

// Reset, drawing and both copies have empty bodies: calls return without touching anything.
void hostGxRasterReset() {}
void hostGxDraw(GXPrimitive, const HostGxVertex*, u32, const HostGxState&) {}
void hostGxCopyTexture(void*, bool, const HostGxState&) {}
void hostGxCopyDisplay(void*, bool, const HostGxState&) {}
