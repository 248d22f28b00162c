// Speech balloons: pop in, show the text for a while, pop out.
#include "srcApp/apqsub/qsshout.h"

#include "srcApp/apgsub2/msgctrl.h"
#include "srcApp/apqsub/qsanime.h"
#include "srcSys/syssub/dtscg.h"
#include "srcSys/syssub/objcb.h"
#include "srcSys/works0/works0.h"

// Runs each balloon as a chain of steps: qsShoutSet stores the first one, qsShoutCtrl calls the
// stored step on each pass, and a step that is finished stores its successor. The text is a
// separate message block, made visible after the pop in and transparent again when the pop out
// starts. Set position and screen before qsShoutMsg, which copies them into the block, and set the
// text before the first step runs, because its length picks the rows.
QsShoutDef qsShoutDef;

namespace {

// Rows of qsAnimeBase2dDat.
constexpr s32 kRowMade = 6;
constexpr s32 kRowShownLong = 6, kRowShownShort = 7;
constexpr s32 kRowInLong = 8, kRowInShort = 9;
constexpr s32 kRowOutLong = 10, kRowOutShort = 11;
constexpr s32 kShortText = 4;  // characters a short balloon holds
constexpr s32 kGlyph = 36;

// The record of a balloon that exists, or NULL.
QsShoutRec* rec(s32 index) {
  if (index < 0 || index >= qsShoutDef.count || index >= QS_SHOUT_MAX) return nullptr;
  QsShoutRec* r = &qsShoutDef.tbl[index];
  return r->cbShout ? r : nullptr;
}

// Four characters still take the short row, five take the long one.
s32 row(const QsShoutRec* r, s32 longRow, s32 shortRow) { return r->length > kShortText ? longRow : shortRow; }

void textAlpha(QsShoutRec* r, u8 a) {
  if (msgCtrlIsBlock(r->msg)) msgCtrlSetAlpha(a, r->msg);
}

void freeText(QsShoutRec* r) {
  if (msgCtrlIsBlock(r->msg)) msgCtrlSetClearForce(r->msg);
  r->msg = nullptr;
}

// States 2 and 5: true once the one-shot animation is over.
bool popOver(QsShoutRec* r) { return qsAnime2dUpdate(r->cbShout, QS_ANIME_ONCE) < 0; }

}  // namespace

void qsShoutInit(s32 count) {
  if (count < 0) count = 0;
  if (count > QS_SHOUT_MAX) count = QS_SHOUT_MAX;
  // All four records are cleared, whatever count is; call qsShoutExit first if balloons exist, as
  // their pointers are lost here.
  for (QsShoutRec& r : qsShoutDef.tbl) {
    r.cbShout = nullptr;
    r.msg = nullptr;
    r.procShout = 0;
  }
  qsShoutDef.count = count;
  for (s32 i = 0; i < count; ++i) {
    QsShoutRec& r = qsShoutDef.tbl[i];
    qsObj2dDefSet(&r.cbShout, qsAnimeBase2dDat, kRowMade, 0.0f, 0.0f);
    if (r.cbShout) r.cbShout->sx = r.cbShout->sy = 1.5f;
  }
}

void qsShoutExit() {
  for (s32 i = 0; i < qsShoutDef.count && i < QS_SHOUT_MAX; ++i) {
    QsShoutRec& r = qsShoutDef.tbl[i];
    if (r.cbShout) objcbClear(r.cbShout);
    r.cbShout = nullptr;
    freeText(&r);
    r.procShout = 0;
  }
}

void qsShoutReset(s32 index) {
  QsShoutRec* r = rec(index);
  if (!r) return;
  dtsAnmcgDispSet(r->cbShout, 0, 1);
  // The text block stays but its length is forgotten, so the next qsShoutSet needs a new
  // qsShoutMsg first; otherwise the old line would appear in a short balloon.
  textAlpha(r, 0);
  r->time = r->length = 0;
  r->procFunc = nullptr;
  r->procShout = 0;
}

void qsShoutScreen(s32 index, s32 grpNum, s32 scrNum) {
  if (QsShoutRec* r = rec(index)) qsObjScreenChange(r->cbShout, grpNum, scrNum);
}

void qsShoutPos(s32 index, f32 x, f32 y) {
  if (QsShoutRec* r = rec(index)) {
    r->cbShout->tx = x;
    r->cbShout->ty = y;
  }
}

