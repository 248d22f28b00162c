// Quiz messages: question, answer choices and right-answer display on the question window.
#include "srcApp/apqsub/qsmsg.h"

#include <cstring>

#include "srcApp/apgsub2/msgctrl.h"
#include "srcApp/apgsub2/questread.h"
#include "srcApp/apgsub4/gs4sub.h"
#include "srcApp/apgsub4/pause.h"
#include "srcApp/apqsub/qsparam.h"
#include "srcApp/apqsub/qsvoice.h"
#include "srcApp/apqsub/qswin.h"
#include "srcCom/worku0/worku0.h"
#include "srcSys/syssub/cal.h"
#include "srcSys/works0/works0.h"

// Builds the text blocks of one question and keeps them in place on the moving question window.
// qsMsgQuizSet creates the question, in pad mode four shuffled choices, and the right-answer line,
// the last two fully transparent. qsMsgAnswerRun then shows the choices, and qsMsgCorrectSet
// removes the question and starts a countdown. qsMsgCtrl, called once per frame, reveals the right
// answer, flashes the matching choice, frees the blocks when the time is up and moves what remains
// with the window. The pause code is handed the question and choice pointers too, and is given
// null when they are freed.
QsMsgDef qsMsgDef;

namespace {

constexpr s32 kTypeNum = 4;
constexpr s32 kCorrectTime = 160;

constexpr s32 QsMsgQuizX[kTypeNum][2] = {{40, 40}, {40, 40}, {30, 30}, {140, 140}};
// Indexed by game type, line count less one, and mode. Longer questions start higher: type 0 in
// mode 0 uses 335, 308 and 285 for one, two and three lines.
constexpr s32 QsMsgQuizY[kTypeNum][3][2] = {
    {{335, 281}, {308, 259}, {285, 238}},
    {{226, 182}, {200, 160}, {175, 139}},
    {{350, 280}, {321, 260}, {298, 240}},
    {{62, 62}, {45, 45}, {27, 27}},
};
constexpr s32 QsMsgQuizSize[kTypeNum][2] = {{32, 32}, {32, 32}, {32, 32}, {24, 24}};
constexpr s32 QsMsgQuizIntX[kTypeNum] = {-4, -4, -3, -2};
constexpr s32 QsMsgQuizIntY[kTypeNum][2] = {{4, -2}, {4, -3}, {4, -3}, {0, 0}};
constexpr s32 QsMsgQuizSpeed[kTypeNum] = {3, 3, 3, 3};
constexpr s32 QsMsgQuizGrp[kTypeNum] = {2, 2, 70, 70};
constexpr s32 QsMsgQuizScr[kTypeNum] = {32, 32, 4, 4};
constexpr s32 QsMsgQuizPrio[kTypeNum] = {60, 60, 60, 60};
constexpr u8 QsMsgQuizColor[kTypeNum] = {255, 255, 255, 255};
constexpr u8 QsMsgQuizAlpha[kTypeNum] = {255, 255, 255, 255};
constexpr s32 QsMsgQuizRubyY[kTypeNum] = {0, 0, 0, 0};
// Ruby offsets and sizes are stored relative to 10, which setWindow adds: 3 here means a size of
// 13.
constexpr s32 QsMsgQuizRubySize[kTypeNum] = {3, 3, 3, 0};
// Choices 0 and 2 share the left column, 1 and 3 the right one.
constexpr s32 QsMsgAnswerX[kTypeNum][4] = {{74, 354, 74, 354}, {66, 361, 66, 361}, {74, 368, 74, 368}, {0, 0, 0, 0}};
constexpr s32 QsMsgAnswerY[kTypeNum][4] = {
    {372, 372, 412, 412}, {274, 274, 311, 311}, {370, 370, 410, 410}, {0, 0, 0, 0}};
constexpr s32 QsMsgAnswerSize[kTypeNum] = {28, 28, 28, 24};
constexpr s32 QsMsgAnswerIntX[kTypeNum] = {-3, -3, -3, -2};
constexpr u8 QsMsgAnswerColor[kTypeNum] = {255, 255, 255, 0};
constexpr u8 QsMsgAnswerAlpha[kTypeNum] = {255, 255, 255, 255};
constexpr s32 QsMsgAnswerGrp[kTypeNum] = {2, 2, 70, 70};
constexpr s32 QsMsgAnswerScr[kTypeNum] = {32, 32, 4, 4};
constexpr s32 QsMsgAnswerPrio[kTypeNum] = {60, 60, 60, 60};
// "正解" and the end code.
u8 QsMsgCorrectHeader[] = {0x90, 0xB3, 0x89, 0xF0, 0x01};
constexpr u8 QsMsgCorrectColor[4][3] = {{255, 255, 255}, {0, 255, 255}, {255, 0, 255}, {255, 255, 0}};

// Game type and answer mode as table indices.
s32 type() { return qsGameDef.gameNum >= 0 && qsGameDef.gameNum < kTypeNum ? qsGameDef.gameNum : 0; }
// Any nonzero mode counts as 1, which keeps it a valid index into the tables.
s32 mode() { return gamePrm.xQuizMode != 0 ? 1 : 0; }
bool padMode() { return mode() != 0; }

struct Window {
  s32 size, advance, pitch, speed, grp, scr;
  u8 color, alpha;
  s32 rubyY, rubySize;
  f32 curX, curY;
};

// Applies a full set of window settings to a fresh block; a start that gave no block
// gives NULL.
MsgCb* setWindow(MsgCb* m, const Window& w) {
  if (!msgCtrlIsBlock(m)) return nullptr;
  msgCtrlSetSize(w.size, w.size, m);
  msgCtrlSetSize1(w.advance, w.pitch, m);
  msgCtrlSetSpeed(w.speed, m);
  msgCtrlSetDispGroup(w.grp, m);
  msgCtrlSetDispScr(w.scr, m);
  msgCtrlSetColor(w.color, w.color, w.color, m);
  msgCtrlSetAlpha(w.alpha, m);
  // The 10 goes back on here, so callers that already hold absolute ruby values must subtract it
  // first, as qsMsgNumSet does.
  msgCtrlSetRubyOffset(w.rubyY + 10, m);
  msgCtrlSetRubySize(w.rubySize + 10, w.rubySize + 10, m);
  msgCtrlSetKeyCharBase(w.curX, w.curY, 0.0f, m);
  return m;
}

// A question text of known size: nothing past its buffer is read.
template <size_t N>
MsgCb* startText(u8 (&buf)[N], f32 x, f32 y, s32 z) {
  return msgCtrlSetDataPtrSize(buf, static_cast<s32>(N), x, y, static_cast<f32>(z));
}

// Blocks that could not be started are null and are passed over.
void alpha(MsgCb* m, u8 a) {
  if (m != nullptr) msgCtrlSetAlpha(a, m);
}

void clear(MsgCb** m) {
  if (*m != nullptr) msgCtrlSetClearForce(*m);
  *m = nullptr;
}

void answersFree() {
  for (MsgCb*& a : qsMsgDef.answer) clear(&a);
  // All four pointers are null by now, so the pause code drops its references to the freed blocks.
  uPauseMsgAnswerSet(qsMsgDef.answer[0], qsMsgDef.answer[1], qsMsgDef.answer[2], qsMsgDef.answer[3]);
}

f32 quizX() { return qsWinQuizDef.nowX + static_cast<f32>(QsMsgQuizX[type()][mode()]); }
f32 quizY(s32 row) { return qsWinQuizDef.nowY + static_cast<f32>(QsMsgQuizY[type()][row][mode()]); }
f32 answerX(s32 i) { return qsWinQuizDef.nowX + static_cast<f32>(QsMsgAnswerX[type()][i]); }
f32 answerY(s32 i) { return qsWinQuizDef.nowY + static_cast<f32>(QsMsgAnswerY[type()][i]); }
// Three character widths per part: at size 32 the answer starts 96 to the right of the heading,
// whose two characters take 64, leaving a gap of one character.
f32 correctX(s32 k) { return quizX() + static_cast<f32>(3 * k * QsMsgQuizSize[type()][mode()]); }

// Lines of a question, 1 to 3; a buffer without a terminator counts as one line.
s32 quizRow(u8* buf, size_t size) {
  // The line counter gets no size, so it is called only when a terminator lies inside the buffer.
  if (std::memchr(buf, 0, size) == nullptr) return 0;
  const s32 row = msgCtrlLineCountGet(buf) - 1;
  // Clamped to the three rows of the position table: five lines give row 2, no lines give row 0.
  return row < 0 ? 0 : row > 2 ? 2 : row;
}

}  // namespace

