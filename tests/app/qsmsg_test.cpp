// Quiz messages: shuffled answers, layout per game type and mode, right-answer display and
// texts that follow the question window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "srcApp/apgsub2/msgctrl.h"
#include "srcApp/apgsub2/questread.h"
#include "srcApp/apqsub/qsmsg.h"
#include "srcApp/apqsub/qsparam.h"
#include "srcApp/apqsub/qswin.h"
#include "srcCom/worku0/worku0.h"
#include "srcSys/syssub/cal.h"
#include "srcSys/syssub/font.h"
#include "srcSys/syssub/objcb.h"
#include "srcSys/works0/works0.h"
#include "tests/app/msg_fixture.h"

namespace {

// Follows a quiz question from qsMsgQuizSet() to the end of the right-answer display. The fixture
// fills one shared QuestWork with a question, the right answer in bingoBuf and three wrong ones,
// and selects quiz mode 1, in which the answers get blocks of their own. Message blocks are
// claimed from the msgcb pool, so the tests count the claimed ones to see that qsMsgExit(),
// qsMsgCorrectClear() and the finished display give them back.
QuestWork quest;

void put(u8* buf, const char* s) { std::strcpy(reinterpret_cast<char*>(buf), s); }

class QsMsg : public MsgFixture {
 protected:
  void SetUp() override {
    MsgFixture::SetUp();
    qsMsgInit();
    qsGameDef.gameNum = 0;
    gamePrm.xQuizMode = 1;
    qsWinQuizDef = QsWinQuizDef{};
    mainCpuFrameRate = 1.0f;
    quest = QuestWork{};
    put(quest.quizBuf, "Q?");
    put(quest.bingoBuf, "R");
    put(quest.ans01Buf, "W1");
    put(quest.ans02Buf, "W2");
    put(quest.ans03Buf, "W3");
  }
  void TearDown() override {
    qsMsgExit();
    mainCpuFrameRate = 1.0f;
    MsgFixture::TearDown();
  }
  static s32 claimed() {
    return static_cast<s32>(std::count_if(msgcb, msgcb + msgcbNum, [](const MsgCb& m) { return m.status != 0; }));
  }
};

TEST_F(QsMsg, PadAnswersAreShuffledWithTheRightOneRemembered) {
  for (s16 seed = 1; seed <= 12; ++seed) {
    calRandomInit(seed);
    qsMsgQuizSet(&quest);
    const QsMsgDef& d = qsMsgDef;
    const s32 c = qsMsgCorrectNumGet();
    ASSERT_TRUE(c >= 0 && c < 4);
    EXPECT_EQ(d.answer[c]->datp, quest.bingoBuf);
    // defAns maps a shown position back to the original order, where 0 is the right answer.
    EXPECT_EQ(d.defAns[c], 0);
    const u8* wrong[3] = {quest.ans01Buf, quest.ans02Buf, quest.ans03Buf};
    for (const u8* w : wrong) {
      EXPECT_EQ(std::count_if(d.answer, d.answer + 4, [w](MsgCb* m) { return m->datp == w; }), 1);
    }
    qsMsgExit();
    qsMsgCorrectClear();
    EXPECT_EQ(claimed(), 0);
  }
}

TEST_F(QsMsg, QuestionLayoutByLinesAndAnswersHiddenUntilRun) {
  qsWinQuizDef.nowX = 7;
  qsWinQuizDef.nowY = 11;
  qsMsgQuizSet(&quest);
  const MsgCb* q = qsMsgDef.quiz;
  // Positions are the window offset plus a fixed place: 7 + 40 = 47 across, 11 + 281 down.
  EXPECT_FLOAT_EQ(q->baseX, 47);
  EXPECT_FLOAT_EQ(q->baseY, 11 + 281);
  EXPECT_EQ(q->sizeX, 32);
  EXPECT_EQ(q->sizeX1, 28);
  EXPECT_EQ(q->sizeY1, 46);
  EXPECT_EQ(q->speedBase, 3);
  EXPECT_EQ(q->dispScr, 32);
  EXPECT_EQ(qsMsgDef.answer[1]->sizeX, 30);
  EXPECT_FLOAT_EQ(qsMsgDef.answer[1]->baseX, 7 + 354);
  EXPECT_EQ(qsMsgDef.answer[1]->rubyDispOff, 1);
  EXPECT_FLOAT_EQ(qsMsgDef.correct[1]->baseX, 47 + 96);
  EXPECT_EQ(qsMsgDef.answer[0]->alpha, 0);
  EXPECT_EQ(qsMsgDef.correct[0]->alpha, 0);
  qsMsgAnswerRun();
  EXPECT_EQ(qsMsgDef.answer[0]->alpha, 255);
  qsMsgExit();
  qsMsgCorrectClear();

  // The literal is split because a hex escape swallows the hex digits after it: \x05B would be the
  // single character 0x5B, not a break followed by a B.
  put(quest.quizBuf,
      "A\x05"
      "B\x05"
      "C\x05"
      "D");  // more than three lines sit as three
  qsMsgQuizSet(&quest);
  EXPECT_FLOAT_EQ(qsMsgDef.quiz->baseY, 11 + 238);
}

TEST_F(QsMsg, RightAnswerDisplayLastsItsFrameSteps) {
  struct Case {
    s32 quizMode;
    f32 rate;
    s32 frames;
  };
  // The display counts 160 steps and the frame rate factor sets how many pass per frame, so a
  // factor of 2 ends it after 160 / 2 = 80 frames.
  for (const Case c : {Case{0, 1.0f, 160}, Case{1, 1.0f, 160}, Case{0, 2.0f, 80}}) {
    gamePrm.xQuizMode = c.quizMode;
    mainCpuFrameRate = c.rate;
    qsMsgQuizSet(&quest);
    EXPECT_EQ(qsMsgDef.answer[0] != nullptr, c.quizMode != 0);
    qsMsgCorrectSet();
    EXPECT_EQ(qsMsgDef.quiz, nullptr);
    s32 frames = 0;
    while (qsMsgCorrectCheck() != 0 && frames < 500) {
      qsMsgCtrl();
      ++frames;
      if (frames == 1) {
        EXPECT_EQ(qsMsgDef.correct[0]->alpha, 255);
      }
    }
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(claimed(), 0);  // right-answer and answer blocks freed
    qsMsgExit();
  }
}

TEST_F(QsMsg, RightAnswerFlashes) {
  qsMsgQuizSet(&quest);
  qsMsgCorrectSet();
  MsgCb* right = qsMsgDef.answer[qsMsgCorrectNumGet()];
  msgCtrlCont();
  qsMsgCtrl();  // 160: white
  EXPECT_EQ(right->colR, 255);
  qsMsgCtrl();  // 159: yellow
  // Of white, yellow and magenta just yellow has no blue and just magenta has no green, so one
  // component is enough to tell each of those two.
  EXPECT_EQ(right->colB, 0);
  qsMsgCtrl();  // 158: magenta
  EXPECT_EQ(right->colG, 0);
}

TEST_F(QsMsg, TextsFollowTheSlidingWindow) {
  qsMsgQuizSet(&quest);
  // One message step has to run first so that a character object exists; its position must then
  // shift by the same -25 as the block, or text already laid out would stay behind the window.
  msgCtrlCont();
  MsgCb* q = qsMsgDef.quiz;
  ASSERT_EQ(q->cbcnt, 1);
  const f32 y0 = q->cbp[0]->ty;
  qsWinQuizDef.nowY = -25;
  qsMsgCtrl();
  EXPECT_FLOAT_EQ(q->baseY, 281 - 25);
  EXPECT_FLOAT_EQ(q->cbp[0]->ty, y0 - 25);
  EXPECT_FLOAT_EQ(qsMsgDef.answer[2]->baseY, 412 - 25);
}

TEST_F(QsMsg, StartersApplyTheirWindowSettings) {
  // Static because the block keeps a pointer to the text rather than a copy, as datp shows in the
  // shuffle test.
  static u8 text[] = {'A', 0x01};
  MsgCb* m = qsMsgPtrSet(text, 3, 8, 40, 2, 24, 128, 200, 1000, -2, 1, 5, 4, 10, 20, 30, 40);
  ASSERT_NE(m, nullptr);
  // The character size 24 plus the -2 argument gives 22.
  EXPECT_EQ(m->sizeX1, 22);
  EXPECT_EQ(m->sizeY1, 24 + 1 + 12);
  EXPECT_EQ(m->rubyOffsetY, 15);
  EXPECT_EQ(m->rubySizeY, 14);
  EXPECT_FLOAT_EQ(m->keyCharY, 40);
  EXPECT_FLOAT_EQ(m->baseZ, 40);
  EXPECT_EQ(m->phase, MSG_PHASE_RUN);  // the choice request is refused while the text runs
  MsgCb* n = qsMsgNumSet(0x20, 3, 8, 40, 0, 24, 255, 255, 1, 0, 0, 0, 0);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->sizeY1, 24);
  EXPECT_EQ(n->rubySizeX, 10);
  EXPECT_EQ(qsMsgNumSet(-1, 0, 0, 0, 0, 24, 0, 0, 0, 0, 0, 0, 0), nullptr);
}

}  // namespace
