// Question loader: task 11 draws a genre and an unasked question for every free pool slot,
// reads its text record and its three speech blocks through the quiz read queue, converts
// the texts for the message windows and marks the slot ready.
#include "srcApp/apgsub2/questread.h"

#include <cstring>

#include "common/byteorder.h"
#include "platform/include/os.h"
#include "srcApp/apgsub2/quizdvd.h"
#include "srcSys/syssub/cal.h"
#include "srcSys/syssub/dvdrom.h"
#include "srcSys/syssub/ecd.h"
#include "srcSys/syssub/task.h"

QuestWork msgWorkBuf[QUEST_LEVEL_NUM][QUEST_SLOT_NUM];
QuestBuf questBuf;
s32 questGenre = 0;
s32 questGenreRnd[12];
s32 questNoConst = 0;
u32 questReadMemo00[12][QUEST_LEVEL_NUM][63];
s32 questcount00[12][QUEST_LEVEL_NUM][2];

namespace {

constexpr s32 kTaskNum = 11;
constexpr u16 kTaskPrio = 4;
constexpr s32 kTextGrp = 4;
constexpr s32 kMemoBits = 63 * 32;

// Per genre row: first text item of group 4, first speech item of group 5.
constexpr s32 t_questionData[12][2] = {
    {0, 4},        {577, 1735},   {1589, 4771},  {2829, 8491},  {3855, 11569}, {4626, 13882},
    {5188, 15568}, {5760, 17284}, {6355, 19069}, {6987, 20965}, {7388, 22168}, {8011, 24037},
};

// Per genre and level: the 1-based question numbers {first, last} inside the genre.
constexpr s32 t_questCount[QUEST_GENRE_NUM][QUEST_LEVEL_NUM][2] = {
    {{1, 163}, {164, 358}, {359, 486}, {487, 577}},  {{1, 324}, {325, 522}, {523, 728}, {729, 1012}},
    {{1, 344}, {345, 636}, {637, 939}, {940, 1240}}, {{1, 408}, {409, 635}, {636, 810}, {811, 1026}},
    {{1, 251}, {252, 435}, {436, 599}, {600, 771}},  {{1, 222}, {223, 344}, {345, 457}, {458, 562}},
    {{1, 157}, {158, 342}, {343, 491}, {492, 572}},  {{1, 280}, {281, 416}, {417, 507}, {508, 595}},
    {{1, 192}, {193, 316}, {317, 459}, {460, 632}},  {{1, 78}, {79, 215}, {216, 332}, {333, 401}},
    {{1, 95}, {96, 217}, {218, 447}, {448, 623}},
};

// Question record layout.
constexpr s32 kRecQuestion = 0x01C;
constexpr s32 kRecHint = 0x1AC;
constexpr s32 kRecBingo = 0x274;
constexpr s32 kRecAns01 = 0x2B0;
constexpr s32 kRecAns02 = 0x2EC;
constexpr s32 kRecAns03 = 0x328;
constexpr s32 kRecAns04 = 0x364;

// Set when the question in flight has a record or speech block that does not fit its slot:
// its reads still run to the end and are released, and the slot is then given up.
bool questReject = false;

// A speech block given up because it does not fit its buffer: named once (a question is
// drawn again and again).
void nameUnfit(s32 grp, s32 item, s32 size, s32 room) {
  if (grp < 0 || grp >= ECD_GROUP_NUM || !ecdItemFirstNamed(grp, item)) return;
  OSReport("quest: %s item %d refused: %d bytes, more than its buffer's %d; the question is given up\n",
           ecdDataGroupNameData[grp], item, size, room);
}

void (*const t_QuestReadProcSeq[])() = {QuestReadProcSeq00, QuestReadProcSeq01, QuestReadProcSeq02, QuestReadProcSeq03,
                                        QuestReadProcSeq04, QuestReadProcSeq05, QuestReadProcSeq06};

s32 levelCount(s32 row, s32 level) { return t_questCount[row][level][1] - t_questCount[row][level][0] + 1; }

void memoClear(s32 row, s32 level) { std::memset(questReadMemo00[row][level], 0, sizeof(questReadMemo00[row][level])); }

bool memoBit(s32 row, s32 level, s32 b) { return (questReadMemo00[row][level][b / 32] >> (b % 32)) & 1u; }

s32 drawGenre() {
  s32 total = 0;
  for (s32 k = 0; k < QUEST_GENRE_NUM; ++k) total += questGenreRnd[k] > 0 ? questGenreRnd[k] : 0;
  // Without a positive weight every genre is as likely; a total beyond the 16-bit draw is
  // drawn over its first 32767, so the walk below always ends on a genre.
  if (total <= 0) return calRandom(QUEST_GENRE_NUM) + 1;
  s32 r = calRandom(static_cast<s16>(total < 0x7FFF ? total : 0x7FFF));
  for (s32 k = 1; k <= QUEST_GENRE_NUM; ++k) {
    r -= questGenreRnd[k - 1] > 0 ? questGenreRnd[k - 1] : 0;
    if (r < 0) return k;
  }
  return QUEST_GENRE_NUM;
}

// Draws an unasked question of (row, level) and marks it asked; its 0-based bit.
s32 drawQuestion(s32 row, s32 level) {
  s32* count = questcount00[row][level];
  if (count[1] <= 0) {
    count[1] = levelCount(row, level);
    memoClear(row, level);
  }
  s32 r = calRandom(static_cast<s16>(count[1]));
  s32 b = 0;
  for (; b < kMemoBits; ++b) {
    if (memoBit(row, level, b)) continue;
    if (r-- == 0) break;
  }
  if (b >= kMemoBits) {  // counters and bitmap disagree: start a new cycle
    count[1] = levelCount(row, level);
    memoClear(row, level);
    b = 0;
  }
  questReadMemo00[row][level][b / 32] |= 1u << (b % 32);
  return b;
}

void itemsSet() {
  QuestBuf& q = questBuf;
  q.grpNum = kTextGrp;
  q.datNum = t_questionData[q.reqGenre][0] + q.reqNo;
  const s32 v = t_questionData[q.reqGenre][1] + 3 * q.reqNo;
  q.grpNumCtx = q.grpNumGcd = q.grpNumWrd = QUEST_SPEECH_GRP;
  q.datNumCtx = v;
  q.datNumGcd = v + 1;
  q.datNumWrd = v + 2;
}

// Every item of the question is in its archive (a read of an item that is not would hold
// the disc load queue for good). All four are looked at, so that a damaged archive is named.
bool itemsPresent() {
  const QuestBuf& q = questBuf;
  const s32 present[] = {ecdDataItemChk(q.grpNum, q.datNum), ecdDataItemChk(q.grpNumCtx, q.datNumCtx),
                         ecdDataItemChk(q.grpNumGcd, q.datNumGcd), ecdDataItemChk(q.grpNumWrd, q.datNumWrd)};
  for (const s32 p : present) {
    if (p != 1) return false;
  }
  return true;
}

// The special sequence has met an item that is not on the disc (or is damaged): it loads
// nothing more until the loader is started anew.
bool questSeqEnd = false;

// The four reads of the question in flight, in the order they are queued.
struct QuestRead {
  s32* evno;
  s32 grp, item;
};
void questReads(QuestRead (&reads)[4]) {
  QuestBuf& q = questBuf;
  reads[0] = {&q.evno, q.grpNum, q.datNum};
  reads[1] = {&q.evnoCtx, q.grpNumCtx, q.datNumCtx};
  reads[2] = {&q.evnoGcd, q.grpNumGcd, q.datNumGcd};
  reads[3] = {&q.evnoWrd, q.grpNumWrd, q.datNumWrd};
}

u32& slotFlag() { return questBuf.flag[questBuf.reqProcLevel][questBuf.reqProcNo]; }
QuestWork& slotWork() { return msgWorkBuf[questBuf.reqProcLevel][questBuf.reqProcNo]; }

// One speech block: wait for its read, copy it whole into its field, release the range.
bool blockStep(s32* evno, s32 grp, s32 item, u8* dst, s32 dstSize, s32* length) {
  if (quizDvdAccessEndChk(*evno) != 0) return false;
  const u8* src = ecdDataOfsPointGet(grp, item);
  const s32 size = ecdDataSizeGet(grp, item);
  if (!src || size <= 0 || size > dstSize) {
    if (src && size > dstSize) nameUnfit(grp, item, size, dstSize);
    questReject = true;
    *length = 0;
  } else {
    *length = size;
    if (!questReject) std::memcpy(dst, src, static_cast<size_t>(size));
  }
  quizDvdAccessFreeAddData(grp, item, 0);
  *evno = -1;
  return true;
}

}  // namespace

