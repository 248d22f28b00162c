// Player records: the operations on the five records of playerBuf and their save image.
#include "srcApp/apgsub/playerbuf.h"

#include <cstring>
#include <initializer_list>

#include "common/byteorder.h"
#include "srcApp/apgsub/gameprm.h"
#include "srcApp/apgsub/myinfo.h"
#include "srcSys/audsys/audsys.h"
#include "srcSys/main/main.h"
#include "srcSys/syssub/cal.h"

// Keeps each player's name, avatar parts, owned clothes, counters, flags and history, and turns a
// record into bytes and back. Functions taking a player number go through rec, which yields NULL
// outside the array; the rest work on record 0 through rec0. pbInit fills a record from default
// tables and the current game parameters, so gamePrm has to be set up before it. Saving and
// loading share walk, which visits the fields in one fixed order; a load is decoded into a local
// record and has to pass recordValid before it replaces the live one.
const PlayerParts pbDefaultPartsTbl[55] = {
    {0, 1, 1, 1, 1, 0, 0, 0},   {1, 1, 1, 1, 1, 0, 0, 0},   {2, 1, 1, 1, 1, 0, 0, 0},    {3, 1, 1, 1, 1, 0, 0, 0},
    {4, 1, 1, 1, 1, 0, 0, 0},   {5, 1, 1, 1, 1, 0, 0, 0},   {6, 1, 1, 1, 1, 0, 0, 0},    {7, 1, 1, 1, 1, 0, 0, 0},
    {8, 1, 1, 1, 1, 0, 0, 0},   {9, 1, 1, 1, 1, 0, 0, 0},   {10, 1, 1, 1, 1, 0, 1, 0},   {0, 7, 7, 6, 4, 0, 0, 0},
    {1, 1, 7, 12, 4, 0, 0, 0},  {2, 1, 1, 6, 7, 0, 0, 0},   {3, 4, 4, 13, 4, 0, 0, 0},   {4, 1, 3, 7, 7, 0, 0, 0},
    {5, 8, 8, 11, 9, 0, 0, 0},  {6, 7, 12, 9, 5, 2, 0, 0},  {7, 5, 3, 12, 3, 0, 0, 0},   {8, 1, 7, 6, 7, 0, 0, 0},
    {9, 3, 4, 12, 3, 0, 4, 0},  {10, 1, 1, 1, 1, 0, 1, 0},  {0, 8, 15, 13, 12, 0, 0, 0}, {1, 2, 15, 5, 12, 0, 0, 0},
    {2, 9, 1, 3, 4, 0, 0, 0},   {3, 7, 4, 13, 4, 0, 0, 0},  {4, 4, 4, 4, 11, 0, 0, 0},   {5, 8, 8, 11, 8, 0, 0, 0},
    {6, 8, 3, 4, 13, 11, 0, 0}, {7, 7, 3, 12, 3, 0, 0, 0},  {8, 7, 2, 7, 7, 0, 5, 0},    {9, 1, 9, 13, 9, 0, 1, 0},
    {10, 1, 1, 1, 1, 0, 1, 0},  {0, 7, 7, 6, 4, 0, 0, 0},   {1, 1, 7, 12, 4, 0, 0, 0},   {2, 3, 5, 8, 7, 13, 2, 0},
    {3, 1, 3, 1, 7, 4, 1, 0},   {4, 6, 3, 5, 6, 3, 4, 0},   {5, 14, 9, 1, 7, 0, 0, 0},   {6, 5, 14, 11, 11, 15, 2, 0},
    {7, 2, 7, 8, 9, 0, 1, 0},   {8, 6, 10, 6, 3, 4, 0, 0},  {9, 11, 5, 5, 1, 11, 0, 0},  {10, 1, 1, 1, 1, 0, 1, 0},
    {0, 4, 9, 15, 9, 0, 5, 0},  {1, 5, 5, 11, 11, 0, 0, 0}, {2, 4, 2, 6, 10, 1, 0, 0},   {3, 5, 13, 14, 5, 0, 0, 0},
    {4, 9, 1, 2, 6, 10, 2, 0},  {5, 4, 10, 14, 9, 0, 2, 0}, {6, 2, 10, 12, 4, 0, 4, 0},  {7, 6, 5, 14, 10, 5, 0, 0},
    {8, 1, 13, 10, 5, 0, 4, 0}, {9, 7, 4, 12, 3, 0, 3, 0},  {10, 1, 1, 1, 1, 0, 1, 0},
};

