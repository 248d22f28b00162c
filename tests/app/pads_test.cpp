// Key repeat, merged contestant input and the vibration sequences of the quiz screens and
// of the scenes' requests.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "srcApp/apgsub/padrep.h"
#include "srcApp/apgsub/ufade.h"
#include "srcApp/apgsub3/apg3cpu.h"
#include "srcApp/apqsub/qsinput.h"
#include "srcApp/apqsub/qsparam.h"
#include "srcCom/bootapli/bootapli.h"
#include "srcCom/worku0/worku0.h"
#include "srcSys/syssub/fade.h"
#include "tests/support/sys_fixture.h"

namespace {

// Exercises pad repeat, the merging of contestants' input and the gates in front of vibration, all
// through the global pad and game state. The repeat tests build frames by hand and let
// uPadRepeatSet turn presses and held keys into pad_rep. The input tests fill pad_pls and pad_rep
// directly, and the vibration tests look at the per-pad records to see which sequence, if any, has
// started.
constexpr u16 kA = PAD_BUTTON_A, kB = PAD_BUTTON_B, kLeft = PAD_BUTTON_LEFT;

// One frame of pad 0's buttons as the pad read leaves them.
void frame(u16 held) {
  // The old state has to be saved before the new one overwrites it, since a press is a key held
  // now that was not held a frame earlier.
  pad_old[0] = pad_nml[0];
  pad_nml[0] = held;
  pad_pls[0] = held & ~pad_old[0];
  uPadRepeatSet();
}

class PadRepeatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // These arrays are global and keep what an earlier test left, and a stale held key would
    // swallow the first press.
    std::memset(pad_nml, 0, sizeof pad_nml);
    std::memset(pad_old, 0, sizeof pad_old);
    std::memset(pad_pls, 0, sizeof pad_pls);
    std::memset(pad_lsnml, 0, sizeof pad_lsnml);
    std::memset(pad_lspls, 0, sizeof pad_lspls);
    std::memset(pad_rsnml, 0, sizeof pad_rsnml);
    std::memset(pad_rspls, 0, sizeof pad_rspls);
    uPadRepeatInit();
  }
};

// Frame 0 is the press, the first repeat comes 20 frames later and the next ones 2 apart, so 27
// frames end right on the fifth firing.
TEST_F(PadRepeatTest, HeldKeyRepeatsAfter20ThenEvery2) {
  std::vector<s32> fired;
  for (s32 f = 0; f < 27; ++f) {
    frame(kA);
    if (pad_rep[0] == kA) fired.push_back(f);
    EXPECT_EQ(padrep, pad_rep[0]);
  }
  EXPECT_EQ(fired, (std::vector<s32>{0, 20, 22, 24, 26}));
  frame(0);
  EXPECT_EQ(pad_rep[0], 0);
}

TEST_F(PadRepeatTest, NewPressRestartsWithAllHeldKeys) {
  for (s32 f = 0; f < 5; ++f) frame(kA);
  // Pressing B restarts the delay for both keys: this frame reports B alone, 19 frames stay silent
  // and the 20th reports A and B together. Letting go of A does not restart it, so B repeats two
  // frames later.
  frame(kA | kB);
  EXPECT_EQ(pad_rep[0], kB);  // the press itself
  for (s32 f = 0; f < 19; ++f) {
    frame(kA | kB);
    EXPECT_EQ(pad_rep[0], 0);
  }
  frame(kA | kB);
  EXPECT_EQ(pad_rep[0], kA | kB);
  frame(kB);
  frame(kB);
  EXPECT_EQ(pad_rep[0], kB);
}

TEST_F(PadRepeatTest, SticksRepeatLikeButtons) {
  pad_lsnml[2] = pad_lspls[2] = MAIN_PAD_DIR_UP;
  uPadRepeatSet();
  EXPECT_EQ(pad_lsrep[2], MAIN_PAD_DIR_UP);
  // The stick is still held, only its press has passed: the first call loaded the counter with the
  // full delay and this one takes off a single frame.
  pad_lspls[2] = 0;
  uPadRepeatSet();
  EXPECT_EQ(pad_lsrep[2], 0);
  EXPECT_EQ(pad_lsrep_t[2], U_PAD_REPEAT_FIRST - 1);
}

class QsInputTest : public SysTest {
 protected:
  void SetUp() override {
    SysTest::SetUp();
    std::memset(pad_pls, 0, sizeof pad_pls);
    uPadRepeatInit();
    std::memset(qsPlayerData, 0, sizeof qsPlayerData);
    for (s32 p = 0; p < 4; ++p) qsPlayerRunIndex[p] = p;
    qsPlayerData[0].type = QS_PLAYER_TYPE_HUMAN;
    qsPlayerData[1].type = QS_PLAYER_TYPE_HUMAN;
    qsPlayerData[2].type = QS_PLAYER_TYPE_COM;
    gamePrm = GamePrm{};
    for (s32 p = 0; p < 4; ++p) {
      pad_pls[p] = kA;                                // a press: kept
      // The extra bit 1 << p marks the pad, so a merged result shows whose input went in: 0x1 for
      // pad 0, 0x2 for pad 1.
      pad_rep[p] = static_cast<u16>(kA | (1u << p));  // A on a repeat: not an action
    }
  }
  void TearDown() override {
    for (s32& e : qsPlayerRunIndex) e = -1;
    SysTest::TearDown();
  }
};

