// Rule pictures: zooms and cross zooms with alpha following the scale.
#include "srcApp/apqsub/qsrule.h"

#include "srcApp/apgsub4/gs4sub.h"
#include "srcApp/apqsub/qsanime.h"
#include "srcSys/syssub/dtscg.h"
#include "srcSys/syssub/objcb.h"
#include "srcSys/works0/works0.h"

// Keeps picture and frame pairs in one shared state and moves their scale between 0 and 1.
// qsRuleInit creates the pairs and resets them to scale 0. qsRuleZoom, qsRuleNext and qsRuleJump
// just record a request; repeated calls of qsRuleCtrl carry it out step by step, and qsRuleCheck
// returns 0 once it is over.
QsRuleDef qsRuleDef;

namespace {

QsRuleDef& d() { return qsRuleDef; }

bool valid(s32 i) { return i >= 0 && i < d().count && d().cbPic[i] && d().cbFrame[i]; }

void show(s32 i, s32 hide) {
  dtsAnmcgDispSet(d().cbPic[i], 0, hide);
  dtsAnmcgDispSet(d().cbFrame[i], 0, hide);
}

// One scale step of picture i toward 1 (grow) or 0; true on arrival. A picture that does
// not exist has nothing to move.
bool zoom(s32 i, bool grow) {
  // With three pictures, qsRuleNext from picture 2 makes 3 the incoming one: that half counts as
  // done at once, and the change ends when picture 2 is gone.
  if (!valid(i)) return true;
  ObjCb* pic = d().cbPic[i];
  ObjCb* frame = d().cbFrame[i];
  show(i, 0);
  f32 s = pic->sx;
  const bool done = gs4MovePos(&s, 0.0f, 1.0f, 0.03f * mainCpuFrameRate, grow ? GS4_MOVE_TRG_SLOW : GS4_MOVE_SRT) != 0;
  pic->sx = pic->sy = s;
  frame->sx = frame->sy = s;
  // At scale 0.5 the alpha is 127, the fraction being cut off.
  const u8 a = static_cast<u8>(255.0f * s);
  dtsAnmcgXluSet(pic, 0, a);
  dtsAnmcgXluSet(frame, 0, a);
  if (done && !grow) show(i, 1);
  return done;
}

s32 change(s32 by) {
  d().procRule = 1;
  d().picNumOld = d().picNumNow;
  d().picNumNow += by;
  d().typeRule = 60;
  return d().picNumNow;
}

}  // namespace

void qsRuleInit(QsAnime2dData* picDat, s32 start, s32 count) {
  // The whole table is emptied, not just count entries, since qsRuleExit walks all eight. Old
  // pointers are dropped here without objcbClear, so call qsRuleExit before a second init.
  for (s32 i = 0; i < QS_RULE_MAX; ++i) d().cbPic[i] = d().cbFrame[i] = nullptr;
  if (count < 0) count = 0;
  if (count > QS_RULE_MAX) count = QS_RULE_MAX;
  for (s32 i = 0; i < count; ++i) {
    qsObj2dDefSet(&d().cbPic[i], picDat, start + 2 * i, 0.0f, 0.0f);
    qsObj2dDefSet(&d().cbFrame[i], picDat, start + 2 * i + 1, 0.0f, 0.0f);
  }
  d().count = count;
  qsRuleReset();
}

void qsRuleExit() {
  for (s32 i = 0; i < QS_RULE_MAX; ++i) {
    for (ObjCb** o : {&d().cbPic[i], &d().cbFrame[i]}) {
      if (*o) objcbClear(*o);
      *o = nullptr;
    }
  }
}

void qsRuleScreen(s32 grpNum, s32 scrNum) {
  for (s32 i = 0; i < d().count; ++i) {
    if (d().cbPic[i]) qsObjScreenChange(d().cbPic[i], grpNum + 2 * i, scrNum);
    if (d().cbFrame[i]) qsObjScreenChange(d().cbFrame[i], grpNum + 2 * i + 1, scrNum);
  }
}

void qsRulePos(f32 x, f32 y) {
  for (s32 i = 0; i < d().count; ++i) {
    for (ObjCb* o : {d().cbPic[i], d().cbFrame[i]}) {
      if (o) {
        o->tx = x;
        o->ty = y;
      }
    }
  }
}

void qsRuleReset() {
  d().picNumNow = 0;
  d().picNumOld = -1;
  d().procRule = d().typeRule = 0;
  for (s32 i = 0; i < d().count; ++i) {
    for (ObjCb* o : {d().cbPic[i], d().cbFrame[i]}) {
      if (o) o->sx = o->sy = 0.0f;
    }
  }
}

void qsRuleZoom(s32 type) {
  d().procRule = 1;
  d().typeRule = type;
}

s32 qsRuleNext() { return change(1); }
s32 qsRuleJump() { return change(2); }
s32 qsRuleCheck() { return d().procRule; }

void qsRuleCtrl() {
  if (d().procRule & 1) {
    bool done;
    if (d().typeRule == 10) {
      done = zoom(d().picNumNow, true);
    } else if (d().typeRule == 20) {
      done = zoom(d().picNumNow, false);
    } else {
      // Both halves run before the test; joining the two calls with && would hold the outgoing
      // picture still until the incoming one had arrived.
      const bool in = zoom(d().picNumNow, true);
      const bool out = zoom(d().picNumOld, false);
      done = in && out;
    }
    if (done) d().procRule = 0;
  }
  // This runs with or without a zoom, so a frame's animation is not tied to procRule.
  for (s32 i = 0; i < d().count; ++i) {
    ObjCb* o = d().cbFrame[i];
    const auto* a = o ? static_cast<const DtsAnmCb*>(objcbSlotRecord(o, 0, OBJCB_TYPE_DTSANM)) : nullptr;
    if (a && !(a->flag & DTSANMCB_FLAG_STOP) && !dtsAnmcgDispGet(o, 0) && !dtsAnmcgModeChk(o, 0)) dtsAnmcgChg(o, 0);
  }
}