namespace {

constexpr s32 kPartsKindMax = 10;
constexpr s32 kPartsNumMax = 15;  // head .. aitm
constexpr s32 kFitmNumMax = 6;

PlayerBuf* rec(s32 no) { return no >= 0 && no < PB_PLAYER_NUM ? &playerBuf[no] : nullptr; }
PlayerBuf& rec0() { return playerBuf[0]; }

bool inRange(s32 i, s32 n) { return i >= 0 && i < n; }

// Owned-clothes word of part type 0..5, NULL for another type.
u16* clothWord(PlayerBuf& r, s32 parts) {
  PlayerCloth& c = r.clothBuf;
  u16* const words[6] = {&c.flgHead, &c.flgBody, &c.flgLegs, &c.flgFoot, &c.flgAitm, &c.flgFitm};
  return inRange(parts, 6) ? words[parts] : nullptr;
}

// Part numbers of 16 or more have no bit in a 16-bit owned-clothes word.
u16 clothBit(s32 n) { return inRange(n, 16) ? static_cast<u16>(1u << n) : u16{0}; }

// 32-bit clamp: a decrease stops at 0, an increase (or its overflow) at the top.
s32 clamp32Add(s32 old, s32 cnt) {
  // Summed in 64 bits so that two large s32 values can't wrap before the limits are tested: 3 and
  // -5 give -2, returned as 0.
  const s64 sum = static_cast<s64>(old) + cnt;
  if (cnt < 0) return sum < 0 ? 0 : static_cast<s32>(sum);
  return sum > PB_VICTORY_MAX || sum < 0 ? PB_VICTORY_MAX : static_cast<s32>(sum);
}

s64 clamp64Add(s64 old, s64 cnt) {
  s64 sum;
  // After an overflow the sum is useless, so the sign of cnt picks the limit. Overflow needs two
  // operands of the same sign, hence a negative cnt can only have run past the bottom.
  const bool over = __builtin_add_overflow(old, cnt, &sum);
  if (cnt < 0) return over || sum < 0 ? 0 : sum;
  return over || sum > PB_COUNT_MAX || sum < 0 ? PB_COUNT_MAX : sum;
}

// Genre 0 or below asks for the total over every slot, slot 0 included, so slot 0 can't be read on
// its own here. A genre past the end gives 0.
s64 countGet(const s64* buf, s32 genre) {
  if (genre > 0) return genre < PB_GENRE_NUM ? buf[genre] : 0;
  s64 total = 0;
  for (s32 g = 0; g < PB_GENRE_NUM; ++g) total = clamp64Add(total, buf[g]);
  return total;
}

// Unlike in countGet, genre 0 addresses slot 0 itself; a genre outside the array changes nothing.
void countCalc(s64* buf, s32 genre, s64 cnt) {
  if (inRange(genre, PB_GENRE_NUM)) buf[genre] = clamp64Add(buf[genre], cnt);
}

// Assigns the words instead of adding to them, so clothes owned before are dropped. With head 7
// and the extra item 2, flgHead becomes 0x0080 | 0x0004 = 0x0084.
void defaultClothSet(PlayerBuf& r) {
  const PlayerParts& p = r.partsBuf;
  PlayerCloth& c = r.clothBuf;
  c.flgHead = clothBit(p.head);
  c.flgBody = clothBit(p.body);
  c.flgLegs = clothBit(p.legs);
  c.flgFoot = clothBit(p.foot);
  // Bit 0 keeps item 0 of this type owned whatever part is worn.
  c.flgAitm = clothBit(p.aitm) | 1;
  c.flgFitm = clothBit(p.fitm) | 1;
  // Item 2 of head, body, legs and foot comes with every record.
  for (s32 parts = 0; parts < 4; ++parts) *clothWord(r, parts) |= clothBit(2);
}

bool nameTerminated(const u8* name) { return std::memchr(name, 0, GP_NAME_SIZE) != nullptr; }

// Save image: one walk over the fields in order serves both directions.
struct Codec {
  u8* out;       // writing when set
  const u8* in;  // reading otherwise
  // Byte offset of the next field. It isn't checked against the buffer's end, so pbDataPut and
  // pbDataGet test the size before walking.
  u32 pos;
};

void field(Codec& c, u32& v) {
  if (c.out)
    putBe32(c.out + c.pos, v);
  else
    v = be32(c.in + c.pos);
  c.pos += 4;
}
// Goes through an unsigned copy and back, so even when writing, v is assigned the value it already
// had. That is why walk needs a mutable record for saving too.
void field(Codec& c, s32& v) {
  u32 u = static_cast<u32>(v);
  field(c, u);
  v = static_cast<s32>(u);
}
// The high word goes first, which makes all eight bytes big-endian: 0x100000002 is stored as the
// words 1 and 2.
void field(Codec& c, s64& v) {
  u32 hi = static_cast<u32>(static_cast<u64>(v) >> 32), lo = static_cast<u32>(v);
  field(c, hi);
  field(c, lo);
  v = static_cast<s64>((static_cast<u64>(hi) << 32) | lo);
}
void field(Codec& c, u16& v) {
  if (c.out)
    putBe16(c.out + c.pos, v);
  else
    v = be16(c.in + c.pos);
  c.pos += 2;
}
void bytes(Codec& c, u8* p, u32 n) {
  if (c.out)
    std::memcpy(c.out + c.pos, p, n);
  else
    std::memcpy(p, c.in + c.pos, n);
  c.pos += n;
}
template <typename T, size_t N>
void field(Codec& c, T (&a)[N]) {
  for (T& v : a) field(c, v);
}

// The order and widths here are the save format. Moving, adding or resizing a field shifts
// everything after it, so existing images would be misread, and PB_DATA_SIZE has to cover the
// whole walk.
void walk(Codec& c, PlayerBuf& r) {
  bytes(c, r.name, sizeof r.name);
  field(c, r.soundType);
  field(c, r.bgmType);
  field(c, r.saveYear);
  field(c, r.saveMonth);
  field(c, r.saveDay);
  field(c, r.saveHour);
  field(c, r.saveMinute);
  field(c, r.saveSecond);
  bytes(c, &r.partsBuf.kind, 8);  // eight u8 fields in order
  field(c, r.clothBuf.flgHead);
  field(c, r.clothBuf.flgBody);
  field(c, r.clothBuf.flgLegs);
  field(c, r.clothBuf.flgFoot);
  field(c, r.clothBuf.flgAitm);
  field(c, r.clothBuf.flgFitm);
  field(c, r.year);
  field(c, r.month);
  for (auto& prog : r.quizProgSave) field(c, prog);
  field(c, r.quizVictoryCnt);
  field(c, r.quizEntryPlayerBuf);
  field(c, r.quizEntryCnt);
  field(c, r.quizQuestionCntBuf);
  field(c, r.quizCorrectCntBuf);
  field(c, r.supportGenre);
  field(c, r.eventFlg);
  field(c, r.eventOldFlg);
  field(c, r.quizMode);
  field(c, r.vibrateMode);
  field(c, r.quizProgBuf);
  for (PlayerHistory& h : r.historyBuf) {
    field(c, h.year);
    field(c, h.month);
    field(c, h.event);
  }
  field(c, r.cfgVsGenreFlg);
  field(c, r.cfgQuestLevel);
  field(c, r.cfgEventFlg);
  bytes(c, &r.cfgVsName[0][0], sizeof r.cfgVsName);
}

// Every value of a loaded record that later code uses as a length, an index, a part number
// or a clamped count.
bool recordValid(const PlayerBuf& r) {
  // Without a zero inside its field, a name would let string functions run on past it.
  if (!nameTerminated(r.name)) return false;
  for (const auto& n : r.cfgVsName)
    if (!nameTerminated(n)) return false;
  const PlayerParts& p = r.partsBuf;
  if (p.kind > kPartsKindMax || p.fitm > kFitmNumMax) return false;
  for (u8 n : {p.head, p.body, p.legs, p.foot, p.aitm})
    if (n > kPartsNumMax) return false;
  for (s32 v : r.quizVictoryCnt)
    if (v < 0 || v > PB_VICTORY_MAX) return false;
  // Negative entries pass, because -1 marks a free slot.
  for (s32 v : r.quizEntryPlayerBuf)
    if (v > PB_RIVAL_MAX) return false;
  for (s32 g = 0; g < PB_GENRE_NUM; ++g) {
    if (r.quizQuestionCntBuf[g] < 0 || r.quizQuestionCntBuf[g] > PB_COUNT_MAX) return false;
    if (r.quizCorrectCntBuf[g] < 0 || r.quizCorrectCntBuf[g] > PB_COUNT_MAX) return false;
  }
  // 0 passes as well: it marks a free slot of the list.
  for (s32 g : r.supportGenre)
    if (!inRange(g, PB_GENRE_NUM)) return false;
  for (const PlayerHistory& h : r.historyBuf)
    if (h.year < 0 || h.year > PB_YEAR_MAX) return false;
  return true;
}

}  // namespace

