// Rule pictures: up to eight pictures with frames, zooming in and out and cross-zooming
// from one to the next.
#pragma once

#include "common/types.h"

struct ObjCb;
struct QsAnime2dData;

constexpr s32 QS_RULE_MAX = 8;

struct QsRuleDef {
  s32 count;      // number of pictures
  s32 picNumNow;  // picture shown or coming in
  s32 picNumOld;  // picture going out (-1 none)
  ObjCb* cbPic[QS_RULE_MAX];
  ObjCb* cbFrame[QS_RULE_MAX];
  s32 procRule;  // bit 0: a zoom runs
  s32 typeRule;  // 10 in, 20 out, 60 change of picture
};

extern QsRuleDef qsRuleDef;

// Picture i is row start + 2i of picDat, its frame the next row; at most eight pictures.
// A picture number past the last one is never shown.
void qsRuleInit(QsAnime2dData* picDat, s32 start, s32 count);
void qsRuleExit();
void qsRuleScreen(s32 grpNum, s32 scrNum);
void qsRulePos(f32 x, f32 y);
void qsRuleReset();
void qsRuleZoom(s32 type);
s32 qsRuleNext();
s32 qsRuleJump();
s32 qsRuleCheck();
void qsRuleCtrl();
