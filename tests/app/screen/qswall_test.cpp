// Wall panels: tiling, endless scroll and fades.
#include <gtest/gtest.h>

#include "srcApp/apqsub/qsanime.h"
#include "srcApp/apqsub/qswall.h"
#include "srcSys/works0/works0.h"
#include "tests/app/mic/fake_cell.h"

namespace {

// Checks the wall module by stepping it directly and reading back both its own state in QsWallDef
// and the cell objects it makes. Each test calls init, which puts the panel size into the one data
// row before qsWallInit reads it, then lets qsWallCtrl run frame by frame. The same def is
// initialised again within the tiling test, so every earlier set of panels is exited first.
class QsWallTest : public MicTest {
 protected:
  QsWallDef w{};
  QsAnime2dData rows[1] = {{0, 7, 983, 0, 0, 3, 8, 5, 0.0f, 0.0f}};
  void init(f32 width, f32 height, f32 sx = 0.0f, f32 sy = 0.0f) {
    rows[0].width = width;
    rows[0].height = height;
    qsWallInit(&w, rows, 0, sx, sy);
  }
  static bool hidden(ObjCb* o) { return fakeAnm(o)->flag & DTSANMCB_FLAG_HIDE; }
  void TearDown() override {
    qsWallExit(&w);
    MicTest::TearDown();
  }
};

TEST_F(QsWallTest, TilingCoversTheScreen) {
  struct Case {
    f32 w, h;
    s32 count;
  };
  // The counts fit a 640x480 area plus one spare column and row: 320x240 gives (2+1)*(2+1)=9 and
  // 512x512 gives (2+1)*(1+1)=6. A zero width makes no panels, and 64x64, which would need far
  // more, stops at 12.
  for (const Case c : {Case{320, 240, 9}, Case{640, 480, 4}, Case{512, 512, 6}, Case{0, 240, 0}, Case{64, 64, 12}}) {
    init(c.w, c.h);
    EXPECT_EQ(w.dispCnt, c.count) << c.w << "x" << c.h;
    for (s32 i = 0; i < QS_WALL_MAX; ++i) EXPECT_EQ(w.cbWall[i] != nullptr, i < c.count);
    qsWallExit(&w);
  }
  init(512, 512);
  EXPECT_EQ(w.baseX[2], 1024.0f);  // three to a row
  EXPECT_EQ(w.baseY[2], 0.0f);
  EXPECT_EQ(w.baseX[3], 0.0f);
  EXPECT_EQ(w.baseY[3], 512.0f);
  ObjCb* o = w.cbWall[5];
  EXPECT_TRUE(hidden(o));
  EXPECT_EQ(o->grp, 3);
  EXPECT_EQ(o->scr, 8);
  EXPECT_EQ(o->tz, 5.0f);
  EXPECT_EQ(fakeAnm(o)->alpha, 255);
}

TEST_F(QsWallTest, ScrollWrapsBackByOnePanel) {
  init(320, 240, -2.0f, 1.0f);
  qsWallStart(&w);
  EXPECT_FALSE(hidden(w.cbWall[0]));
  f32 minX = 0.0f;
  for (s32 n = 0; n < 400; ++n) {
    qsWallCtrl(&w);
    // The x range includes -320 while the y range excludes -240: x falls to -320 and wraps on the
    // next step to -2, while y rises from 0 to 1 and wraps at once to -239.
    ASSERT_GE(w.posX, -320.0f);
    ASSERT_LE(w.posX, 0.0f);
    ASSERT_GT(w.posY, -240.0f);
    ASSERT_LE(w.posY, 0.0f);
    if (w.posX < minX) minX = w.posX;
  }
  EXPECT_EQ(minX, -320.0f);
  EXPECT_EQ(w.cbWall[4]->tx, w.posX + 320.0f);
  EXPECT_EQ(w.cbWall[4]->ty, w.posY + 240.0f);
  // 400 steps of -2 with a jump of 320 after steps 160 and 320.
  EXPECT_EQ(w.posX, -160.0f);
  qsWallReset(&w);
  EXPECT_TRUE(hidden(w.cbWall[0]));
  EXPECT_EQ(w.posX, 0.0f);
  EXPECT_EQ(w.procWall, 0);
}

TEST_F(QsWallTest, FadesEndAtTheirLimits) {
  init(640, 480);
  qsWallAlphaStart(&w, 20);
  s32 steps = 0;
  while (qsWallAlphaCheck(&w)) {
    qsWallCtrl(&w);
    ASSERT_LT(++steps, 1000);
  }
  // A step of 4 per frame takes 255 to 0 in 63.75, so 64 steps. At frame rate 2 the step is 8, and
  // 130 takes 16.25, so 17, with the last step cut short at 130.
  EXPECT_EQ(steps, 64);
  for (s32 i = 0; i < w.dispCnt; ++i) EXPECT_EQ(fakeAnm(w.cbWall[i])->alpha, 0);

  w.alpha = 130;  // fade in toward a target that is no multiple of the step
  mainCpuFrameRate = 2.0f;
  qsWallAlphaStart(&w, 10);
  steps = 0;
  while (qsWallAlphaCheck(&w)) {
    qsWallCtrl(&w);
    ASSERT_LT(++steps, 1000);
  }
  EXPECT_EQ(steps, 17);
  EXPECT_EQ(fakeAnm(w.cbWall[3])->alpha, 130);

  qsWallAlphaSet(&w, 40);
  EXPECT_EQ(w.alpha, 40);
  EXPECT_EQ(fakeAnm(w.cbWall[1])->alpha, 40);
}

}  // namespace
