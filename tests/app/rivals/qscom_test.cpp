// Computer rivals: planned answers and answer moments, the pad-mode correction after a human
// chose, and the scene modules' simpler planner.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "srcApp/apgsub/playerbuf.h"
#include "srcApp/apgsub3/apg3cpu.h"
#include "srcApp/apqsub/qscom.h"
#include "srcApp/apqsub/qscontext.h"
#include "srcApp/apqsub/qsmsg.h"
#include "srcApp/apqsub/qsparam.h"
#include "srcCom/worku0/worku0.h"
#include "srcSys/syssub/cal.h"
#include "srcSys/works0/works0.h"

namespace {
s32 decided[4] = {-1, -1, -1, -1};
s32 avatarKind[5] = {};
}  // namespace

extern "C" {
s32 __wrap__Z18qsCommandResultGeti(s32 index) { return index >= 0 && index < 4 ? decided[index] : -1; }
s32 __wrap__Z14uMyInfoKindGeti(s32 no) { return no >= 0 && no < 5 ? avatarKind[no] : 0; }
}

namespace {

class QsComTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(&gamePrm, 0, sizeof gamePrm);
    std::memset(playerBuf, 0, sizeof playerBuf);
    std::memset(&qsComDef, 0, sizeof qsComDef);
    std::memset(&qsMsgDef, 0, sizeof qsMsgDef);
    for (s32& d : decided) d = -1;
    for (s32& k : avatarKind) k = 0;
    pbQuizEntryPlayerInit();
    qsContextInit();
    calRandomInit(7);
    mainCpuFrameRate = 1.0f;
  }
  // Versus: seats whose bit is set are computers of the given level.
  static void versus(u32 comFlags, s32 level) {
    gamePrm.xGameMode = 1;
    gamePrm.xVsModeFlg = comFlags;
    for (s32& l : gamePrm.xVsComLevel) l = level;
    qsParameterPlayerInit(2);
    for (s32 s = 0; s < 4; ++s) qsParameterPlayerSet(s, s);
  }
  // Story: the player on seat 0 and one rival on seat 1.
  static void storyRival(s32 rival) {
    playerBuf[0].quizEntryPlayerBuf[1] = rival;
    qsParameterPlayerInit(1);
    qsParameterPlayerSet(0, 0);
    qsParameterPlayerSet(1, 1);
  }
  static std::set<s32> timesOfSeat1(int draws) {
    std::set<s32> times;
    for (int i = 0; i < draws; ++i) {
      qsComAnswerCal();
      if (qsComDef.answer[1] < QS_COM_ANSWER_NONE) times.insert(qsComDef.time[1]);
    }
    return times;
  }
};

TEST_F(QsComTest, WrongChoicesGoToOneComputerEachAndTimesDiffer) {
  versus(0xF, 0);  // four weak computers: they mostly miss
  qsContextDef.settingNum = 80;
  int silentFourth = 0;
  for (int call = 0; call < 400; ++call) {
    qsParameterAnswerSet();
    std::set<s32> wrong, times;
    int silent = 0, planned = 0;
    for (s32 s = 0; s < 4; ++s) {
      const s32 a = qsComDef.answer[s];
      EXPECT_EQ(qsParameterAnswerGet(s), a);
      EXPECT_EQ(qsParameterTimeGet(s), qsComDef.time[s]);
      if (a == QS_COM_ANSWER_NONE) {
        ++silent;
        EXPECT_EQ(qsComDef.time[s], 0);
        continue;
      }
      if (a > 0) {
        EXPECT_TRUE(wrong.insert(a).second) << "wrong choice " << a << " twice";
      }
      times.insert(qsComDef.time[s]);
      ++planned;
    }
    EXPECT_EQ(static_cast<int>(times.size()), planned) << "equal answer moments";
    // From question 80 on, silence only when every wrong choice is taken.
    if (silent > 0) {
      EXPECT_EQ(wrong.size(), 3u);
    }
    silentFourth += silent;
  }
  EXPECT_GT(silentFourth, 0);
}

TEST_F(QsComTest, SilenceByChoiceBeforeQuestionEighty) {
  versus(0x2, 1);  // one computer, silent in half of its misses
  int silentWithFreeChoice = 0;
  for (int call = 0; call < 200; ++call) {
    qsComAnswerCal();
    silentWithFreeChoice += qsComDef.answer[1] == QS_COM_ANSWER_NONE ? 1 : 0;
    EXPECT_EQ(qsComDef.answer[0], 0) << "a human seat is not planned";
    EXPECT_EQ(qsComDef.time[0], 0);
  }
  EXPECT_GT(silentWithFreeChoice, 0);
}

