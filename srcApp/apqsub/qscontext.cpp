// Question contexts: genre requests to the question loader, and the steps that take a
// question from the pool, hand its speech blocks to the voice front end and give it back.
#include "srcApp/apqsub/qscontext.h"

#include "srcApp/apgsub/playerbuf.h"
#include "srcApp/apgsub/uvrs.h"
#include "srcApp/apgsub2/quizdvd.h"
#include "srcApp/apqsub/qsdvd.h"
#include "srcApp/apqsub/qsmodel.h"
#include "srcApp/apqsub/qsstream.h"
#include "srcCom/worku0/worku0.h"

QsContextDef qsContextDef;

namespace {

constexpr s32 kGenreNum = 11;
constexpr s32 kFavouriteWeight = 10;

bool voiceMode() { return gamePrm.xQuizMode == 0; }

void next(QsContextFunc f) { qsContextDef.procFunc = f; }

void start(QsContextFunc f) {
  qsContextDef.procFunc = f;
  qsContextDef.procCont = 1;
}

// The loader takes one request per show, and only while no stream and no picture set reads.
bool genreRequestOpen() { return qsContextDef.pulldata != 1 && qsStreamCheck() == 0 && qsDvdDef.procFg == 0; }

void genreRequest(s32 genre) {
  QsContextDef& c = qsContextDef;
  c.good[11] = 0;
  questReadStartNew(genre, c.good);
  c.pulldata = 1;
}

// The speech blocks came from the disc: each must end inside the field it was copied into.
bool speechBlocksFit(const QuestWork& q) {
  return uVrsContextFits(q.ctxBuf, static_cast<s32>(sizeof q.ctxBuf), q.gcdBuf, static_cast<s32>(sizeof q.gcdBuf),
                         q.wrdBuf, static_cast<s32>(sizeof q.wrdBuf));
}

u32* words(u8* p) { return reinterpret_cast<u32*>(p); }

}  // namespace

void qsContextInit() {
  qsContextDef = QsContextDef{};
  qsContextDef.readNum = -1;
}

void qsContextExit() {
  if (voiceMode()) qsContextMicRecordingStop();
}

void qsContextMicRecordingStop() {
  if (!voiceMode()) return;
  uVrsStop();
  uVrsInit2();
}

void qsContextGenreSet(s32 genre) {
  if (!genreRequestOpen()) return;
  QsContextDef& c = qsContextDef;
  for (s32& w : c.good) w = 1;
  for (s32 seat = 0; seat < 4; ++seat) {
    if (gamePrm.xVsModeFlg & (1u << seat)) continue;  // a computer's favourites do not count
    for (s32 k = 0; k < 5; ++k) {
      const s32 g = pbSupportGenreGet(seat, k);
      if (g >= 1 && g <= kGenreNum) c.good[g - 1] += kFavouriteWeight;
    }
  }
  genreRequest(genre);
}

void qsContextGenreLockSet(s32* genre) {
  if (!genre || !genreRequestOpen()) return;
  QsContextDef& c = qsContextDef;
  for (s32 i = 0; i < 12; ++i) c.good[i] = genre[i] != 0 ? kFavouriteWeight : 0;
  genreRequest(0);
}

s32 qsContextGenrePullCheck() { return qsContextDef.pulldata; }

void qsContextDifficultySet(s32 difficulty) {
  // The pool has four levels; another value would read outside it.
  if (difficulty >= 0 && difficulty < QUEST_LEVEL_NUM) qsContextDef.difficulty = difficulty;
}

void qsContextRead() { start(qsContextCtrlReadInit); }
void qsContextFree() { start(qsContextCtrlFreeInit); }

void qsContextReset() {
  if (qsContextDef.readFg == 1 && qsContextDef.context) start(qsContextCtrlReadVoice);
}

void qsContextCtrl() {
  if ((qsContextDef.procCont & 1) && qsContextDef.procFunc) qsContextDef.procFunc();
}

s32 qsContextCheck() { return qsContextDef.procCont; }
QuestWork* qsContextGet() { return qsContextDef.context; }
s32 qsContextGenreGet() { return qsContextDef.genreNum; }
s32 qsContextSetqueGet() { return qsContextDef.settingNum; }
void qsContextSetqueClear() { qsContextDef.settingNum = 0; }

void qsContextCtrlReadInit() {
  qsContextDef.reLoad = 0;
  next(qsContextCtrlRead);
}

void qsContextCtrlRead() {
  QsContextDef& c = qsContextDef;
  const s32 no = questDataGet(c.difficulty);
  if (no == -1) return;
  c.readNum = no;
  c.context = questBufAddr(no);
  c.genreNum = c.context->genre;
  ++c.settingNum;
  c.readFg = 1;
  next(qsContextCtrlReadVoice);
  // In voice mode a question not meant for the microphone, or one whose speech blocks would
  // take the recognizer outside them, goes back and another is read.
  if (voiceMode() && (c.context->param1 == 1 || !speechBlocksFit(*c.context))) {
    --c.settingNum;
    c.reLoad = 1;
    next(qsContextCtrlFreeInit);
  }
}

void qsContextCtrlReadVoice() {
  QuestWork* q = qsContextDef.context;
  if (voiceMode() && q && speechBlocksFit(*q))
    uVrsContextSet(words(q->ctxBuf), sizeof q->ctxBuf, words(q->gcdBuf), sizeof q->gcdBuf, words(q->wrdBuf),
                   sizeof q->wrdBuf, QUEST_SPEECH_GRP, q->ctxItem);
  next(qsContextCtrlReadEnd);
}

void qsContextCtrlReadEnd() { qsContextDef.procCont = 0; }

void qsContextCtrlFreeInit() {
  if (qsStreamCheck() != 0 || quizDvdAccessBusyChk() != 0 || qsModelReadCheck() != 0 || questReadPoolChk() != 1) return;
  if (voiceMode()) {
    uVrsStop();
    uVrsInit2();
  }
  if (qsContextDef.readNum >= 0) {
    questReadFree(qsContextDef.readNum);
    next(qsContextCtrlFreeStart);
  } else {
    next(qsContextCtrlFreeEnd);
  }
}

void qsContextCtrlFreeStart() { next(qsContextCtrlFreeWait); }

void qsContextCtrlFreeWait() {
  if (questReadPoolChk() == 1) next(qsContextCtrlFreeEnd);
}

void qsContextCtrlFreeEnd() {
  QsContextDef& c = qsContextDef;
  c.context = nullptr;
  c.readNum = -1;
  c.readFg = 0;
  if (c.reLoad) {
    next(qsContextCtrlReadInit);
  } else {
    c.procCont = 0;
  }
}