void qsMsgInit() {
  // answerRun is the one field that survives the reset. The block pointers are dropped without
  // being freed, so clear them first.
  const s32 run = qsMsgDef.answerRun;
  qsMsgDef = QsMsgDef{};
  qsMsgDef.answerRun = run;
}

void qsMsgExit() {
  qsMsgQuizClear();
  qsMsgAnswerClear();
  qsMsgCorrectClear();
}

// Overwrites the stored block pointers, so the blocks of the previous question must have been
// cleared before.
void qsMsgQuizSet(QuestWork* context) {
  QsMsgDef& d = qsMsgDef;
  const s32 t = type(), md = mode();
  qsVicAnsDef = QsVicAnsDef{};
  // Needed before the text starts, because its height on the window depends on the row; qsMsgCtrl
  // uses the stored row again each frame.
  d.quizRow = quizRow(context->quizBuf, sizeof(context->quizBuf));

  const s32 s = QsMsgQuizSize[t][md];
  // For type 0 the size is 32 and the advance 28; the line pitch is 32 + 4 + 16 = 52 in mode 0 and
  // 32 - 2 + 16 = 46 in mode 1.
  const Window quiz{s,
                    s + QsMsgQuizIntX[t],
                    s + QsMsgQuizIntY[t][md] + s / 2,
                    QsMsgQuizSpeed[t],
                    QsMsgQuizGrp[t],
                    QsMsgQuizScr[t],
                    QsMsgQuizColor[t],
                    QsMsgQuizAlpha[t],
                    QsMsgQuizRubyY[t],
                    QsMsgQuizRubySize[t],
                    0.0f,
                    0.0f};
  d.quiz = setWindow(startText(context->quizBuf, quizX(), quizY(d.quizRow), QsMsgQuizPrio[t]), quiz);

  if (padMode()) {
    // order[i] is the text shown at position i, and text 0 is the right answer. With random picks
    // 2, 1, 1, 3 the order goes from 0123 to 2103, stays, becomes 2013 and stays, so correctNum
    // ends as 1. The first pass moves or confirms text 0, which starts at position 0, so
    // correctNum gets a value for every question.
    s32 order[4] = {0, 1, 2, 3};
    for (s32 i = 0; i < 4; ++i) {
      const s32 r = calRandom(4);
      const s32 v = order[i];
      order[i] = order[r];
      order[r] = v;
      // Only a swap that moves the right answer moves its position.
      if (order[i] == 0) d.correctNum = i;
      if (order[r] == 0) d.correctNum = r;
    }
    // Types 0 to 2 give size 30, advance 27 and pitch 45.
    const s32 a = QsMsgAnswerSize[t] + 2;
    const Window ans{a,
                     a + QsMsgAnswerIntX[t],
                     a + a / 2,
                     0,
                     QsMsgAnswerGrp[t],
                     QsMsgAnswerScr[t],
                     QsMsgAnswerColor[t],
                     QsMsgAnswerAlpha[t],
                     0,
                     0,
                     0.0f,
                     0.0f};
    for (s32 i = 0; i < 4; ++i) {
      d.defAns[i] = order[i];
      const f32 x = answerX(i), y = answerY(i);
      const s32 z = QsMsgAnswerPrio[t];
      MsgCb* m = nullptr;
      switch (order[i]) {
        case 0: m = startText(context->bingoBuf, x, y, z); break;
        case 1: m = startText(context->ans01Buf, x, y, z); break;
        case 2: m = startText(context->ans02Buf, x, y, z); break;
        default: m = startText(context->ans03Buf, x, y, z); break;
      }
      d.answer[i] = setWindow(m, ans);
      if (d.answer[i] != nullptr) msgCtrlSetRubyDispOff(d.answer[i]);
    }
    // The choices exist from here on but stay transparent until qsMsgAnswerRun; a call of
    // qsMsgAnswerDisp(0) before that keeps them hidden.
    d.answerRun = 0;
    qsMsgAnswerDisp(1);
  }

  const Window crct{s,
                    s,
                    s + s / 2,
                    0,
                    QsMsgQuizGrp[t],
                    QsMsgQuizScr[t],
                    QsMsgQuizColor[t],
                    QsMsgQuizAlpha[t],
                    QsMsgQuizRubyY[t],
                    QsMsgQuizRubySize[t],
                    0.0f,
                    0.0f};
  // The heading and the answer are separate blocks on the first question row, where the question
  // itself may still stand, so both are made transparent just below.
  d.correct[0] = setWindow(startText(QsMsgCorrectHeader, correctX(0), quizY(0), QsMsgQuizPrio[t]), crct);
  d.correct[1] = setWindow(startText(context->bingoBuf, correctX(1), quizY(0), QsMsgQuizPrio[t]), crct);
  qsMsgCorrectDisp(1);

  uPauseMsgQuestSet(d.quiz);
  uPauseMsgAnswerSet(d.answer[0], d.answer[1], d.answer[2], d.answer[3]);
}