void QuestReadEntry() { taskcbExec(kTaskNum, taskFuncPtr(QuestReadInit), kTaskPrio); }

void QuestReadExit() {
  if (!taskcbCheck(kTaskNum)) return;
  QuestRead reads[4];
  questReads(reads);
  for (const QuestRead& r : reads) {
    if (*r.evno == -1) continue;
    if (quizDvdAccessEndChk(*r.evno) == 0) {
      quizDvdAccessFreeAddData(r.grp, r.item, 0);
      *r.evno = -1;
    } else {
      quizDvdAccessCancel(*r.evno);
    }
  }
  taskcbKill(kTaskNum);
}

void questReadStartNew(s32 genre, s32* genreRnd) {
  if (questBuf.seq != 6) return;
  // A genre outside the table, or a weighted draw without weights, has no row to read.
  if (genre < 0 || genre > QUEST_GENRE_SPECIAL || (genre == 0 && !genreRnd)) return;
  questGenre = genre;
  if (genre == 0) std::memcpy(questGenreRnd, genreRnd, sizeof(questGenreRnd));
  questNoConst = 0;
  questSeqEnd = false;
  questBuf.seq = 0;
}

void questReadStart() {}

s32 questDataGet(s32 level) {
  for (s32 slot = 0; slot < QUEST_SLOT_NUM; ++slot) {
    u32& f = questBuf.flag[level][slot];
    if (f == (QUEST_FLAG_CLAIMED | QUEST_FLAG_LOADED)) {
      f |= QUEST_FLAG_HANDED;
      return level * QUEST_SLOT_NUM + slot;
    }
  }
  return -1;
}