TEST_F(QsInputTest, HumansMergedComputersNot) {
  // A human seat reads its own pad. A computer seat or an index without a contestant gets the pads
  // of all mapped humans merged, which drops to pad 0 once seat 1 is unmapped.
  const s32 all = kA | 0x1 | 0x2;  // players 0 and 1
  EXPECT_EQ(qsInput(0), kA | 0x1);
  EXPECT_EQ(qsInput(1), kA | 0x2);
  EXPECT_EQ(qsInput(2), all);  // a computer seat
  EXPECT_EQ(qsInput(-1), all);
  qsPlayerRunIndex[1] = -1;  // unmapped seat: no contestant, never read
  EXPECT_EQ(qsInput(1), kA | 0x1);
  qsPlayerRunIndex[3] = 99;
  EXPECT_EQ(qsInput(3), kA | 0x1);
  gamePrm.xQuizNo = 4;
  EXPECT_EQ(qsInput(1), kA | 0x1);

  pad_pls[0] = 0;
  // A comes from the repeat alone here and is dropped, while the direction passes, so a held A
  // cannot act again and again.
  pad_rep[0] = kA | kLeft;
  gamePrm.xQuizNo = 0;
  EXPECT_EQ(qsInput(0), kLeft);
}

TEST_F(QsInputTest, VibrationOnlyWhenAllowed) {
  // This is the state in which vibration may start: the run flag set, the screen faded in and no
  // fade type pending.
  vibrateRunModeFlag = 1;
  fadeScrInMake();
  ufadeBuf.type = 0;
  auto started = [](s32 p) { return vibrateBuf[p].status == 1 ? vibrateBuf[p].datp : nullptr; };

  qsVibrateStart(0, 2);
  EXPECT_EQ(started(0), QsVibrateSequenceShort);
  qsVibrateStart(1, 3);
  EXPECT_EQ(started(1), vibrateSeqDataDef0);
  qsVibrateStart(2, 4);  // a computer
  EXPECT_EQ(started(2), nullptr);
  // The second form does not ask whether the contestant is a computer, so the same seat that was
  // just refused now starts.
  qsVibrateStart2(2, 4);
  EXPECT_EQ(started(2), QsVibrateSequenceStrong);
  qsVibrateStart2(7, 4);  // no such pad: nothing
  qsVibrateAllStop();
  EXPECT_EQ(started(0), nullptr);

  struct Block {
    void (*set)();
  };
  // Each entry spoils one condition and the loop puts all of them back, so every refusal has a
  // single cause. Lambdas without captures convert to the plain function pointer in Block.
  for (const Block& b : {Block{[] { gamePrm.xVibrateMode = 1; }}, Block{[] {
                           ufadeBuf.type = 1;
                           fadeScrOutMake();
                         }},
                         Block{[] {
                           fadeScrOutMake();
                           fadeScrInSet();
                         }},  // fading in
                         Block{[] { mainLoopBreak = 32; }}}) {
    b.set();
    qsVibrateStart(0, 2);
    EXPECT_EQ(started(0), nullptr);
    gamePrm.xVibrateMode = 0;
    ufadeBuf.type = 0;
    fadeScrInMake();
    mainLoopBreak = 0;
  }
  // Something must be running first, or the check after the init would pass without it.
  qsVibrateStart(0, 2);
  qsVibrateInit();
  EXPECT_EQ(started(0), nullptr);
}

// The scenes' request: refused with vibration off or for a player whose versus-mode bit marks
// a computer (the contestant table is not asked); otherwise the pad's sequence starts.
TEST_F(QsInputTest, SceneVibrationRequestFollowsTheVersusComputerBits) {
  vibrateRunModeFlag = 1;
  fadeScrInMake();
  ufadeBuf.type = 0;
  struct Case {
    u32 vsModeFlg;
    s32 vibrateMode, player;
    bool starts;
  };
  // Bit p marks player p as a computer: 14 is binary 1110 and leaves only player 0, 8 marks player
  // 3 alone. Players 4 and -1 have no pad.
  const Case cases[] = {
      {14, 0, 0, true}, {14, 0, 1, false}, {14, 0, 3, false}, {0, 0, 2, true},  // seat 2 is a computer contestant
      {8, 0, 2, true},  {8, 0, 3, false},  {0, 1, 0, false},  {0, 0, 4, false}, {0, 0, -1, false},
  };
  for (const Case& c : cases) {
    qsVibrateAllStop();
    gamePrm.xVsModeFlg = c.vsModeFlg;
    gamePrm.xVibrateMode = c.vibrateMode;
    apg3vibraReq(c.player, 4);
    gamePrm.xVibrateMode = 0;
    // All four pads are looked at, so a request that starts the wrong pad's sequence fails as
    // well.
    for (s32 p = 0; p < 4; ++p) {
      const bool on = vibrateBuf[p].status == 1 && vibrateBuf[p].datp == QsVibrateSequenceStrong;
      EXPECT_EQ(on, c.starts && p == c.player)
          << c.vsModeFlg << " " << c.vibrateMode << " " << c.player << " pad " << p;
    }
  }
}

}  // namespace