TEST_F(QsComTest, AnswerMomentsFollowTheSpeedRow) {
  storyRival(1);  // speed 7: buckets 0..7
  const std::set<s32> fast = timesOfSeat1(600);
  EXPECT_EQ(fast, (std::set<s32>{899, 840, 780, 720, 660, 600, 540, 480}));
  storyRival(23);  // speed 2: buckets 5..12; favourite genres 5 and 10
  qsContextDef.genreNum = 3;
  std::set<s32> plain = timesOfSeat1(600);
  EXPECT_EQ(*plain.rbegin(), 600);
  EXPECT_EQ(*plain.begin(), 180);
  qsContextDef.genreNum = 5;  // a favourite: one row faster
  const std::set<s32> fav = timesOfSeat1(600);
  EXPECT_EQ(*fav.rbegin(), 660);
  EXPECT_EQ(*fav.begin(), 240);
  // The host's avatar plays with the player's own template (speed 7).
  avatarKind[1] = 10;
  qsContextDef.genreNum = 3;
  EXPECT_EQ(*timesOfSeat1(300).rbegin(), 899);
}

TEST_F(QsComTest, PadModeMovesAComputerOffTheHumansChoice) {
  versus(0xE, 1);
  gamePrm.xQuizMode = 1;
  const s32 shown[4] = {3, 2, 0, 1};
  std::memcpy(qsMsgDef.defAns, shown, sizeof shown);
  qsComDef = QsComDef{{0, 2, 1, 0}, {0, 500, 400, 300}};
  qsParameterAnswerCut(0);  // nothing decided yet
  EXPECT_EQ(qsComDef.answer[1], 2);
  decided[0] = 1;  // wrong choice 2
  qsParameterAnswerCut(0);
  EXPECT_EQ(qsComDef.answer[0], 2);
  EXPECT_EQ(qsComDef.answer[1], 3) << "the only wrong choice nobody holds";
  EXPECT_EQ(qsComDef.time[1], 500);
  EXPECT_EQ(qsParameterAnswerGet(1), 3);
  // No free wrong choice left: silent, time 0.
  qsComDef = QsComDef{{0, 3, 2, 1}, {0, 500, 400, 300}};
  decided[0] = 3;  // wrong choice 1
  qsParameterAnswerCut(0);
  EXPECT_EQ(qsComDef.answer[3], QS_COM_ANSWER_NONE);
  EXPECT_EQ(qsComDef.time[3], 0);
  // Voice mode: the plan stands.
  gamePrm.xQuizMode = 0;
  qsComDef = QsComDef{{0, 2, 1, 0}, {0, 500, 400, 300}};
  decided[0] = 1;
  qsComAnswerCut(0);
  EXPECT_EQ(qsComDef.answer[0], 0);
  EXPECT_EQ(qsComDef.answer[1], 2);
}

TEST_F(QsComTest, SimplePlannerOfTheScenes) {
  apg3cpuClr(0);
  const u8 ans = apg3SincTim(0, 8, 5, 3);  // "shou": 70 percent, speed 6, favours genre 5
  EXPECT_TRUE(ans == 1 || ans == 2);
  EXPECT_EQ(apg3cpu[0].Correct, 90);
  EXPECT_EQ(apg3cpu[0].Speed, 7);
  EXPECT_LT(apg3cpu[0].RandTime, 200);
  EXPECT_EQ(apg3SincTim3(0, 4), 1);
  EXPECT_EQ(apg3SincTim3(0, 9), apg3cpu[0].RandTime == 0 ? 1 : 0);
  apg3cpu[0].CaseNo = 1;
  const Apg3Cpu before = apg3cpu[0];
  EXPECT_EQ(apg3SincTim(0, 1, 2, 0), 0);
  EXPECT_EQ(std::memcmp(&before, &apg3cpu[0], sizeof before), 0);
  gamePrm.xGameMode = 1;
  gamePrm.xVsComLevel[2] = 2;
  apg3SincTim(2, 8, 5, 0);
  EXPECT_EQ(apg3cpu[2].Correct, 75) << "versus: the level's profile, no favourite bonus";
  EXPECT_EQ(apg3cpu[2].Speed, 6);
  apg3cpuClr(2);
  EXPECT_EQ(apg3cpu[2].Correct, 0);
  apg3cpu[1].RandTime = 0;
  EXPECT_EQ(apg3SincTim3(1, 9), 1);
}

}  // namespace
