// Free-microphone interview and talk on a disc: a scene's three blocks are loaded from
// data group 6, handed to the voice front end only when they end inside their items, and
// freed again once the answer is judged or the talk releases them.
#include <vector>

#include "common/byteorder.h"
#include "srcApp/apgsub/uvrs.h"
#include "srcApp/apgsub2/quizdvd.h"
#include "srcApp/apgsub3/freemic.h"
#include "srcApp/apqsub/qsdvd.h"
#include "srcApp/apqsub/qsfreemic.h"
#include "srcCom/worku0/worku0.h"
#include "srcSys/syssub/ecd.h"
#include "tests/app/quiz/quiz_fixture.h"

namespace {

Item sized(u32 sizeWord) {
  Item b(16, 0);
  putBe32(b.data() + 4, sizeWord);
  return b;
}

Item wordList(u32 count) {
  Item b(8, 0);
  putBe32(b.data() + 4, count);
  for (char c : std::string("ab\0cd\0", 6)) b.push_back(static_cast<u8>(c));
  return b;
}

class FreeMicDiscTest : public QuizDiscTest {
 protected:
  void SetUp() override {
    QuizDiscTest::SetUp();
    std::vector<Item> items(954);
    const auto scene = [&](s32 s, Item ctx, Item gcd, Item wrd) {
      items[924 + 3 * s] = std::move(ctx);
      items[925 + 3 * s] = std::move(gcd);
      items[926 + 3 * s] = std::move(wrd);
    };
    scene(0, sized(16), sized(16), wordList(2));
    scene(1, sized(4096), sized(16), wordList(2));  // context says more than its item holds
    scene(2, sized(16), sized(16), wordList(100));  // a word list running past its item
    writeGroup(6, items);
    loadHead(6);
    gamePrm.xQuizMode = 0;
    uVrsBuf = UVrsBuf{};
    qfmFreeMicExit(10);
    apg3DvdDataLoadWarkClr();
    qsDvdInit();
    qsFreeMicInit();
  }
  static void answer(s32 word, s32 conf) {
    uVrsBuf.flg = (uVrsBuf.flg & ~UVRS_FLG_REQ) | UVRS_FLG_READY;
    uVrsBuf.resultBuf[0] = UVrsResult{1, 1, word, conf};
  }
  // Interview frames until it answers; 0 when it did not within the limit.
  static u16 interview(u16 scene, int limit = 300) {
    for (int n = 0; n < limit; ++n) {
      if (const u16 c = qfmFreeMicDataRead(scene)) return c;
      frame();
      if (qfmBuf.maincno == 2 && uVrsReqCk() != 0) return 0;  // listening
    }
    return 0;
  }
  static void talkFrames(int limit = 300) {
    for (int n = 0; n < limit && (qsFreeMicCheck() != 0 || qsDvdAccessCheck() != 0); ++n) {
      qsFreeMicCtrl();
      qsDvdCtrl();
      frame();
    }
  }
};

TEST_F(FreeMicDiscTest, InterviewListensWithTheScenesBlocksAndFreesThem) {
  EXPECT_EQ(interview(0), 0);
  ASSERT_EQ(qfmBuf.maincno, 2);
  EXPECT_NE(uVrsReqCk(), 0u);
  EXPECT_EQ(reinterpret_cast<u8*>(uVrsBuf.contBuf.ctxDatp), ecdDataOfsPointGet(6, 924));
  EXPECT_EQ(reinterpret_cast<u8*>(uVrsBuf.contBuf.wrdDatp), ecdDataOfsPointGet(6, 926));
  answer(13, 5000);
  EXPECT_EQ(qfmFreeMicDataRead(0), 5);
  EXPECT_EQ(qfmBuf.maincno, 0);
  framesUntilIdle();
  EXPECT_EQ(ecdDataOfsPointGet(6, 924), nullptr);
  // Called again, it starts a new interview from loading.
  EXPECT_EQ(interview(0), 0);
  EXPECT_EQ(qfmBuf.maincno, 2);
  EXPECT_NE(ecdDataOfsPointGet(6, 924), nullptr);
  uVrsBuf.flg = (uVrsBuf.flg & ~UVRS_FLG_REQ) | UVRS_FLG_READY | UVRS_FLG_TIMEOUT;
  const u16 c = qfmFreeMicDataRead(0);
  EXPECT_TRUE(c >= 20 && c <= 23) << c;
}

TEST_F(FreeMicDiscTest, InterviewNeverHandsOnBlocksThatOverrunTheirItems) {
  for (u16 scene : {u16{1}, u16{2}}) {
    const u16 c = interview(scene);
    EXPECT_EQ(uVrsReqCk(), 0u) << scene;
    EXPECT_TRUE(scene == 1 ? c >= 16 && c <= 18 : c >= 19 && c <= 21) << scene << " " << c;
    framesUntilIdle();
    EXPECT_EQ(ecdDataOfsPointGet(6, 924 + 3 * scene), nullptr);
  }
  // The two-step start asks for no recognition either and answers unclear at once.
  for (int n = 0; n < 300 && qfmFreeMicDataRead2(1) == 0; ++n) frame();
  EXPECT_EQ(uVrsReqCk(), 0u);
  const u16 c = qfmFreeMicVoiceChk2(1);
  EXPECT_TRUE(c >= 16 && c <= 18) << c;
  qfmFreeMicExit(1);
  framesUntilIdle();
  EXPECT_EQ(ecdDataOfsPointGet(6, 927), nullptr);
}

// A read that another owner queued and has not collected yet stays collectable while the
// two-step start runs.
TEST_F(FreeMicDiscTest, TwoStepStartLeavesOtherOwnersCompletions) {
  const s32 other = quizDvdAccessSetAddData(6, 927, 927, dvdromBufCode(1));
  ASSERT_GE(other, 0);
  int n = 0;
  for (; n < 300 && qfmFreeMicDataRead2(0) == 0; ++n) frame();
  ASSERT_LT(n, 300);
  EXPECT_NE(uVrsReqCk(), 0u);
  EXPECT_EQ(quizDvdAccessEndChk(other), 0);
  EXPECT_NE(ecdDataOfsPointGet(6, 927), nullptr);
  quizDvdAccessFreeAddData(6, 927, 1);
  qfmFreeMicExit(0);
}

TEST_F(FreeMicDiscTest, TalkLoadsListensAndReleases) {
  qsFreeMicDataRead(0, 3);
  talkFrames();
  ASSERT_EQ(qsFreeMicDef.datFg, 1);
  EXPECT_EQ(reinterpret_cast<u8*>(uVrsBuf.contBuf.gcdDatp), ecdDataOfsPointGet(6, 925));
  qsFreeMicStart();
  EXPECT_NE(uVrsReqCk(), 0u);
  qsFreeMicCtrl();
  EXPECT_NE(qsFreeMicCheck(), 0);
  answer(3, 4200);
  qsFreeMicCtrl();
  EXPECT_EQ(qsFreeMicCheck(), 0);
  EXPECT_EQ(qsFreeMicNumGet(), 2);
  qsFreeMicDataFree();
  talkFrames();
  EXPECT_EQ(qsFreeMicDef.dataIdx, 0);
  EXPECT_EQ(ecdDataOfsPointGet(6, 924), nullptr);
}

}  // namespace