void qsMsgQuizClear() {
  if (qsMsgDef.quiz == nullptr) return;
  clear(&qsMsgDef.quiz);
  uPauseMsgQuestSet(nullptr);
}

s32 qsMsgQuizCheck() { return msgCtrlCheck(qsMsgDef.quiz); }

void qsMsgQuizPause(s32 mode) {
  if (qsMsgDef.quiz == nullptr) return;
  if (mode != 0) {
    msgCtrlPauseSet(qsMsgDef.quiz);
  } else {
    msgCtrlPauseReset(qsMsgDef.quiz);
  }
}

// Nonzero hides, 0 shows; the same holds for the other two display calls.
void qsMsgQuizDisp(s32 mode) { alpha(qsMsgDef.quiz, mode != 0 ? 0 : QsMsgQuizAlpha[type()]); }

void qsMsgAnswerClear() {
  // Depends on the current mode, so the mode must not change between setting a question and
  // clearing it, or the choices are left standing.
  if (!padMode()) return;
  answersFree();
  qsMsgDef.procCrct = 0;
}

void qsMsgAnswerDisp(s32 mode) {
  if (!padMode()) return;
  const u8 a = mode == 0 && (qsMsgDef.answerRun & 1) ? QsMsgAnswerAlpha[type()] : 0;
  for (MsgCb* m : qsMsgDef.answer) alpha(m, a);
}