void pbInit(s32 no) {
  PlayerBuf* r = rec(no);
  if (!r) return;
  // Zero means free for history years and support genres, but taken for the entry players.
  // pbQuizEntryPlayerInit therefore has to run before pbQuizEntryPlayerSet can fill a slot.
  std::memset(r, 0, sizeof *r);
  const s32 stereo = mainSoundModeGet() != 0 ? 1 : 0;
  r->soundType = stereo;
  apAudSteMonoSet(stereo);
  r->bgmType = 1;
  r->saveMonth = 1;
  r->saveDay = 1;
  r->month = 2;
  static constexpr s32 kDefaultRow[4] = {3, 2, 4, 5};
  // One row picks both the parts and the name, so they match: players 0 to 3 get rows 3, 2, 4 and
  // 5, and player 4 gets row 0.
  const s32 row = no < 4 ? kDefaultRow[no] : 0;
  r->partsBuf = pbDefaultPartsTbl[row];
  calSprintf(reinterpret_cast<s8*>(r->name), sizeof r->name, "%s", uDefaultNameAsciiTbl[row]);
  // Derives the clothes from partsBuf, so it has to follow the parts assignment.
  defaultClothSet(*r);
  pbCfgEventFlgCopy(no);
  pbCfgVsNameCopy(no);
  pbCfgVsLevelCopy(no);
  pbCfgVsGenreCopy(no);
}

