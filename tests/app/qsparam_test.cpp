// Contestants of a quiz show: the contestant table, seat mapping, statistics, the event
// flags of finished programmes and the trophy rules.
#include <gtest/gtest.h>

#include <cstring>

#include "srcApp/apgsub/gameprm.h"
#include "srcApp/apgsub/playerbuf.h"
#include "srcApp/apgsub4/gs4player.h"
#include "srcApp/apqsub/qsparam.h"
#include "srcSys/syssub/cal.h"

namespace {

// Exercises the contestants of a quiz show and the event flags a finished programme leaves in
// player record 0. qsParameterPlayerInit() fills the contestant table qsPlayerData, and
// qsParameterPlayerSet() then seats one of them, copying a rival's name and genres into that
// seat's record. finish() picks a show and a programme and runs the award step. The fixture resets
// the records, the entrant list and the random seed before each test.
class QsParamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(&gamePrm, 0, sizeof gamePrm);
    std::memset(playerBuf, 0, sizeof playerBuf);
    std::memset(qsPlayerData, 0, sizeof qsPlayerData);
    for (s32 i = 0; i < 4; ++i) pbInit(i);
    pbQuizEntryPlayerInit();
    calRandomInit(1);
  }
  static void finish(s32 quiz, s32 prog) {
    gamePrm.xQuizNo = quiz;
    gamePrm.xQuizProgNo = prog;
    qsParameterEventSet();
  }
};

TEST_F(QsParamTest, StoryTableWithEmptyEntrantListDrawsRivals) {
  // One entrant is preset at place 1 and must be kept; the other rivals are drawn from 1 to 30.
  playerBuf[0].quizEntryPlayerBuf[1] = 7;
  qsParameterPlayerInit(1);
  EXPECT_EQ(qsPlayerData[0].type, QS_PLAYER_TYPE_HUMAN);
  EXPECT_EQ(qsPlayerData[0].index, 0);
  EXPECT_EQ(qsPlayerData[1].index, 7);
  for (s32 i = 1; i < QS_PLAYER_DATA_NUM; ++i) {
    EXPECT_EQ(qsPlayerData[i].type, QS_PLAYER_TYPE_COM);
    EXPECT_GE(qsPlayerData[i].index, 1);
    EXPECT_LE(qsPlayerData[i].index, 30);
  }
  // Filling the table seats nobody; qsParameterPlayerSet() has to map a seat first.
  for (s32 s = 0; s < 4; ++s) EXPECT_EQ(qsPlayerRunIndex[s], -1);
}

TEST_F(QsParamTest, VersusComputersTakeTheirLevel) {
  gamePrm.xGameMode = 1;
  gamePrm.xVsModeFlg = 0b1010;
  for (s32 i = 0; i < 4; ++i) gamePrm.xVsComLevel[i] = i % 3;
  qsParameterPlayerInit(2);
  // Mode bits 1 and 3 make those seats computers, and their index is their level: i % 3 gives 1
  // for seat 1 and 0 for seat 3. Seat 2 has level 2 but, as a human, keeps index 0.
  const s32 types[4] = {1, 2, 1, 2}, index[4] = {0, 1, 0, 0};
  for (s32 i = 0; i < 4; ++i) {
    EXPECT_EQ(qsPlayerData[i].type, types[i]) << i;
    EXPECT_EQ(qsPlayerData[i].index, index[i]) << i;
  }
  EXPECT_EQ(qsParameterHumanCntGet(), 2);
  // Despite its name the check is nonzero for a computer: bit 3 of the mode flags is set, bit 2 is
  // not.
  EXPECT_NE(qsParameterHumanCheck(3), 0);
  EXPECT_EQ(qsParameterHumanCheck(2), 0);
}

TEST_F(QsParamTest, StoryComputerSeatTakesTheRivalsNameAndGenres) {
  playerBuf[0].quizEntryPlayerBuf[3] = 10;  // "shouji": genres 8 5 11 9
  qsParameterPlayerInit(1);
  // An old favourite is planted in record 2 first; the list expected below has no 1, so the
  // rival's genres must replace it.
  pbSupportGenreSet(2, 1);
  qsParameterPlayerSet(2, 3);
  EXPECT_EQ(qsParameterIndexGet(2), 10);
  EXPECT_EQ(qsParameterTypeGet(2), QS_PLAYER_TYPE_COM);
  EXPECT_STREQ(reinterpret_cast<const char*>(qsParameterNameGet(2)),
               reinterpret_cast<const char*>(gs4PlayerInfoBuf[10].name));
  // Nothing behind the profile's 18-byte name field comes along into the record.
  EXPECT_EQ(playerBuf[2].name[18], 0);
  EXPECT_EQ(playerBuf[2].name[19], 0);
  const s32 genres[5] = {8, 5, 11, 9, 0};
  for (s32 k = 0; k < 5; ++k) EXPECT_EQ(pbSupportGenreGet(2, k), genres[k]) << k;
  EXPECT_EQ(qsParameterReserveNameGet(3), gs4PlayerInfoBuf[10].name);
  // The human seat keeps its own record.
  const std::string before(reinterpret_cast<const char*>(pbNameGet(0)));
  qsParameterPlayerSet(0, 0);
  EXPECT_EQ(before, reinterpret_cast<const char*>(pbNameGet(0)));
}

TEST_F(QsParamTest, UnmappedSeatAnswersNothing) {
  qsParameterPlayerInit(1);
  EXPECT_EQ(qsParameterTypeGet(1), 0);
  EXPECT_EQ(qsParameterAnswerGet(1), 0);
  EXPECT_EQ(qsParameterTimeGet(-1), 0);
  EXPECT_EQ(qsParameterReserveNameGet(8), nullptr);
}