void qsMsgAnswerRun() {
  // Recorded in either mode, though only pad mode has choices to show.
  qsMsgDef.answerRun = 1;
  if (!padMode()) return;
  for (MsgCb* m : qsMsgDef.answer) alpha(m, QsMsgAnswerAlpha[type()]);
}

void qsMsgCorrectSet() {
  // The question goes first because the right-answer line takes its place on the window.
  qsMsgQuizClear();
  qsMsgDef.procCrct = 1;
  // Only the pause code lets go of the choices here; they stay on screen until the countdown in
  // qsMsgCtrl frees them.
  uPauseMsgAnswerSet(nullptr, nullptr, nullptr, nullptr);
  qsMsgDef.timeCrct = kCorrectTime;
}

void qsMsgCorrectClear() {
  for (MsgCb*& c : qsMsgDef.correct) clear(&c);
  qsMsgDef.procCrct = 0;
}

void qsMsgCorrectDisp(s32 mode) {
  for (MsgCb* m : qsMsgDef.correct) alpha(m, mode != 0 ? 0 : QsMsgQuizAlpha[type()]);
}

s32 qsMsgCorrectCheck() { return qsMsgDef.procCrct; }
s32 qsMsgCorrectNumGet() { return qsMsgDef.correctNum; }

void qsMsgCtrl() {
  QsMsgDef& d = qsMsgDef;
  if ((d.procCrct & 1) && d.timeCrct > 0) {
    MsgCb* right = d.correctNum >= 0 && d.correctNum < 4 ? d.answer[d.correctNum] : nullptr;
    if (padMode() && right != nullptr) {
      // The low two bits of the time choose the colour: at a step of 1.0, times 160, 159, 158 and
      // 157 give entries 0, 3, 2 and 1.
      const u8* c = QsMsgCorrectColor[d.timeCrct & 3];
      msgCtrlSetColor(c[0], c[1], c[2], right);
    }
    // True only on the first step, while the time is still at its start value, so this has to come
    // before the subtraction.
    if (d.timeCrct >= kCorrectTime) qsMsgCorrectDisp(0);
    d.timeCrct = static_cast<s32>(static_cast<f32>(d.timeCrct) - mainCpuFrameRate);
    if (d.timeCrct <= 0) {
      for (MsgCb*& c : d.correct) clear(&c);
      if (padMode()) answersFree();
      // Marks the end of the display for callers that poll qsMsgCorrectCheck.
      d.procCrct = 0;
    }
  }
  // Positions are worked out afresh from the window each frame, so the texts follow it while it
  // slides.
  if (d.quiz != nullptr) gs4CtrlBasePos(quizX(), quizY(d.quizRow), d.quiz);
  if (padMode()) {
    for (s32 i = 0; i < 4; ++i) {
      if (d.answer[i] != nullptr) gs4CtrlBasePos(answerX(i), answerY(i), d.answer[i]);
    }
  }
  for (s32 k = 0; k < 2; ++k) {
    if (d.correct[k] != nullptr) gs4CtrlBasePos(correctX(k), quizY(0), d.correct[k]);
  }
}