u8* pbNameGet(s32 no) {
  PlayerBuf* r = rec(no);
  return r ? r->name : nullptr;
}

// Copies the whole field rather than stopping at the terminator, so name must point to at least
// that many readable bytes.
void pbNameSet(s32 no, u8* name) {
  if (PlayerBuf* r = rec(no)) std::memcpy(r->name, name, sizeof r->name);
}

PlayerParts* pbPartsGet(s32 no) {
  PlayerBuf* r = rec(no);
  return r ? &r->partsBuf : nullptr;
}

// The eighth byte of PlayerParts has no source in UMyInfo and keeps its value.
void pbMyInfoPartsSet(s32 no) {
  PlayerBuf* r = rec(no);
  if (!r) return;
  const UMyInfo& m = uMyInfoBuf[no];
  PlayerParts& p = r->partsBuf;
  p.kind = m.kind;
  p.head = m.head;
  p.body = m.body;
  p.legs = m.legs;
  p.foot = m.foot;
  p.aitm = m.aitm;
  p.fitm = m.fitm;
}

// kind is a table row from 0 to 54. The rows form five sets of the eleven character kinds, so row
// 13 is character 2 of the second set. Owned clothes stay as they were; pbDefaultClothSet, called
// afterwards, rebuilds them from the new parts.
void pbDefaultPartsSet(s32 no, s32 kind) {
  PlayerBuf* r = rec(no);
  if (r && inRange(kind, 55)) r->partsBuf = pbDefaultPartsTbl[kind];
}

void pbDefaultClothSet(s32 no) {
  if (PlayerBuf* r = rec(no)) defaultClothSet(*r);
}

s32 pbSupportGenreGet(s32 no, s32 index) {
  PlayerBuf* r = rec(no);
  return r && inRange(index, 5) ? r->supportGenre[index] : 0;
}

// Genre 0 empties the list. Another genre takes the first free slot; a duplicate, or one that
// finds no free slot, is ignored.
void pbSupportGenreSet(s32 no, s32 genre) {
  PlayerBuf* r = rec(no);
  if (!r) return;
  if (genre == 0) {
    for (s32& g : r->supportGenre) g = 0;
    return;
  }
  if (!inRange(genre, PB_GENRE_NUM)) return;  // not a genre: later code indexes by it
  for (s32 g : r->supportGenre)
    if (g == genre) return;
  for (s32& g : r->supportGenre) {
    if (g == 0) {
      g = genre;
      return;
    }
  }
}

void pbCfgEventFlgCopy(s32 no) {
  if (PlayerBuf* r = rec(no)) std::memcpy(r->cfgEventFlg, gamePrm.xEventFlg, sizeof r->cfgEventFlg);
}