void qsShoutMsg(s32 index, u8* msg) {
  QsShoutRec* r = rec(index);
  if (!r) return;
  // The old block goes first; if no new one is made, msg stays NULL and the balloon runs without
  // text.
  freeText(r);
  r->length = msg ? msgCtrlCharCountGet(msg, 1) : 0;
  const ObjCb* o = r->cbShout;
  // Centres the line on the balloon: five characters are 180 wide, so the text starts 90 to the
  // left of tx.
  const f32 x = o->tx - static_cast<f32>((r->length * kGlyph) / 2);
  MsgCb* m = msgCtrlSetDataPtr(msg, x, o->ty - 12.0f, static_cast<f32>(qsAnimeBase2dDat[kRowMade].prio));
  if (!msgCtrlIsBlock(m)) return;
  r->msg = m;
  msgCtrlSetSize(kGlyph, kGlyph, m);
  msgCtrlSetSize1(kGlyph, 54, m);
  msgCtrlSetSpeed(0, m);
  msgCtrlSetDispGroup(o->grp + 1, m);
  msgCtrlSetDispScr(o->scr, m);
  msgCtrlSetColor(0, 0, 0, m);
  msgCtrlSetRubyOffset(10, m);
  msgCtrlSetRubySize(10, 10, m);
  msgCtrlSetKeyCharBase(0.0f, 0.0f, 0.0f, m);
  msgCtrlSetRubyDispOff(m);
  msgCtrlSetAlpha(0, m);
}

void qsShoutSet(s32 index, s32 time) {
  QsShoutRec* r = rec(index);
  if (!r) return;
  r->procFunc = qsShoutCtrlInInit;
  // At rate 1 a time of 60 leaves 44 frames of display. A time of 16 or less becomes 0, and the
  // balloon still pops in and out.
  r->time = time - 16 * static_cast<s32>(mainCpuFrameRate);
  if (r->time < 0) r->time = 0;
  r->procShout = 1;
}

void qsShoutCtrl() {
  for (s32 i = 0; i < qsShoutDef.count && i < QS_SHOUT_MAX; ++i) {
    QsShoutRec& r = qsShoutDef.tbl[i];
    if ((r.procShout & 1) == 0) continue;
    if (!r.procFunc || !r.cbShout) {
      r.procShout = 0;  // nothing to run it on
      continue;
    }
    r.procFunc(i);
  }
}

void qsShoutCtrlInInit(s32 index) {
  QsShoutRec* r = rec(index);
  if (!r) return;
  qsAnime2dSet(&r->cbShout, qsAnimeBase2dDat, row(r, kRowInLong, kRowInShort));
  r->procFunc = qsShoutCtrlIn;
}

void qsShoutCtrlIn(s32 index) {
  QsShoutRec* r = rec(index);
  // popOver also advances the animation, so it has to be called on each step and is more than a
  // test.
  if (!r || !popOver(r)) return;
  textAlpha(r, 255);
  qsAnime2dSet(&r->cbShout, qsAnimeBase2dDat, row(r, kRowShownLong, kRowShownShort));
  r->procFunc = qsShoutCtrlDisp;
}

void qsShoutCtrlDisp(s32 index) {
  QsShoutRec* r = rec(index);
  if (!r) return;
  r->time -= static_cast<s32>(mainCpuFrameRate);
  if (r->time > 0) {
    ObjCb* o = r->cbShout;
    const auto* a = static_cast<const DtsAnmCb*>(objcbSlotRecord(o, 0, OBJCB_TYPE_DTSANM));
    if (a && !(a->flag & DTSANMCB_FLAG_STOP) && !dtsAnmcgDispGet(o, 0) && !dtsAnmcgModeChk(o, 0)) dtsAnmcgChg(o, 0);
    return;
  }
  r->procFunc = qsShoutCtrlOutInit;
}

void qsShoutCtrlOutInit(s32 index) {
  QsShoutRec* r = rec(index);
  if (!r) return;
  qsAnime2dSet(&r->cbShout, qsAnimeBase2dDat, row(r, kRowOutLong, kRowOutShort));
  textAlpha(r, 0);
  r->procFunc = qsShoutCtrlOut;
}

void qsShoutCtrlOut(s32 index) {
  QsShoutRec* r = rec(index);
  if (!r || !popOver(r)) return;
  dtsAnmcgDispSet(r->cbShout, 0, 1);
  // Text and length stay, so qsShoutSet alone can run the same line again.
  r->procShout = 0;
}
