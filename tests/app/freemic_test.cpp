// Free-microphone interview and talk: judging a recognition's outcome into comments and
// reactions, the word tables, empty lists, and the talk's read, start and release steps
// over the disc data queue's table.
#include <gtest/gtest.h>

#include <set>

#include "srcApp/apgsub/uvrs.h"
#include "srcApp/apgsub3/freemic.h"
#include "srcApp/apqsub/qsdvd.h"
#include "srcApp/apqsub/qsfreemic.h"
#include "srcCom/worku0/worku0.h"
#include "tests/support/sys_fixture.h"

namespace {

constexpr u32 kNone = 0;  // failure flags 0 and a result delivered

struct Outcome {
  u32 flags;  // kNone: a result with conf and word
  s32 conf;
  s32 word;
};

// What the voice front end holds after a recognition ended.
void ended(const Outcome& o) {
  uVrsBuf = UVrsBuf{};
  uVrsBuf.flg = UVRS_FLG_READY | UVRS_FLG_MIC | o.flags;
  uVrsBuf.resultBuf[0] = UVrsResult{1, 1, o.word, o.conf};
  uVrsBuf.resultBuf[1] = UVrsResult{1, 1, 0, 100};
}

class FreeMicTest : public SysTest {
 protected:
  void SetUp() override {
    SysTest::SetUp();
    gamePrm.xQuizMode = 0;
    uVrsBuf = UVrsBuf{};
    qfmFreeMicExit(0);
    qsDvdInit();
    qsFreeMicInit();
  }
  // Outcomes seen over many judgements (the fallback lists are drawn at random).
  template <typename F>
  static std::set<s32> seen(F&& judge) {
    std::set<s32> s;
    for (int i = 0; i < 200; ++i) s.insert(judge());
    return s;
  }
};

TEST_F(FreeMicTest, InterviewJudgesAnEndedRecognition) {
  const struct {
    u16 scene;
    Outcome o;
    std::set<s32> want;  // comment + 1
  } cases[] = {
      {0, {kNone, 4000, 3}, {3}},
      {0, {kNone, 3999, 3}, {24, 25, 26, 27}},
      {0, {UVRS_FLG_TIMEOUT, 0, 0}, {20, 21, 22, 23}},
      {0, {UVRS_FLG_TIMEOUT | UVRS_FLG_OVERLOAD, 0, 0}, {24, 25, 26, 27}},
      {2, {UVRS_FLG_OVERLOAD, 0, 0}, {22}},
      {6, {kNone, 9000, 36}, {12}},
      {8, {UVRS_FLG_TIMEOUT, 0, 0}, {1}},
      {9, {kNone, 9000, 0}, {1}},
      // A word beyond the scene's list is not read past its table: an unclear answer.
      {1, {kNone, 9000, 39}, {16, 17, 18}},
      {1, {kNone, 9000, -1}, {16, 17, 18}},
  };
  for (const auto& c : cases) {
    ended(c.o);
    EXPECT_EQ(seen([&] { return qfmFreeMicVoiceChk2(c.scene); }), c.want) << c.scene << " " << c.o.conf;
  }
  ended({kNone, 9000, 44});
  EXPECT_EQ(qfmFreeMicVoiceChk2(0), 19);
  EXPECT_EQ(qfmBuf.vrp[0], &uVrsBuf.resultBuf[0]);
  EXPECT_EQ(qfmBuf.vrp[1], &uVrsBuf.resultBuf[1]);
  uVrsBuf.flg &= ~UVRS_FLG_READY;
  EXPECT_EQ(qfmFreeMicVoiceChk2(0), 0);  // still listening
}

TEST_F(FreeMicTest, InterviewGettersWithoutAResultOrAScene) {
  // The interview clears its results once it has answered: no stored word to read.
  EXPECT_EQ(seen([] { return qfmFreeMicCommentNoGet(0); }), (std::set<s32>{23, 24, 25, 26}));
  EXPECT_EQ(qfmFreeMicCommentNoGet(10), 0);
  EXPECT_EQ(qfmFreeMicBottomCommentNoGet(10), 0);
  EXPECT_EQ(qfmFreeMicTimOutCommentNoGet(12), 0);
  EXPECT_EQ(qfmFreeMicTooLoudCommentNoGet(10), 0);
  EXPECT_EQ(qfmFreeMicTooLoudCommentNoGet(0), 27);
  EXPECT_EQ(qfmFreeMicDataRead(10), 1);  // no data beyond the scenes: nothing loaded
}

TEST_F(FreeMicTest, WordTablesOfInterviewAndTalk) {
  const struct {
    s32 scene, word, comment;
  } edges[] = {{0, 0, 0},   {0, 44, 18}, {0, 16, 6},  {1, 33, 10}, {1, 38, 12}, {2, 46, 15},
               {2, 27, 10}, {3, 12, 4},  {5, 38, 16}, {6, 36, 11}, {6, 38, 12}, {7, 0, 0}};
  for (const auto& e : edges) EXPECT_EQ(qfmConTextTbl[e.scene][e.word], e.comment) << e.scene << " " << e.word;
  for (s32 s = 0; s < QS_FREEMIC_SCENE_NUM; ++s) {
    for (s32 w = 0; w < QS_FREEMIC_WORD_MAX; ++w) {
      const s32 want = w < qsFreeMicGoodMax[s] ? qfmConTextTbl[s][w] : -1;
      EXPECT_EQ(qsFreeMicGoodTbl[s][w], want) << s << " " << w;
    }
  }
}

TEST_F(FreeMicTest, TalkReactsToAnEndedRecognition) {
  const struct {
    s32 scene;
    Outcome o;
    std::set<s32> want;
  } cases[] = {
      {0, {kNone, 4200, 3}, {2}},
      {0, {kNone, 3999, 3}, {23, 24, 25, 26}},
      {0, {kNone, 9000, 45}, {23, 24, 25, 26}},  // beyond the scene's words
      {1, {UVRS_FLG_TIMEOUT, 0, 0}, {13, 14}},
      {2, {UVRS_FLG_OVERLOAD, 0, 0}, {21}},
      {5, {UVRS_FLG_TIMEOUT | UVRS_FLG_OVERLOAD, 0, 0}, {19, 20, 21}},
      // Scene 4 has no reactions; its empty lists are never indexed.
      {4, {kNone, 3000, 0}, {-1}},
      {4, {UVRS_FLG_TIMEOUT, 0, 0}, {-1}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(seen([&] {
                qsFreeMicDef.scene = c.scene;
                qsFreeMicDef.voiceFg = 1;
                ended(c.o);
                qsFreeMicCtrlVoiceCheck();
                EXPECT_EQ(qsFreeMicDef.voiceFg, 0);
                return qsFreeMicNumGet();
              }),
              c.want)
        << c.scene << " " << c.o.conf;
  }
  EXPECT_EQ(qsFreeMicDef.wordId, 3);
  EXPECT_EQ(qsFreeMicVoiceCheckGood(50), -1);
}

TEST_F(FreeMicTest, TalkReadStartAndRelease) {
  qsFreeMicStart();  // nothing loaded: refused
  EXPECT_EQ(qsFreeMicCheck(), 0);
  qsFreeMicDataRead(7, 5);  // no talk scene 7
  EXPECT_EQ(qsFreeMicCheck(), 0);

  qsFreeMicDataRead(1, 5);
  qsFreeMicCtrl();
  const QsDvdTbl& e = qsDvdDef.tbl[0];
  EXPECT_EQ(e.queIdx, 5);
  EXPECT_EQ(e.mode, QS_DVD_MODE_LOAD);
  EXPECT_EQ(qsDvdDef.procFg, 1);
  EXPECT_EQ(qsFreeMicDvdMapDat.datStart, 927);
  EXPECT_EQ(qsFreeMicDvdMapDat.datEnd, 929);
  qsFreeMicStart();
  qsFreeMicCtrl();
  EXPECT_EQ(qsFreeMicDef.datFg, 0);
  EXPECT_NE(qsFreeMicCheck(), 0);
  qsDvdDef.tbl[0].proc = 0;  // the queue has loaded it
  qsDvdDef.tbl[0].datFg = 1;
  qsDvdDef.procFg = 0;
  qsFreeMicCtrl();
  EXPECT_EQ(qsFreeMicDef.datFg, 1);
  EXPECT_EQ(qsFreeMicCheck(), 0);

  // The loaded entry holds no blocks the recognizer could read: nothing is asked of the
  // voice front end and the answer counts as a miss.
  qsFreeMicStart();
  EXPECT_EQ(uVrsReqCk(), 0u);
  EXPECT_EQ(qsFreeMicCheck(), 0);
  EXPECT_TRUE(qsFreeMicNumGet() >= 15 && qsFreeMicNumGet() <= 17) << qsFreeMicNumGet();

  // A release asked for while the recognition step runs waits for it to stop.
  qsFreeMicDef.voiceFunc = qsFreeMicCtrlVoiceCheck;
  qsFreeMicDef.voiceFg = 1;
  qsFreeMicDataFree();
  qsFreeMicCtrl();
  EXPECT_EQ(qsFreeMicDef.voiceFg, 0);
  EXPECT_EQ(qsDvdDef.tbl[0].mode, QS_DVD_MODE_LOAD);
  for (int i = 0; i < 3; ++i) qsFreeMicCtrl();
  EXPECT_EQ(qsDvdDef.tbl[0].mode, QS_DVD_MODE_FREE);
  EXPECT_EQ(qsDvdDef.procFg, 1);
  qsFreeMicCtrl();
  EXPECT_NE(qsFreeMicCheck(), 0);  // the queue still frees
  qsDvdDef.procFg = 0;
  qsFreeMicCtrl();
  EXPECT_EQ(qsFreeMicCheck(), 0);
  EXPECT_EQ(qsFreeMicDef.dataIdx, 0);
  EXPECT_EQ(qsFreeMicDef.stopFg, 1);

  qsFreeMicDataRead(0, 6);  // refused until a reset
  EXPECT_EQ(qsFreeMicCheck(), 0);
  qsFreeMicReset();
  qsFreeMicDataRead(0, 6);
  EXPECT_NE(qsFreeMicCheck(), 0);
}

}  // namespace