void pbCfgVsNameCopy(s32 no) {
  if (PlayerBuf* r = rec(no)) std::memcpy(r->cfgVsName, gamePrm.xVsName, sizeof r->cfgVsName);
}

void pbCfgVsLevelCopy(s32 no) {
  if (PlayerBuf* r = rec(no)) r->cfgQuestLevel = gamePrm.xQuestLevel;
}

void pbCfgVsGenreCopy(s32 no) {
  if (PlayerBuf* r = rec(no)) r->cfgVsGenreFlg = gamePrm.xVsGenreFlg;
}

// Returns the bit itself, not 1: item 7 gives 0x0080. Item numbers outside 0 to 15 give 0.
u16 pbClothCk(s32 parts, s32 cnt) {
  const u16* w = clothWord(rec0(), parts);
  return w ? static_cast<u16>(*w & clothBit(cnt)) : 0;
}

void pbClothSet(s32 parts, s32 cnt) {
  if (u16* w = clothWord(rec0(), parts)) *w |= clothBit(cnt);
}

s64 pbQuizProgSaveGet(s32 quiz, s32 ind) {
  return inRange(quiz, PB_PROG_SAVE_NUM) && inRange(ind, 6) ? rec0().quizProgSave[quiz][ind] : 0;
}

void pbQuizProgSaveSet(s32 quiz, s32 ind, s64 cnt) {
  if (inRange(quiz, PB_PROG_SAVE_NUM) && inRange(ind, 6)) rec0().quizProgSave[quiz][ind] = cnt;
}

s32 pbQuizVictoryCntGet(s32 quiz) {
  const s32* v = rec0().quizVictoryCnt;
  if (quiz < 0) {
    u32 sum = 0;  // the plain sum, no clamp
    for (s32 q = 0; q < 5; ++q) sum += static_cast<u32>(v[q]);
    return static_cast<s32>(sum);
  }
  return quiz < 5 ? v[quiz] : 0;
}

void pbQuizVictoryCntCalc(s32 quiz, s32 cnt) {
  if (inRange(quiz, 5)) rec0().quizVictoryCnt[quiz] = clamp32Add(rec0().quizVictoryCnt[quiz], cnt);
}

s32 pbQuizEntryPlayerGet(s32 index) { return inRange(index, 8) ? rec0().quizEntryPlayerBuf[index] : -1; }

// Takes the first negative slot, and drops the player when there is none. Duplicates aren't
// filtered, so a player entered twice uses two slots.
void pbQuizEntryPlayerSet(s32 player) {
  for (s32& e : rec0().quizEntryPlayerBuf) {
    if (e < 0) {
      e = player;
      return;
    }
  }
}

void pbQuizEntryPlayerInit() {
  for (s32& e : rec0().quizEntryPlayerBuf) e = -1;
}

// All six pointers are written without a NULL check, so callers must pass real variables even for
// values they don't need.
void pbSaveTimeGet(s32* year, s32* month, s32* day, s32* hour, s32* minute, s32* second) {
  const PlayerBuf& r = rec0();
  *year = r.saveYear;
  *month = r.saveMonth;
  *day = r.saveDay;
  *hour = r.saveHour;
  *minute = r.saveMinute;
  *second = r.saveSecond;
}

void pbSaveTimeSet(s32 year, s32 month, s32 day, s32 hour, s32 minute, s32 second) {
  PlayerBuf& r = rec0();
  r.saveYear = year;
  r.saveMonth = month;
  r.saveDay = day;
  r.saveHour = hour;
  r.saveMinute = minute;
  r.saveSecond = second;
}

s32 pbYearGet() { return rec0().year; }
void pbYearSet(s32 cnt) { rec0().year = cnt; }
s32 pbMonthGet() { return rec0().month; }
void pbMonthSet(s32 cnt) { rec0().month = cnt; }

s64 pbQuestionCntGet(s32 genre) { return countGet(rec0().quizQuestionCntBuf, genre); }
void pbQuestionCntCalc(s32 genre, s64 cnt) { countCalc(rec0().quizQuestionCntBuf, genre, cnt); }
s64 pbCorrectCntGet(s32 genre) { return countGet(rec0().quizCorrectCntBuf, genre); }
void pbCorrectCntCalc(s32 genre, s64 cnt) { countCalc(rec0().quizCorrectCntBuf, genre, cnt); }

