// The game's disc-error screen: a black picture with a short instruction for the drive
// error in centred lines of the debug font. Installed as the disc reader's replacement
// screen; runs once per frame while the error screen is up.
#include "srcApp/apgsub/dvderr.h"

#include <cstddef>

#include "platform/include/gx.h"
#include "srcSys/syssub/dvdrom.h"
#include "srcSys/syssub/gpview.h"

namespace {

// Shift-JIS lines, one array per error code that the game words its own way; the read-error
// and fatal-error texts are the built-in screen's.
constexpr const char* kMsgCoverOpen[] = {
    "\x83\x66\x83\x42\x83\x58\x83\x4E\x83\x4A\x83\x6F\x81\x5B\x82\xAA\x81\x40\x82\xD0\x82\xE7\x82\xA2\x82\xC4\x82\xA2"
    "\x82\xDC\x82\xB7",  // ディスクカバーが　ひらいています
    "\x83\x51\x81\x5B\x83\x80\x82\xF0\x82\xC2\x82\xC3\x82\xAF\x82\xE9\x82\xCE\x82\xA0\x82\xA2\x82\xCD",  // ゲームをつづけるばあいは
    "\x83\x66\x83\x42\x83\x58\x83\x4E\x83\x4A\x83\x6F\x81\x5B\x82\xF0\x82\xB5\x82\xDF\x82\xC4\x82\xAD\x82\xBE\x82\xB3"
    "\x82\xA2",  // ディスクカバーをしめてください
};
constexpr const char* kMsgNoDisc[] = {
    "\x83\x7E\x83\x89\x83\x5B\x83\x8B\x94\x74\x82\xCC",  // ミラゼル杯の
    "\x83\x66\x83\x42\x83\x58\x83\x4E\x82\xF0\x83\x5A\x83\x62\x83\x67\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82"
    "\xA2",  // ディスクをセットしてください
};
constexpr const char* kMsgWrongDisc[] = {
    "\x82\xB1\x82\xCC\x83\x66\x83\x42\x83\x58\x83\x4E\x82\xCD",  // このディスクは
    "\x83\x7E\x83\x89\x83\x5B\x83\x8B\x94\x74\x82\xCC",          // ミラゼル杯の
    "\x83\x66\x83\x42\x83\x58\x83\x4E\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1",  // ディスクではありません
    "\x83\x7E\x83\x89\x83\x5B\x83\x8B\x94\x74\x82\xCC",                                          // ミラゼル杯の
    "\x83\x66\x83\x42\x83\x58\x83\x4E\x82\xF0\x83\x5A\x83\x62\x83\x67\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82"
    "\xA2",  // ディスクをセットしてください
};

struct ErrorText {
  s32 status;
  const char* const* lines;
  s32 count;
};
template <size_t N>
constexpr ErrorText text(s32 status, const char* const (&lines)[N]) {
  return {status, lines, static_cast<s32>(N)};
}
constexpr ErrorText kErrorTexts[] = {
    text(5, kMsgCoverOpen),
    text(4, kMsgNoDisc),
    text(6, kMsgWrongDisc),
};

// One black quad over the whole 640 by 480 virtual screen.
void blackOut() {
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  GXSetVtxAttrFmt(0, GX_VA_POS, GX_POS_XY, GX_S16, 0);
  GXSetVtxAttrFmt(0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
  GXSetNumTexGens(0);
  GXSetNumTevStages(1);
  GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
  GXSetNumChans(1);
  GXSetChanCtrl(GX_COLOR0A0, 0, GX_SRC_VTX, GX_SRC_VTX, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
  GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
  GXSetZCompLoc(0);
  GXSetAlphaCompare(GX_GREATER, 0, GX_AOP_AND, GX_GREATER, 0);
  constexpr s16 kCorner[4][2] = {{-320, -240}, {320, -240}, {320, 240}, {-320, 240}};
  GXBegin(GX_QUADS, 0, 4);
  for (const auto& c : kCorner) {
    GXPosition2s16(c[0], c[1]);
    GXColor4u8(0, 0, 0, 255);
  }
  GXEnd();
}

}  // namespace

void uDvdromLoadErrorDisp() {
  gpView2DInit();
  blackOut();
  gpView2DExit();
  for (const ErrorText& t : kErrorTexts) {
    if (t.status == dvdromLoadErrorStatus) {
      dvdromLoadErrorTextDraw(t.lines, t.count);
      return;
    }
  }
  const char* const* lines = nullptr;
  const s32 count = dvdromLoadErrorMsgGet(dvdromLoadErrorStatus, &lines);
  dvdromLoadErrorTextDraw(lines, count);  // no lines for 100 and unknown codes
}