QuestWork* questBufAddr(s32 no) { return &msgWorkBuf[no / QUEST_SLOT_NUM][no % QUEST_SLOT_NUM]; }

s32 questReadPoolChk() {
  if (questBuf.seq != 0) return 0;
  // An ended special sequence loads nothing more: the pool is as full as it will get, and
  // what waits for it to fill (the question reader, the host's lines) must not wait for good.
  if (questGenre == QUEST_GENRE_SPECIAL && questSeqEnd) return 1;
  const s32 levels = questGenre == QUEST_GENRE_SPECIAL ? 1 : 3;
  for (s32 level = 0; level < levels; ++level) {
    for (s32 slot = 0; slot < QUEST_SLOT_NUM; ++slot) {
      if (questBuf.flag[level][slot] == 0) return 0;
    }
  }
  return 1;
}

s32 questReadDryChk(s32 level) {
  if (questGenre != QUEST_GENRE_SPECIAL || !questSeqEnd || level < 0 || level >= QUEST_LEVEL_NUM) return 0;
  for (const u32 f : questBuf.flag[level]) {
    if (f == QUEST_FLAG_CLAIMED || f == (QUEST_FLAG_CLAIMED | QUEST_FLAG_LOADED)) return 0;
  }
  return 1;
}

void questReadFree(s32 no) { questBuf.flag[no / QUEST_SLOT_NUM][no % QUEST_SLOT_NUM] = 0; }