// Marks the flag in the record, in the record's copy of the configuration flags and through
// gpCfgEventFlgSet. pbEventFlgClr undoes only the first of these.
void pbEventFlgSet(s32 cnt) {
  gpEventFlgBitSet(rec0().eventFlg, cnt);
  pbCfgEventFlgSet(cnt);
  gpCfgEventFlgSet(cnt);
}

void pbEventFlgClr(s32 cnt) { gpEventFlgBitClr(rec0().eventFlg, cnt); }
s32 pbEventFlgCk(s32 cnt) { return gpEventFlgBitCk(rec0().eventFlg, cnt); }
void pbEventOldFlgSet(s32 cnt) { gpEventFlgBitSet(rec0().eventOldFlg, cnt); }

// Takes a snapshot: a flag newly set by pbEventFlgSet shows in pbEventFlgCk at once, but in
// pbEventOldFlgCk only after the next update.
void pbEventOldFlgUpdate() { std::memcpy(rec0().eventOldFlg, rec0().eventFlg, sizeof rec0().eventOldFlg); }

s32 pbEventOldFlgCk(s32 cnt) { return gpEventFlgBitCk(rec0().eventOldFlg, cnt); }
void pbCfgEventFlgSet(s32 cnt) { gpEventFlgBitSet(rec0().cfgEventFlg, cnt); }

s32 pbQuizProgGet(s32 cnt) { return inRange(cnt, 5) ? rec0().quizProgBuf[cnt] : 0; }

void pbQuizProgSet(s32 cnt, s32 no) {
  if (inRange(cnt, 5)) rec0().quizProgBuf[cnt] = no;
}

void pbSoundTypeSet(s32 prm) {
  // The raw value is kept, while the sound system gets 0 or 1: prm 2 is stored as 2 but sets mode
  // 1.
  rec0().soundType = prm;
  const s32 stereo = prm != 0 ? 1 : 0;
  mainSoundModeSet(static_cast<u32>(stereo));
  apAudSteMonoSet(stereo);
}

s32 pbQuizModeGet() { return rec0().quizMode; }
void pbQuizModeSet(s32 mode) { rec0().quizMode = mode; }
s32 pbVibrateModeGet() { return rec0().vibrateMode; }
void pbVibrateModeSet(s32 mode) { rec0().vibrateMode = mode; }

s32 pbHistoryYearGet(s32 ind) { return inRange(ind, PB_HISTORY_NUM) ? rec0().historyBuf[ind].year : 0; }
s32 pbHistoryMonthGet(s32 ind) { return inRange(ind, PB_HISTORY_NUM) ? rec0().historyBuf[ind].month : 0; }
s32 pbHistoryEventGet(s32 ind) { return inRange(ind, PB_HISTORY_NUM) ? rec0().historyBuf[ind].event : 0; }

// Fills the first entry whose year is 0; once none is left, further events are dropped.
void pbHistorySet(s32 year, s32 month, s32 event) {
  for (PlayerHistory& h : rec0().historyBuf) {
    if (h.year == 0) {
      // Years out of range, negative ones included, become PB_YEAR_MAX, which recordValid still
      // accepts. Year 0 is stored unchanged, so its entry still counts as free and the next call
      // overwrites it.
      h.year = year < 0 || year > PB_YEAR_MAX ? PB_YEAR_MAX : year;
      h.month = month;
      h.event = event;
      return;
    }
  }
}

// Adds up the check results of flags 92 to 95, so the count relies on pbEventFlgCk giving 1 for a
// set flag.
s32 pbVoldaneTicketGet() {
  s32 n = 0;
  for (s32 f = 92; f <= 95; ++f) n += pbEventFlgCk(f);
  return n;
}

u32 pbDataPut(s32 no, u8* buf, u32 size) {
  PlayerBuf* r = rec(no);
  if (!r || !buf || size < PB_DATA_SIZE) return 0;
  // walk takes a mutable record, so it runs on a copy and leaves the live one untouched.
  PlayerBuf copy = *r;
  Codec c{buf, nullptr, 0};
  walk(c, copy);
  return c.pos;
}

s32 pbDataGet(s32 no, const u8* buf, u32 size) {
  PlayerBuf* r = rec(no);
  if (!r || !buf || size < PB_DATA_SIZE) return -1;
  PlayerBuf loaded{};
  Codec c{nullptr, buf, 0};
  walk(c, loaded);
  if (!recordValid(loaded)) return -1;
  *r = loaded;
  return 0;
}
