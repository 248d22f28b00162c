// Contestants of a quiz show: who plays each seat, the copy of the computers' plans, the
// story player's statistics and the event flags and trophies of finished programmes.
#include "srcApp/apqsub/qsparam.h"

#include <cstring>

#include "srcApp/apgsub/playerbuf.h"
#include "srcApp/apgsub4/gs4player.h"
#include "srcApp/apqsub/qscom.h"
#include "srcApp/apqsub/qscontext.h"
#include "srcCom/worku0/worku0.h"
#include "srcSys/syssub/cal.h"

// Holds the contestants of a quiz show and turns finished programmes into event flags. Contestant
// entries and a map from the four seats to those entries are the shared state, and the seat
// accessors go through the map. qsParameterPlayerInit fills the entries but unmaps the seats, so
// qsParameterPlayerSet must follow before a seat answers with its contestant's values. The
// computers' plans are worked out elsewhere and copied into the entries. Event flags are written
// only in story mode.
QsPlayerData qsPlayerData[QS_PLAYER_DATA_NUM];
s32 qsPlayerRunIndex[4] = {-1, -1, -1, -1};
QsGameDef qsGameDef;

// Number of each show's first programme; subtracting it gives the column in the flag table.
// Programme 35 of show 2 is 35 - 33 = 2, which is flag 21.
const s32 QsParameterEventBase[QS_QUIZ_SHOW_NUM] = {1, 17, 33, 49, 65};
// A 0 means that the programme has no flag.
const s32 QsParameterEventFlag[QS_QUIZ_SHOW_NUM][QS_PROG_NUM] = {
    {9, 10, 11, 12, 13, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40},
    {14, 15, 16, 17, 18, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53},
    {19, 20, 21, 22, 23, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66},
    {24, 25, 26, 27, 28, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79},
    {29, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};
// How many flags, from the start of a show's row above, make up its complete set.
const s32 QsParameterCompleteCount[QS_QUIZ_SHOW_NUM] = {5, 5, 5, 5, 1};
// The same flags as those complete sets, in show order: five each for shows 0 to 3, then the
// single one of show 4. apg3TroCompChk relies on this layout.
const s32 apg3TrophyFlgTbl[21] = {9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29};

namespace {

constexpr s32 kFlagBingoDouble = 54;
constexpr s32 kFlagBingoTriple = 55;
constexpr s32 kFlagRoulette70000 = 80;
constexpr s32 kFlagRouletteInterview = 81;
constexpr s32 kFlagVoldaneVictory = 82;
constexpr s32 kFlagVoldaneLose = 83;
constexpr s32 kFlagNewVoldaneTicket = 5;
constexpr s32 kFlagVoldaneTicket = 92;  // + quiz show 0..3

bool storyMode() { return gamePrm.xGameMode == 0; }

// The contestant a seat plays; NULL for an unmapped seat or one mapped outside the table.
QsPlayerData* seatData(s32 playerNum) {
  if (playerNum < 0 || playerNum >= 4) return nullptr;
  const s32 e = qsPlayerRunIndex[playerNum];
  return e >= 0 && e < QS_PLAYER_DATA_NUM ? &qsPlayerData[e] : nullptr;
}

s32 seatField(s32 playerNum, s32 QsPlayerData::*field) {
  const QsPlayerData* d = seatData(playerNum);
  return d ? d->*field : 0;
}

const Gs4PlayerInfo* storyProfile(s32 row) {
  return row >= 0 && row < GS4_PLAYER_INFO_NUM ? &gs4PlayerInfoBuf[row] : nullptr;
}

// Story entrant i: the listed rival, or a random one for a free slot.
s32 entrant(s32 i) {
  // The added 1 keeps a random pick off row 0, which storyFill gives to the human.
  const s32 c = pbQuizEntryPlayerGet(i);
  return c < 0 ? 1 + calRandom(30) : c;
}

void storyFill(s32 count) {
  for (s32 i = 0; i < count; ++i) {
    qsPlayerData[i].type = i == 0 ? QS_PLAYER_TYPE_HUMAN : QS_PLAYER_TYPE_COM;
    qsPlayerData[i].index = i == 0 ? 0 : entrant(i);
  }
}

void copyPlans() {
  // Plans are stored by seat but kept by contestant: with seat 2 mapped to entry 5, answer[2] goes
  // to qsPlayerData[5]. Seats must therefore be mapped before the plans are copied.
  for (s32 s = 0; s < 4; ++s) {
    QsPlayerData* d = seatData(s);
    if (!d || !(d->type & QS_PLAYER_TYPE_COM)) continue;
    d->answer = qsComDef.answer[s];
    d->time = qsComDef.time[s];
  }
}

// The current programme's row of the event table and its index there; false when the quiz
// show or the programme number lies outside the table.
bool currentProgramme(s32* q, s32* idx) {
  *q = gamePrm.xQuizNo;
  if (*q < 0 || *q >= QS_QUIZ_SHOW_NUM) return false;
  *idx = gamePrm.xQuizProgNo - QsParameterEventBase[*q];
  return *idx >= 0 && *idx < QS_PROG_NUM;
}

void storySet(s32 flag) {
  if (storyMode()) pbEventFlgSet(flag);
}

}  // namespace

void qsGameInit(s32 gameNum) { qsGameDef.gameNum = gameNum; }

// Bit 0 takes precedence and fills all eight entries; bit 1 fills four, as story entrants in story
// mode or from the versus settings otherwise. The win and loss counts are not reset.
void qsParameterPlayerInit(s32 type) {
  for (QsPlayerData& d : qsPlayerData) {
    d.type = d.index = d.answer = d.time = d.rank = 0;
  }
  qsParameterPlayerClear();
  if (type & 0x1) {
    storyFill(QS_PLAYER_DATA_NUM);
  } else if (type & 0x2) {
    if (storyMode()) {
      storyFill(4);
      return;
    }
    for (s32 i = 0; i < 4; ++i) {
      const bool com = qsParameterHumanCheck(i) != 0;
      qsPlayerData[i].type = com ? QS_PLAYER_TYPE_COM : QS_PLAYER_TYPE_HUMAN;
      if (com) qsPlayerData[i].index = gamePrm.xVsComLevel[i];
    }
  }
}

void qsParameterPlayerClear() {
  for (s32& e : qsPlayerRunIndex) e = -1;
}

// Maps a seat and, for a story computer, also writes the rival's name and genres into that seat's
// player record. An index outside the table is stored too, but the seat then reads as unmapped.
void qsParameterPlayerSet(s32 playerNum, s32 index) {
  if (playerNum < 0 || playerNum >= 4) return;
  qsPlayerRunIndex[playerNum] = index;
  const QsPlayerData* d = seatData(playerNum);
  if (!d || !storyMode() || !(d->type & QS_PLAYER_TYPE_COM)) return;
  const Gs4PlayerInfo* p = storyProfile(d->index);
  if (!p) return;
  // The profile's name field is shorter than a record's: copy it through a cleared record-
  // sized buffer so that nothing behind the field is taken along.
  u8 name[20] = {};
  std::memcpy(name, p->name, sizeof p->name);
  pbNameSet(playerNum, name);
  pbSupportGenreSet(playerNum, 0);
  // Zeros in the profile's list are skipped, so a 0 is never set after a real genre.
  for (u8 g : p->genre) {
    if (g > 0) pbSupportGenreSet(playerNum, g);
  }
}

s32 qsParameterTypeGet(s32 playerNum) { return seatField(playerNum, &QsPlayerData::type); }

s32 qsParameterIndexGet(s32 playerNum) { return seatField(playerNum, &QsPlayerData::index); }

void qsParameterAnswerSet() {
  qsComAnswerCal();
  copyPlans();
}

// Only the given seat's plan is cut, but the plans of all computer seats are copied again.
void qsParameterAnswerCut(s32 playerNum) {
  qsComAnswerCut(playerNum);
  copyPlans();
}

s32 qsParameterAnswerGet(s32 playerNum) { return seatField(playerNum, &QsPlayerData::answer); }

s32 qsParameterTimeGet(s32 playerNum) { return seatField(playerNum, &QsPlayerData::time); }

// Despite the name, a set bit marks a computer. The result is the bit itself, so compare it with 0
// and not with 1: flags 0xC give 4 for seat 2 and 0 for seat 1.
s32 qsParameterHumanCheck(s32 playerNum) {
  if (playerNum < 0 || playerNum >= 4) return 0;
  return static_cast<s32>(gamePrm.xVsModeFlg & (1u << playerNum));
}

s32 qsParameterHumanCntGet() {
  s32 n = 0;
  // Counts the clear bits, so flags 0xC give two humans.
  for (s32 p = 0; p < 4; ++p) n += qsParameterHumanCheck(p) == 0 ? 1 : 0;
  return n;
}

s8* qsParameterNameGet(s32 playerNum) { return reinterpret_cast<s8*>(pbNameGet(playerNum)); }

// Takes a contestant entry, not a seat, so it works before the seats are mapped.
const s8* qsParameterReserveNameGet(s32 index) {
  if (index < 0 || index >= QS_PLAYER_DATA_NUM) return nullptr;
  const Gs4PlayerInfo* p = storyProfile(qsPlayerData[index].index);
  return p ? p->name : nullptr;
}

s32 qsParameterReserveIndexGet(s32 index) {
  return index >= 0 && index < QS_PLAYER_DATA_NUM ? qsPlayerData[index].index : 0;
}

void qsParameterQueCntAdd(s32 genre) { pbQuestionCntCalc(genre, 1); }

void qsParameterCorrectAdd(s32 playerNum) {
  // Only seat 0 counts, and the genre is the one the question context holds at the time of the
  // call.
  if (storyMode() && playerNum == 0) pbCorrectCntCalc(qsContextGenreGet(), 1);
}

s64 qsParameterTotalQuestionGet() { return pbQuestionCntGet(0); }
s64 qsParameterTotalCorrectGet() { return pbCorrectCntGet(0); }

s64 qsParameterTotalRatioGet() {
  const s64 questions = qsParameterTotalQuestionGet();
  // No questions yet gives 0 instead of a division by zero. Otherwise the fraction is dropped: 2
  // right of 3 gives 66.
  if (questions <= 0) return 0;
  // Counts run up to 18 digits: the product by 100 is formed in 128 bits.
  const __int128 ratio = static_cast<__int128>(qsParameterTotalCorrectGet()) * 100 / questions;
  return static_cast<s64>(ratio);
}

void qsParameterEventSet() {
  if (gamePrm.xQuizProgNo <= 0 || !storyMode()) return;
  s32 q = 0, idx = 0;
  if (!currentProgramme(&q, &idx)) return;  // a programme of another show has no entry
  const s32 f = QsParameterEventFlag[q][idx];
  if (f != 0 && q != 0) pbEventFlgSet(f);  // quiz show 0 marks its own programmes
  const s32 prog = gamePrm.xQuizProgNo;
  // Winning either of these uses up all four tickets.
  if (prog == 65 || prog == 66) {
    for (s32 t = 0; t < 4; ++t) pbEventFlgClr(kFlagVoldaneTicket + t);
    pbEventFlgSet(kFlagVoldaneVictory);
    return;
  }
  // The third programme of shows 0 to 3 earns the show's ticket, flag 92 + q, in place of flag q +
  // 1. Whether the ticket is new must be tested before it is set, or flag 5 would never be raised.
  if (prog == 3 || prog == 19 || prog == 35 || prog == 51) {
    pbEventFlgClr(q + 1);
    if (!pbEventFlgCk(kFlagVoldaneTicket + q)) pbEventFlgSet(kFlagNewVoldaneTicket);
    pbEventFlgSet(kFlagVoldaneTicket + q);
    return;
  }
  // Other programmes raise flag q + 1 only while the show's ticket is not held: programme 17
  // raises flag 2 unless flag 93 is set.
  if (!pbEventFlgCk(kFlagVoldaneTicket + q)) pbEventFlgSet(q + 1);
}

void qsParameterEventBingoDoubleSet() { storySet(kFlagBingoDouble); }
void qsParameterEventBingoTripleSet() { storySet(kFlagBingoTriple); }
void qsParameterEventRoulette70000Set() { storySet(kFlagRoulette70000); }
void qsParameterEventRouletteInterviewSet() { storySet(kFlagRouletteInterview); }

void qsParameterEventVoldaneLoseSet() {
  if (!storyMode()) return;
  const s32 r = calRandom(4);
  pbEventFlgSet(kFlagVoldaneLose);
  pbEventFlgClr(kFlagVoldaneTicket + r);
}

// Counts the current programme as already won, so the answer does not depend on its flag having
// been set yet. With flags 19, 20, 22 and 23 set, programme 35 (flag 21) completes show 2.
s32 qsParameterTrophyCompleteCheck() {
  s32 q = 0, idx = 0;
  if (!currentProgramme(&q, &idx)) return 0;
  const s32 n = QsParameterCompleteCount[q];
  const s32 cur = QsParameterEventFlag[q][idx];
  s32 owned = 0;
  for (s32 i = 0; i < n; ++i) {
    const s32 f = QsParameterEventFlag[q][i];
    if (pbEventFlgCk(f) == 1 || f == cur) ++owned;
  }
  return owned == n ? 1 : 0;
}

s32 apg3TrophyCntChk() {
  s32 n = 0;
  for (s32 f : apg3TrophyFlgTbl) n += pbEventFlgCk(f);
  return n;
}

// Unlike qsParameterTrophyCompleteCheck, this counts only flags that are already set. Show 2 reads
// entries 10 to 14, which are flags 19 to 23.
s32 apg3TroCompChk(s32 no) {
  if (no < 0 || no > 3) return 0;  // only quiz shows 0..3 have a set of five
  for (s32 i = 0; i < 5; ++i) {
    if (!pbEventFlgCk(apg3TrophyFlgTbl[5 * no + i])) return 0;
  }
  return 1;
}