void QuestReadInit() {
  questBuf = QuestBuf{};
  questBuf.seq = 6;
  questBuf.evno = questBuf.evnoCtx = questBuf.evnoGcd = questBuf.evnoWrd = -1;
  for (s32 row = 0; row < QUEST_GENRE_NUM; ++row) {
    for (s32 level = 0; level < QUEST_LEVEL_NUM; ++level) {
      memoClear(row, level);
      questcount00[row][level][0] = t_questCount[row][level][0] - 1;
      questcount00[row][level][1] = levelCount(row, level);
    }
  }
  questReject = false;
  questSeqEnd = false;
  taskcbFuncSet(taskcbNumGet(), taskFuncPtr(QuestReadCont));
}

void QuestReadCont() {
  if (questBuf.seq >= 0 &&
      questBuf.seq < static_cast<s32>(sizeof(t_QuestReadProcSeq) / sizeof(t_QuestReadProcSeq[0]))) {
    t_QuestReadProcSeq[questBuf.seq]();
  }
}

void QuestReadProcSeq00() {
  QuestBuf& q = questBuf;
  if (questGenre == QUEST_GENRE_SPECIAL) {
    s32 slot = 0;
    while (slot < QUEST_SLOT_NUM && q.flag[0][slot] != 0) ++slot;
    if (slot == QUEST_SLOT_NUM) return;
    q.reqProcNo = slot;
    q.reqProcLevel = 0;
    q.reqGenre = QUEST_GENRE_SPECIAL - 1;
    q.reqNo = questNoConst;
    itemsSet();
    // The sequence ends where the disc's items end: nothing more is loaded.
    if (!itemsPresent()) {
      questSeqEnd = true;
      return;
    }
    q.flag[0][slot] = QUEST_FLAG_CLAIMED;
    ++questNoConst;
  } else {
    s32 level = 0, slot = 0;
    for (; level < QUEST_LEVEL_NUM; ++level) {
      for (slot = 0; slot < QUEST_SLOT_NUM && q.flag[level][slot] != 0; ++slot) {
      }
      if (slot < QUEST_SLOT_NUM) break;
    }
    if (level == QUEST_LEVEL_NUM) return;
    q.reqProcNo = slot;
    q.reqProcLevel = level;
    const s32 genre = questGenre != 0 ? questGenre : drawGenre();
    q.reqGenre = genre - 1;
    const s32 b = drawQuestion(q.reqGenre, level);
    q.No[level][slot] = static_cast<u32>(b);
    q.reqNo = questcount00[q.reqGenre][level][0] + b;
    itemsSet();
    if (!itemsPresent()) {
      // Not on this disc: counted as asked, and the slot is drawn for again.
      --questcount00[q.reqGenre][level][1];
      return;
    }
    q.flag[level][slot] = QUEST_FLAG_CLAIMED;
  }
  questReject = false;
  q.seq = 1;
}

void QuestReadProcSeq01() {
  // In order; a read that finds the queue full is queued again next frame.
  QuestRead reads[4];
  questReads(reads);
  for (const auto& r : reads) {
    if (*r.evno != -1) continue;
    *r.evno = quizDvdAccessSetAddData(r.grp, r.item, r.item, dvdromBufCode(1));
    if (*r.evno == -1) return;
  }
  questBuf.seq = 2;
}

void QuestReadProcSeq02() {
  QuestBuf& q = questBuf;
  if (quizDvdAccessEndChk(q.evno) != 0) return;
  const u8* rec = ecdDataOfsPointGet(q.grpNum, q.datNum);
  if (!rec || ecdDataSizeGet(q.grpNum, q.datNum) < QUEST_RECORD_SIZE) {
    questReject = true;
  } else {
    QuestWork& w = slotWork();
    w.no = q.reqNo;
    w.ctxItem = q.datNumCtx;
    questRecordGet(&w, rec);
  }
  quizDvdAccessFreeAddData(q.grpNum, q.datNum, 0);
  q.evno = -1;
  q.seq = 3;
}

