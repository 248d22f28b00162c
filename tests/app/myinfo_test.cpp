// Avatars: set-up from player records, the per-kind item table, motion starts and their
// flags, load requests and polling.
#include <gtest/gtest.h>

#include "srcApp/apgsub/myinfo.h"
#include "srcApp/apgsub2/quizdvd.h"
#include "srcCom/worku0/worku0.h"
#include "srcSys/syssub/task.h"
#include "tests/support/sys_fixture.h"

namespace {

class MyInfoTest : public SysTest {
 protected:
  void SetUp() override {
    SysTest::SetUp();
    taskcbExec(9, taskFuncPtr(quizDvdAccessInit), 0);
    taskcbCont();  // the queue starts on its own task
    gamePrm.xTelop = 0;
    for (s32 i = 0; i < 5; i++) playerBuf[i].partsBuf = PlayerParts{static_cast<u8>(i * 2), 1, 2, 3, 4, 5, 6, 0};
    uMyInfoBuf[0].flg = 0xFFFFFFFFu;
    uMyInfoAllInit();
    uMyModelcbAllInit();
  }
};

TEST_F(MyInfoTest, AllInitCopiesPartsAndResetsState) {
  const UMyInfo& m = uMyInfoBuf[2];
  EXPECT_EQ(m.kind, 4);
  EXPECT_EQ(m.fitm, 6);
  EXPECT_EQ(uMyInfoBuf[0].flg, UMY_FLG_LOADED);  // only the loaded bits survive
  EXPECT_EQ(m.task, -1);
  EXPECT_FLOAT_EQ(m.sy, 1.0f);
  EXPECT_FLOAT_EQ(m.px, 0.0f);

  uMyInfoSet(1, -1, 7, -1, -1, -1, -1, 3);
  EXPECT_EQ(uMyInfoPartsGet(1, 0), 7);
  EXPECT_EQ(uMyInfoPartsGet(1, 1), 2);
  EXPECT_EQ(uMyInfoPartsGet(1, 5), 3);
  EXPECT_EQ(uMyInfoPartsGet(1, 6), 0);
  uMyInfoPartsSet(1, 9, 5);  // ignored
  EXPECT_EQ(uMyInfoKindGet(1), 2);
  EXPECT_EQ(uMyInfoKindGet(7), 0);
}

TEST_F(MyInfoTest, ItemTableRows) {
  const UMyModelGrpData& k2 = uMyModelGrpDataTbl[2];
  const s32 b = 234;
  EXPECT_EQ(k2.headGrp[0].grp, 0);
  EXPECT_EQ(k2.headGrp[1].dat, b);
  EXPECT_EQ(k2.bodyGrp[15].dat, b + 29);
  EXPECT_EQ(k2.aitmGrp[0].dat, b + 60);
  EXPECT_EQ(k2.fitmGrp[5].dat, b + 80);
  EXPECT_EQ(k2.fitmGrp[6].grp, 0);
  EXPECT_EQ(k2.faceGrp[9].dat, b + 81);
  EXPECT_EQ(k2.motnGrp[18].dat, b + 107);
  EXPECT_EQ(k2.motnGrp[19].dat, b + 89);
  EXPECT_EQ(k2.blkGrp.end, b + 116);
  EXPECT_EQ(k2.feffGrp.grp, 0);
  EXPECT_FLOAT_EQ(uMyModelGrpDataTbl[5].yposMod[4], -5.0f);
  EXPECT_EQ(uMyModelGrpDataTbl[3].motse[3][0], 57);
  EXPECT_EQ(uMyModelGrpDataTbl[3].motse[3][1], 134);

  const UMyModelGrpData& h = uMyModelGrpDataTbl[10];
  EXPECT_EQ(h.headGrp[9].dat, 1170);
  EXPECT_EQ(h.bodyGrp[6].dat, 1176);
  EXPECT_EQ(h.bodyGrp[7].dat, 1171);
  EXPECT_EQ(h.footGrp[2].dat, 1184);
  EXPECT_EQ(h.aitmGrp[1].dat, 1186);
  EXPECT_EQ(h.fitmGrp[6].dat, 1192);
  EXPECT_EQ(h.motnGrp[25].dat, 1231);
  EXPECT_EQ(h.motfGrp[11].dat, 1244);
  EXPECT_NE(h.faceobj2[17], nullptr);
  EXPECT_EQ(h.faceobj2[16], nullptr);
  EXPECT_EQ(h.motse[19][0], 21);
  EXPECT_EQ(uMyInfoHookTbl[4][0], 0);
  EXPECT_EQ(uMyInfoHookTbl[4][3], 16);
}

TEST_F(MyInfoTest, MotionStartsAndEndFlags) {
  uMyInfoSet(4, 10, 1, 1, 1, 1, 0, 1);
  uMyInfoMotSet(4, 17);
  UMyInfo& m = uMyInfoBuf[4];
  EXPECT_EQ(uMyInfoMotGet(4), 17);
  EXPECT_EQ(m.motnBuf.dat, 1223);
  EXPECT_EQ(m.faceBuf.dat, 1194);  // host quiet: first face of the quiet list, face 0
  EXPECT_EQ(m.moteBuf.dat, 1232);
  EXPECT_EQ(m.flg & (UMY_FLG_NEWMOT | UMY_FLG_FACE), UMY_FLG_NEWMOT | UMY_FLG_FACE);
  gamePrm.xTelop = 1;
  uMyInfoMotSet(4, 17);
  EXPECT_EQ(m.faceBuf.dat, 1194 + 11);  // voice plays: talking list, face 11

  // Same motion through MotSet2: only the state bits go, nothing restarts.
  m.flg = UMY_FLG_NODISP | UMY_FLG_NOSE | UMY_FLG_END;
  m.timer = 40;
  uMyInfoMotSet2(4, 17);
  EXPECT_EQ(m.flg, 0u);
  EXPECT_EQ(m.timer, 40);
  uMyInfoMotSet2(4, 3);
  EXPECT_EQ(m.timer, 0);
  EXPECT_NE(m.flg & UMY_FLG_NEWMOT, 0u);

  uMyInfoMotSet3(4, 2);
  EXPECT_EQ(m.flg & (UMY_FLG_DIRECT | UMY_FLG_SWAP), UMY_FLG_DIRECT | UMY_FLG_SWAP);
  uMyInfoMotEndSet(4, 2);
  EXPECT_NE(m.flg & UMY_FLG_ENDREQ, 0u);
  EXPECT_EQ(uMyInfoMotEndCk(4), 0u);
  m.flg |= UMY_FLG_END;
  EXPECT_EQ(uMyInfoMotEndCk(4), UMY_FLG_END);
  uMyInfoMotEndReq(4);
  uMyInfoMotPauseSet(4);
  EXPECT_EQ(m.flg & (UMY_FLG_ENDREQ | UMY_FLG_PAUSE), UMY_FLG_ENDREQ | UMY_FLG_PAUSE);
}

TEST_F(MyInfoTest, LoadQueuesPartsAndPollSetsEmptyPartsAtOnce) {
  uMyInfoSet(1, 3, 0, 5, 2, 2, 1, 6);  // head 0 and fitm 6 have no model
  uMyInfoNoLoadSet(1, 1);              // body loads variant 0: no model either
  uMyModelLoad(1);
  UMyInfo& m = uMyInfoBuf[1];
  EXPECT_EQ(m.bodyBuf.grp, 0);
  EXPECT_EQ(m.legsBuf.dat, 351 + 31);
  EXPECT_EQ(m.flg & UMY_FLG_NOLOAD, 0u);
  EXPECT_EQ(m.flg & UMY_FLG_LOADED, 0u);
  EXPECT_EQ(qdvdCb[m.dvdCbn[6]].start, 351 + 81);
  EXPECT_EQ(qdvdCb[m.dvdCbn[6]].end, 351 + 116);
  EXPECT_EQ(uMyModelLoadEndCk(1), 0);
  // Nothing ran the queue: only the parts without a model count as loaded.
  EXPECT_EQ(m.flg & UMY_FLG_LOADED, UMY_FLG_PART_LOADED | UMY_FLG_PART_LOADED << 1 | UMY_FLG_PART_LOADED << 5);

  // A swap to a variant without a model queues nothing.
  uMyInfoPartsSet(1, 2, 0);
  uMyModelLoad2(1, 2);
  EXPECT_EQ(m.parts, 2);
  EXPECT_EQ(m.parts2, 0);
  EXPECT_EQ(m.workBuf.grp, 0);
  uMyInfoPartsSet(1, 1, 4);
  uMyModelLoad2(1, 1);
  EXPECT_EQ(m.parts2, 2);
  EXPECT_EQ(m.workBuf.dat, 351 + 18);
  EXPECT_EQ(m.flg & UMY_FLG_PART_LOADED << 1, 0u);
  uMyModelLoadEndCk(1);  // the body still has group 0 but is the part being loaded
  EXPECT_EQ(m.flg & UMY_FLG_PART_LOADED << 1, 0u);
}

}  // namespace