MsgCb* qsMsgPtrSet(u8* msg, s32 grpNum, s32 scrNum, s32 prioNum, s32 time, s32 size, u8 color, u8 alpha, s32 key,
                   s32 intX, s32 intY, s32 rubyY, s32 rubySize, f32 posX, f32 posY, f32 curX, f32 curY) {
  // The line pitch includes half the size: size 24 with no extra spacing gives 36. No buffer
  // length is passed on, so msg must contain its own end.
  const Window w{size, size + intX, size + intY + size / 2, time, grpNum, scrNum, color, alpha, rubyY, rubySize,
                 curX, curY};
  MsgCb* m = setWindow(msgCtrlSetDataPtr(msg, posX, posY, static_cast<f32>(prioNum)), w);
  if (m != nullptr && key != 0) msgCtrlSetSystemSelect(1, m);
  return m;
}

MsgCb* qsMsgNumSet(s32 msgNum, s32 grpNum, s32 scrNum, s32 prioNum, s32 time, s32 size, u8 color, u8 alpha, s32 key,
                   f32 posX, f32 posY, f32 curX, f32 curY) {
  MsgCb* m = msgCtrlSetDataNum(msgNum, posX, posY, static_cast<f32>(prioNum));
  // Checked before the next lines read ruby values out of the block.
  if (!msgCtrlIsBlock(m)) return nullptr;
  // Keeps the ruby settings the block started with: 10 is taken off here because setWindow adds it
  // again. Unlike qsMsgPtrSet, the pitch is just the size.
  const Window w{size, size, size, time, grpNum, scrNum, color, alpha, m->rubyOffsetY - 10, m->rubySizeX - 10,
                 curX, curY};
  setWindow(m, w);
  if (key != 0) msgCtrlSetSystemSelect(1, m);
  return m;
}