void QuestReadProcSeq03() {
  QuestBuf& q = questBuf;
  QuestWork& w = slotWork();
  if (blockStep(&q.evnoCtx, q.grpNumCtx, q.datNumCtx, w.ctxBuf, sizeof(w.ctxBuf), &q.ctxlength)) q.seq = 4;
}

void QuestReadProcSeq04() {
  QuestBuf& q = questBuf;
  QuestWork& w = slotWork();
  if (blockStep(&q.evnoGcd, q.grpNumGcd, q.datNumGcd, w.gcdBuf, sizeof(w.gcdBuf), &q.gcdlength)) q.seq = 5;
}

void QuestReadProcSeq05() {
  QuestBuf& q = questBuf;
  QuestWork& w = slotWork();
  if (!blockStep(&q.evnoWrd, q.grpNumWrd, q.datNumWrd, w.wrdBuf, sizeof(w.wrdBuf), &q.wrdlength)) return;
  if (questReject) {
    slotFlag() = 0;  // a question that does not fit is given up; another is drawn
  } else {
    slotFlag() |= QUEST_FLAG_LOADED;
  }
  questReject = false;
  --questcount00[q.reqGenre][q.reqProcLevel][1];
  q.reqProcNo = (q.reqProcNo + 1) % QUEST_SLOT_NUM;
  q.seq = 0;
}

void QuestReadProcSeq06() {}

void questRecordGet(QuestWork* w, const u8* rec) {
  w->lev = bes32(rec + 0x00);
  w->genre = bes32(rec + 0x04);
  w->param1 = bes32(rec + 0x08);
  w->param2 = bes32(rec + 0x0C);
  w->bnfbingocount = bes32(rec + 0x10);
  w->bingocount = bes32(rec + 0x14);
  w->addbnfcount = bes32(rec + 0x18);
  charDataGet(w->quizBuf, sizeof(w->quizBuf), rec + kRecQuestion, 0);
  charDataGet(w->hintBuf, sizeof(w->hintBuf), rec + kRecHint, 1);
  charDataGet(w->bingoBuf, sizeof(w->bingoBuf), rec + kRecBingo, 0);
  charDataGet(w->ans01Buf, sizeof(w->ans01Buf), rec + kRecAns01, 0);
  charDataGet(w->ans02Buf, sizeof(w->ans02Buf), rec + kRecAns02, 0);
  charDataGet(w->ans03Buf, sizeof(w->ans03Buf), rec + kRecAns03, 0);
  charDataGet(w->ans04Buf, sizeof(w->ans04Buf), rec + kRecAns04, 0);
}

// Source bytes are read only inside the field, a character cut by its end is not copied,
// and a text without an end code gets one inside the field, so that neither this copy nor
// the message window that shows the text runs past the field.
void charDataGet(u8* data, s32 len, const u8* readp, s32 param) {
  s32 in = 0, out = 0, unitStart = 0;
  bool ended = false;
  while (in < len) {
    const u8 c = readp[in];
    if (c == 0x0D || (c == 0x05 && param != 0)) {
      ++in;
      continue;
    }
    const s32 n = (c >= 0x81 && c <= 0x99) ? 2 : c == 0x0B ? 3 : 1;
    if (in + n > len) break;
    unitStart = out;
    if (c == 0x00) {
      data[out++] = ended ? 0x00 : 0x01;
      ended = true;
    } else {
      std::memcpy(data + out, readp + in, static_cast<size_t>(n));
      out += n;
    }
    in += n;
  }
  if (!ended && len > 0) data[out < len ? out : unitStart] = 0x01;
}
