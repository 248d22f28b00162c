// Wall panels: tiling, endless scroll and fades of a background of repeated pictures.
#include "srcApp/apqsub/qswall.h"

#include "srcApp/apqsub/qsanime.h"
#include "srcSys/syssub/dtscg.h"
#include "srcSys/syssub/objcb.h"
#include "srcSys/works0/works0.h"

namespace {

// Covers the screen with copies of one picture and scrolls them as one sheet, each panel drawn at
// the common offset plus its own base place. qsWallInit builds the panels hidden, qsWallStart
// shows them, and qsWallCtrl, called every step, does the scrolling and fading.
constexpr f32 kScreenW = 640.0f;
constexpr f32 kScreenH = 480.0f;

void alphaAll(QsWallDef* d, u8 a) {
  for (s32 i = 0; i < d->dispCnt; ++i) {
    if (d->cbWall[i]) dtsAnmcgXluSet(d->cbWall[i], 0, a);
  }
}

}  // namespace

void qsWallInit(QsWallDef* d, QsAnime2dData* aniDat, s32 patNum, f32 speedX, f32 speedY) {
  const QsAnime2dData& r = aniDat[patNum];
  d->width = r.width;
  d->height = r.height;
  d->dispCnt = 0;
  for (ObjCb*& o : d->cbWall) o = nullptr;
  // Without a size the tiling would never end.
  if (d->width > 0.0f && d->height > 0.0f) {
    // One panel beyond each screen edge covers the gap when the offset nears minus one panel. A
    // 256 by 256 picture gives x 0 to 768 and y 0 to 512, 4 by 3, which just fills QS_WALL_MAX.
    for (f32 y = 0.0f; y < kScreenH + d->height && d->dispCnt < QS_WALL_MAX; y += d->height) {
      for (f32 x = 0.0f; x < kScreenW + d->width && d->dispCnt < QS_WALL_MAX; x += d->width) {
        d->baseX[d->dispCnt] = x;
        d->baseY[d->dispCnt] = y;
        ++d->dispCnt;
      }
    }
  }
  // The panels start at 0, 0 and get their places in qsWallCtrl, only while procWall is set.
  for (s32 i = 0; i < d->dispCnt; ++i) qsObj2dDefSet(&d->cbWall[i], aniDat, patNum, 0.0f, 0.0f);
  d->speedX = speedX;
  d->speedY = speedY;
  d->alpha = 255;
  qsWallReset(d);
}

void qsWallExit(QsWallDef* d) {
  for (ObjCb*& o : d->cbWall) {
    if (o) objcbClear(o);
    o = nullptr;
  }
}

void qsWallReset(QsWallDef* d) {
  d->posX = d->posY = 0.0f;
  for (s32 i = 0; i < d->dispCnt; ++i) {
    if (d->cbWall[i]) dtsAnmcgDispSet(d->cbWall[i], 0, 1);
  }
  alphaAll(d, static_cast<u8>(d->alpha));
  d->procWall = d->procAlpha = d->procType = 0;
}

void qsWallStart(QsWallDef* d) {
  for (s32 i = 0; i < d->dispCnt; ++i) {
    if (d->cbWall[i]) dtsAnmcgDispSet(d->cbWall[i], 0, 0);
  }
  d->procWall = 1;
}

// Sets both the alpha shown now and the ceiling of a later fade in, so after 0 there is nothing to
// fade up to.
void qsWallAlphaSet(QsWallDef* d, u8 alpha) {
  d->alpha = alpha;
  alphaAll(d, alpha);
}

void qsWallAlphaStart(QsWallDef* d, s32 type) {
  d->procAlpha = 1;
  d->procType = type;
}

s32 qsWallAlphaCheck(QsWallDef* d) { return d->procAlpha; }

void qsWallCtrl(QsWallDef* d) {
  if (d->procWall & 1) {
    d->posX += d->speedX;
    d->posY += d->speedY;
    // The pattern repeats every panel, so a jump by one width is not seen: with width 320, an
    // offset of 2 becomes -318. One correction is enough while a step is no longer than a panel.
    if (d->posX < -d->width) d->posX += d->width;
    if (d->posX > 0.0f) d->posX -= d->width;
    if (d->posY < -d->height) d->posY += d->height;
    if (d->posY > 0.0f) d->posY -= d->height;
    for (s32 i = 0; i < d->dispCnt; ++i) {
      if (ObjCb* o = d->cbWall[i]) {
        o->tx = d->posX + d->baseX[i];
        o->ty = d->posY + d->baseY[i];
      }
    }
  }
  if (d->procAlpha & 1) {
    // The fade goes on from the alpha panel 0 has now, held in an s32 so that passing either limit
    // shows before the cast to u8.
    s32 a = d->cbWall[0] ? dtsAnmcgXluGet(d->cbWall[0], 0) : d->alpha;
    const s32 step = static_cast<s32>(4.0f * mainCpuFrameRate);
    if (d->procType == 10) {
      a += step;
      if (a > d->alpha) {
        a = d->alpha;
        d->procAlpha = 0;
      }
    } else {
      a -= step;
      if (a < 0) {
        a = 0;
        d->procAlpha = 0;
      }
    }
    alphaAll(d, static_cast<u8>(a));
  }
}
