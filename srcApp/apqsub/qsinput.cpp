// Merged pad input per human contestant and the vibration sequences of the quiz screens.
#include "srcApp/apqsub/qsinput.h"

#include "srcApp/apgsub/padrep.h"
#include "srcApp/apqsub/qsparam.h"
#include "srcApp/apqsub/qsplay.h"
#include "srcCom/worku0/worku0.h"
#include "srcSys/syssub/pad.h"

// Builds one button word per pad and gates pad vibration for the quiz screens. A seat counts as
// human through qsPlayerRunIndex and the contestant's type flag, and both qsInput and
// qsVibrateStart rest on that test. Vibration starts need the option on and the quiz faded in;
// stops need just the option, so they also work during a fade.
const u16 QsVibrateSequenceShort[4] = {12, 5, 1, 0};
const u16 QsVibrateSequenceStrong[4] = {40, 8, 2, 0};

QsVibrateDef qsVibrateDef;

namespace {
bool seatInRange(s32 p) { return p >= 0 && p < MAIN_PAD_MAX; }

bool vibrateAllowed() { return gamePrm.xVibrateMode == 0 && qsPlayFadedInChk(); }

void vibrateStart(s32 playerNum, s32 seqNum) {
  const u16* seq = seqNum == 2 ? QsVibrateSequenceShort : seqNum == 4 ? QsVibrateSequenceStrong : nullptr;
  vibrateSet(playerNum, seq);
}
}  // namespace

s32 qsInputMerged(s32 p) {
  // The two masks add up to 0xFFFF without overlap, so each of the 16 bits has one source:
  // first-frame presses, or the merged repeats of buttons and both sticks.
  return (pad_pls[p] & QS_INPUT_PRESS_MASK) | ((pad_rep[p] | pad_lsrep[p] | pad_rsrep[p]) & QS_INPUT_REPEAT_MASK);
}

// An unmapped seat (-1) or a map past the table is no contestant, so not human.
s32 qsPlayerHumanChk(s32 playerNum) {
  if (!seatInRange(playerNum)) return 0;
  const s32 e = qsPlayerRunIndex[playerNum];
  if (e < 0 || e >= QS_PLAYER_DATA_NUM) return 0;
  return (qsPlayerData[e].type & QS_PLAYER_TYPE_HUMAN) ? 1 : 0;
}

s32 qsInput(s32 playerNum) {
  // Quiz number 4 reads pad 0 whatever seat is asked for.
  if (gamePrm.xQuizNo == 4) return qsInputMerged(0);
  s32 all = 0;
  for (s32 p = 0; p < MAIN_PAD_MAX; ++p)
    if (qsPlayerHumanChk(p)) all |= qsInputMerged(p);
  // A seat without a human gets the buttons of all human seats together.
  return qsPlayerHumanChk(playerNum) ? qsInputMerged(playerNum) : all;
}

void qsVibrateStart(s32 playerNum, s32 seqNum) {
  if (vibrateAllowed() && qsPlayerHumanChk(playerNum)) vibrateStart(playerNum, seqNum);
}

void qsVibrateStart2(s32 playerNum, s32 seqNum) {
  if (vibrateAllowed() && seatInRange(playerNum)) vibrateStart(playerNum, seqNum);
}

void qsVibrateStop(s32 playerNum) {
  if (gamePrm.xVibrateMode == 0 && (seatInRange(playerNum) || playerNum == -1)) vibrateStop(playerNum);
}

void qsVibrateAllStop() {
  if (gamePrm.xVibrateMode == 0) vibrateStop(-1);
}

void qsVibrateInit() {
  qsVibrateDef = QsVibrateDef{};
  qsVibrateAllStop();
}

void qsVibrateExit() { qsVibrateAllStop(); }
