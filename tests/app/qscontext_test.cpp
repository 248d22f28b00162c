// Question contexts: genre weights for the loader, reading the next question of a level
// (voice mode skips questions not for the microphone and blocks that do not fit), handing
// the speech blocks over, and giving the question back.
#include <gtest/gtest.h>

#include <cstring>

#include "common/byteorder.h"
#include "srcApp/apgsub/playerbuf.h"
#include "srcApp/apgsub/uvrs.h"
#include "srcApp/apgsub2/questread.h"
#include "srcApp/apqsub/qscontext.h"
#include "srcApp/apqsub/qsstream.h"
#include "srcCom/worku0/worku0.h"
#include "tests/support/sys_fixture.h"
#include "tools/speechdata/speechdata.h"

namespace {

// Blocks the recognizer can read inside their fields: sizes 16, two words.
void goodBlocks(QuestWork& q) {
  putBe32(q.ctxBuf + 4, 16);
  putBe32(q.gcdBuf + 4, 16);
  putBe32(q.wrdBuf + 4, 2);
  std::memcpy(q.wrdBuf + 8, "ab\0c", 5);
}

class QsContextTest : public SysTest {
 protected:
  void SetUp() override {
    SysTest::SetUp();
    std::memset(&gamePrm, 0, sizeof gamePrm);
    std::memset(playerBuf, 0, sizeof playerBuf);
    std::memset(msgWorkBuf, 0, sizeof msgWorkBuf);
    qsStreamDef = QsStreamDef{};
    uVrsBuf = UVrsBuf{};
    questBuf = QuestBuf{};
    questBuf.seq = 0;  // the loader is cycling
    for (s32 level = 0; level < QUEST_LEVEL_NUM; ++level) {
      for (s32 slot = 0; slot < QUEST_SLOT_NUM; ++slot) {
        questBuf.flag[level][slot] = 3;
        QuestWork& q = msgWorkBuf[level][slot];
        q.genre = 1 + slot;
        goodBlocks(q);
      }
    }
    qsContextInit();
  }
  // Runs the steps until they end; a slot given back is claimed again at once, as the
  // loader does.
  int run(int limit = 50) {
    int n = 0;
    for (; n < limit && qsContextCheck(); ++n) {
      qsContextCtrl();
      for (auto& level : questBuf.flag)
        for (u32& f : level) f = f == 0 ? 1 : f;
    }
    return n;
  }
  static u32* words(u8* p) { return reinterpret_cast<u32*>(p); }
};

TEST_F(QsContextTest, WeightsFollowTheHumansFavouriteGenres) {
  gamePrm.xVsModeFlg = 0x8;  // seat 3 is a computer
  pbSupportGenreSet(0, 4);
  pbSupportGenreSet(1, 4);
  pbSupportGenreSet(2, 9);
  pbSupportGenreSet(3, 5);
  questBuf.seq = 6;
  qsStreamDef.listUseMax = 1;  // a stream request: refused, the caller repeats
  qsContextGenreSet(0);
  EXPECT_EQ(qsContextGenrePullCheck(), 0);
  qsStreamDef.listUseMax = 0;
  qsContextGenreSet(0);
  EXPECT_EQ(qsContextGenrePullCheck(), 1);
  EXPECT_EQ(questBuf.seq, 0);
  for (s32 i = 0; i < 12; ++i) {
    const s32 want = i == 3 ? 21 : i == 8 ? 11 : i == 11 ? 0 : 1;
    EXPECT_EQ(questGenreRnd[i], want) << i;
  }
  questBuf.seq = 6;
  qsContextGenreSet(3);  // once per show
  EXPECT_EQ(questBuf.seq, 6);
}

TEST_F(QsContextTest, LockedGenresWeighTenEach) {
  questBuf.seq = 6;
  s32 flags[12] = {1, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 1};
  qsContextGenreLockSet(flags);
  EXPECT_EQ(questGenre, 0);
  const s32 want[12] = {10, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0};
  for (s32 i = 0; i < 12; ++i) EXPECT_EQ(questGenreRnd[i], want[i]) << i;
}

TEST_F(QsContextTest, VoiceModeSkipsQuestionsItCannotRecognize) {
  msgWorkBuf[1][0].param1 = 1;                          // not for the microphone
  putBe32(msgWorkBuf[1][1].ctxBuf + 4, 1281);           // context longer than its field
  putBe32(msgWorkBuf[1][2].gcdBuf + 4, 4096);           // grammar longer than its field
  std::memset(msgWorkBuf[1][3].wrdBuf + 8, 'x', 1016);  // second word runs off the field
  qsContextDifficultySet(1);
  qsContextDifficultySet(4);  // not a level: ignored
  qsContextRead();
  run();
  ASSERT_EQ(qsContextCheck(), 0);
  EXPECT_EQ(qsContextGet(), &msgWorkBuf[1][4]);
  EXPECT_EQ(qsContextDef.readNum, 9);
  EXPECT_EQ(qsContextGenreGet(), 5);
  EXPECT_EQ(qsContextSetqueGet(), 1);
  EXPECT_EQ(uVrsBuf.contBuf.ctxDatp, words(msgWorkBuf[1][4].ctxBuf));
  EXPECT_EQ(uVrsBuf.contBuf.wrdDatp, words(msgWorkBuf[1][4].wrdBuf));
  for (s32 slot = 0; slot < 4; ++slot) EXPECT_EQ(questBuf.flag[1][slot], 1u) << "given back: " << slot;
  EXPECT_EQ(questBuf.flag[1][4], 7u);
}

TEST_F(QsContextTest, BlocksInTheEnginesOwnFormatsAreHandedOver) {
  namespace sd = speechdata;
  const std::vector<u8> ctx = sd::writeContext(sd::smallContext());
  const std::vector<u8> gcd = sd::writeGcd({sd::gcdActionArray({1, 2})});
  const std::vector<u8> wrd = sd::writeWrd({"pass", "right"});
  QuestWork& q = msgWorkBuf[0][0];
  ASSERT_LE(ctx.size(), sizeof q.ctxBuf);
  std::memcpy(q.ctxBuf, ctx.data(), ctx.size());
  std::memcpy(q.gcdBuf, gcd.data(), gcd.size());
  std::memcpy(q.wrdBuf, wrd.data(), wrd.size());
  qsContextRead();
  run();
  EXPECT_EQ(qsContextGet(), &q);
  EXPECT_EQ(uVrsBuf.contBuf.gcdDatp, words(q.gcdBuf));
}

TEST_F(QsContextTest, PadModeKeepsTheQuestionAndHandsNothingOver) {
  gamePrm.xQuizMode = 1;
  msgWorkBuf[0][0].param1 = 1;
  qsContextRead();
  run();
  EXPECT_EQ(qsContextGet(), &msgWorkBuf[0][0]);
  EXPECT_EQ(qsContextSetqueGet(), 1);
  EXPECT_EQ(uVrsBuf.contBuf.ctxDatp, nullptr);
}

TEST_F(QsContextTest, GiveBackWaitsForTheDiscAndTheFullPool) {
  qsContextRead();
  run();
  ASSERT_EQ(qsContextGet(), &msgWorkBuf[0][0]);
  qsContextReset();  // the same blocks again
  EXPECT_EQ(qsContextCheck(), 1);
  run();
  EXPECT_EQ(uVrsBuf.contBuf.ctxDatp, words(msgWorkBuf[0][0].ctxBuf));
  qsStreamDef.listUseMax = 1;
  qsContextFree();
  for (int i = 0; i < 5; ++i) qsContextCtrl();
  EXPECT_EQ(questBuf.flag[0][0], 7u) << "a stream request holds the give-back";
  qsStreamDef.listUseMax = 0;
  qsContextCtrl();
  EXPECT_EQ(questBuf.flag[0][0], 0u);
  EXPECT_NE(uVrsBuf.contBuf.ctxDatp, words(msgWorkBuf[0][0].ctxBuf)) << "default context restored";
  for (int i = 0; i < 5; ++i) qsContextCtrl();
  EXPECT_EQ(qsContextCheck(), 1) << "waits for the loader to refill the slot";
  run();
  EXPECT_EQ(qsContextCheck(), 0);
  EXPECT_EQ(qsContextGet(), nullptr);
  EXPECT_EQ(qsContextDef.readNum, -1);
  EXPECT_EQ(qsContextDef.readFg, 0);
  qsContextReset();  // nothing held: nothing to hand over
  EXPECT_EQ(qsContextCheck(), 0);
}

}  // namespace
