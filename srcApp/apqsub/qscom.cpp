// Computer rivals: by weighted chance from the character's profile, each computer seat is
// planned to answer right, take a wrong choice no other computer took, or stay silent, and
// is given an answer moment from its speed row; in pad mode a computer whose planned answer
// a human has just taken moves to another choice.
#include "srcApp/apqsub/qscom.h"

#include "srcApp/apgsub/myinfo.h"
#include "srcApp/apgsub/playerbuf.h"
#include "srcApp/apgsub4/gs4player.h"
#include "srcApp/apqsub/qscommand.h"
#include "srcApp/apqsub/qscontext.h"
#include "srcApp/apqsub/qsmsg.h"
#include "srcApp/apqsub/qsparam.h"
#include "srcCom/worku0/worku0.h"
#include "srcSys/syssub/cal.h"
#include "srcSys/works0/works0.h"

QsComDef qsComDef;

// Weights per speed row and time bucket; every row sums to 256.
const s32 QsComSpeedTable[8][16] = {
    {0, 0, 0, 0, 0, 0, 0, 32, 64, 64, 32, 32, 16, 8, 8, 0}, {0, 0, 0, 0, 0, 0, 32, 64, 64, 32, 32, 16, 8, 8, 0, 0},
    {0, 0, 0, 0, 0, 32, 64, 64, 32, 32, 16, 8, 8, 0, 0, 0}, {0, 0, 0, 0, 32, 64, 64, 32, 32, 16, 8, 8, 0, 0, 0, 0},
    {0, 0, 0, 32, 64, 64, 32, 32, 16, 8, 8, 0, 0, 0, 0, 0}, {0, 0, 32, 64, 64, 32, 32, 16, 8, 8, 0, 0, 0, 0, 0, 0},
    {0, 32, 64, 64, 32, 32, 16, 8, 8, 0, 0, 0, 0, 0, 0, 0}, {32, 64, 64, 32, 32, 16, 8, 8, 0, 0, 0, 0, 0, 0, 0, 0},
};

namespace {

constexpr s32 kHostKind = 10;
constexpr s32 kSilenceLastQuestion = 80;  // from this question on nobody stays silent by choice
constexpr s32 kTimeStep = 30;             // distance between two equal answer moments

bool seatIsComputer(s32 s) {
  return s >= 0 && s < 4 && qsPlayerRunIndex[s] != -1 && !(qsParameterTypeGet(s) & QS_PLAYER_TYPE_HUMAN);
}

const Gs4PlayerInfo* seatProfile(s32 s) {
  s32 c = qsParameterIndexGet(s);
  if (uMyInfoKindGet(s) == kHostKind) c = 0;
  if (gamePrm.xGameMode == 0) return c >= 0 && c < GS4_PLAYER_INFO_NUM ? &gs4PlayerInfoBuf[c] : nullptr;
  return c >= 0 && c < GS4_VERSUS_INFO_NUM ? &gs4VersusInfoBuf[c] : nullptr;
}

// The wrong choices 1..3 still free, ascending; their count.
s32 freeList(const bool (&taken)[4], s32 (&list)[3]) {
  s32 n = 0;
  for (s32 a = 1; a <= 3; ++a)
    if (!taken[a]) list[n++] = a;
  return n;
}

// A free wrong choice drawn at random and marked taken, or none.
s32 drawWrong(bool (&taken)[4]) {
  s32 list[3];
  const s32 n = freeList(taken, list);
  if (n == 0) return QS_COM_ANSWER_NONE;
  const s32 a = list[calRandom(static_cast<s16>(n))];
  taken[a] = true;
  return a;
}

s32 answerTime(s32 speed) {
  const s32 r = calRandom(25601);
  s32 sum = 0;
  for (s32 j = 0; j < 15; ++j) {
    const s32 lo = sum * 100;
    sum += QsComSpeedTable[speed][j];
    if (r > lo && r <= sum * 100) {
      if (j >= 14) break;
      const s32 t = (15 - j) * 60;
      return t >= 900 ? static_cast<s32>(static_cast<f32>(t) - mainCpuFrameRate) : t;
    }
  }
  return static_cast<s32>(mainCpuFrameRate);
}

void distinctTime(s32 s) {
  s32* time = qsComDef.time;
  for (s32 k = 0; k < 4; ++k) {
    if (k != s && time[s] == time[k]) {
      time[s] -= kTimeStep;
      k = -1;
    }
  }
}

}  // namespace

void qsComAnswerCal() {
  const s32 genre = qsContextGenreGet();
  const s32 asked = qsContextSetqueGet();
  bool taken[4] = {};
  QsComDef& d = qsComDef;
  for (s32 s = 0; s < 4; ++s) {
    d.answer[s] = 0;
    d.time[s] = 0;
    if (!seatIsComputer(s)) continue;
    const Gs4PlayerInfo* p = seatProfile(s);
    if (!p) continue;
    s32 correct = p->correct, dkna = p->dkna, speed = p->speed;
    for (s32 k = 0; k < 5; ++k) {
      // An empty favourite slot holds 0: it never matches, even with no question genre.
      if (genre > 0 && pbSupportGenreGet(s, k) == genre) {
        correct = correct + 20 > 100 ? 100 : correct + 20;
        speed = speed + 1 > 7 ? 7 : speed + 1;
        break;
      }
    }
    if (speed > 7) speed = 7;
    if (calRandom(10001) <= correct * 100) {
      d.answer[s] = 0;
    } else if (calRandom(10001) < dkna * 100 && asked < kSilenceLastQuestion) {
      d.answer[s] = QS_COM_ANSWER_NONE;
    } else {
      d.answer[s] = drawWrong(taken);
    }
    if (d.answer[s] >= QS_COM_ANSWER_NONE) continue;
    d.time[s] = answerTime(speed);
    distinctTime(s);
  }
}

void qsComAnswerCut(s32 playerNum) {
  if (gamePrm.xQuizMode != 1 || playerNum < 0 || playerNum >= 4 || qsPlayerRunIndex[playerNum] == -1 ||
      !(qsParameterTypeGet(playerNum) & QS_PLAYER_TYPE_HUMAN)) {
    return;
  }
  const s32 chosen = qsCommandResultGet(playerNum);
  if (chosen < 0 || chosen > 3) return;
  QsComDef& d = qsComDef;
  const s32 took = qsMsgDef.defAns[chosen];
  d.answer[playerNum] = took;
  s32 k = 0;
  while (k < 4 && !(seatIsComputer(k) && d.answer[k] == took)) ++k;
  if (k == 4) return;
  bool held[4] = {};
  for (s32 a : d.answer)
    if (a >= 0 && a < 4) held[a] = true;
  s32 list[3];
  const s32 n = freeList(held, list);
  if (n == 0) {
    d.answer[k] = QS_COM_ANSWER_NONE;
    d.time[k] = 0;
  } else {
    d.answer[k] = list[calRandom(static_cast<s16>(n))];
  }
}