TEST_F(QsParamTest, StatisticsOfTheStoryPlayer) {
  for (int i = 0; i < 7; ++i) qsParameterQueCntAdd(4);
  gamePrm.xGameMode = 1;
  qsParameterQueCntAdd(4);  // counted in versus too
  gamePrm.xGameMode = 0;
  qsParameterCorrectAdd(1);  // only seat 0 counts
  EXPECT_EQ(qsParameterTotalCorrectGet(), 0);
  pbCorrectCntCalc(4, 3);
  EXPECT_EQ(qsParameterTotalQuestionGet(), 8);
  // 3 right out of 8 is 37.5 percent, cut to 37.
  EXPECT_EQ(qsParameterTotalRatioGet(), 37);
  pbQuestionCntCalc(4, -8);
  // With the question count back at 0 the ratio is 0 rather than a division by zero.
  EXPECT_EQ(qsParameterTotalRatioGet(), 0);
  // Counts at their 18-digit bound do not overflow the ratio.
  pbQuestionCntCalc(1, PB_COUNT_MAX);
  pbCorrectCntCalc(1, PB_COUNT_MAX);
  // Multiplying an 18-digit count by 100 first would leave the 64-bit range.
  EXPECT_EQ(qsParameterTotalRatioGet(), 100);
}

TEST_F(QsParamTest, ThirdProgrammeGivesTheTopShowTicket) {
  pbEventFlgSet(2);
  finish(1, 19);
  EXPECT_EQ(pbEventFlgCk(2), 0);
  EXPECT_EQ(pbEventFlgCk(5), 1);
  EXPECT_EQ(pbEventFlgCk(93), 1);
  EXPECT_EQ(pbEventFlgCk(16), 1);
  // Held ticket: another programme sets its flag, but no challenge ticket.
  pbEventFlgClr(5);
  // Flag 5 is cleared while 93, the ticket, stays set, so a second award would show up as flag 5
  // coming back.
  finish(1, 20);
  EXPECT_EQ(pbEventFlgCk(17), 1);
  EXPECT_EQ(pbEventFlgCk(2), 0);
  finish(1, 19);
  EXPECT_EQ(pbEventFlgCk(5), 0) << "ticket already held";
  // Without it, the challenge ticket of the show.
  finish(2, 34);
  EXPECT_EQ(pbEventFlgCk(3), 1);
  EXPECT_EQ(pbEventFlgCk(20), 1);
}

TEST_F(QsParamTest, TopShowVictoryAndOtherShows) {
  for (s32 f = 92; f <= 95; ++f) pbEventFlgSet(f);
  finish(4, 66);
  // Winning spends the four tickets, whereas a loss takes one and leaves three.
  for (s32 f = 92; f <= 95; ++f) EXPECT_EQ(pbEventFlgCk(f), 0) << f;
  EXPECT_EQ(pbEventFlgCk(82), 1);
  EXPECT_EQ(pbEventFlgCk(29), 0);
  // Quiz show 0 leaves its programme flags to the scenes; versus earns nothing.
  finish(0, 2);
  EXPECT_EQ(pbEventFlgCk(10), 0);
  EXPECT_EQ(pbEventFlgCk(1), 1);
  gamePrm.xGameMode = 1;
  finish(3, 50);
  EXPECT_EQ(pbEventFlgCk(25), 0);
  qsParameterEventBingoDoubleSet();
  EXPECT_EQ(pbEventFlgCk(54), 0);
}

TEST_F(QsParamTest, ProgrammeOutsideItsShowChangesNothing) {
  const PlayerBuf before = playerBuf[0];
  finish(0, 19);  // programme of show 1 while show 0 runs
  finish(4, 81);  // past the top show's sixteen
  finish(5, 3);   // no such show
  EXPECT_EQ(std::memcmp(&before, &playerBuf[0], sizeof before), 0);
  gamePrm.xQuizNo = 7;
  EXPECT_EQ(qsParameterTrophyCompleteCheck(), 0);
}

TEST_F(QsParamTest, TrophiesCountTheOneBeingEarned) {
  for (s32 f = 14; f <= 17; ++f) pbEventFlgSet(f);
  gamePrm.xQuizNo = 1;
  gamePrm.xQuizProgNo = 21;
  // Flags 14 to 17 are held and 18 is missing; programme 21 is the one that earns it, so the set
  // counts as complete in advance. Programme 22 does not supply the missing flag.
  EXPECT_EQ(qsParameterTrophyCompleteCheck(), 1);
  gamePrm.xQuizProgNo = 22;
  EXPECT_EQ(qsParameterTrophyCompleteCheck(), 0);
  pbEventFlgSet(18);
  EXPECT_EQ(apg3TroCompChk(1), 1);
  EXPECT_EQ(apg3TroCompChk(0), 0);
  EXPECT_EQ(apg3TroCompChk(4), 0);
  pbEventFlgSet(29);
  // Five flags, 14 to 18, plus flag 29 make 6.
  EXPECT_EQ(apg3TrophyCntChk(), 6);
}

TEST_F(QsParamTest, TopShowLossTakesOneTicket) {
  for (s32 f = 92; f <= 95; ++f) pbEventFlgSet(f);
  qsParameterEventVoldaneLoseSet();
  EXPECT_EQ(pbEventFlgCk(83), 1);
  EXPECT_EQ(pbVoldaneTicketGet(), 3);
}

}  // namespace
