// Message window engine.
#pragma once

#include "common/types.h"

// One message block (the fields the callers read).
struct MsgCb {
  s32 status;
  s32 phase;
  s32 selPosNo;   // choice under the cursor
  s32 selResult;  // choice made
  f32 baseX, baseY, baseZ;  // window origin
};

void msgCtrlEntry();
void msgCtrlExit();
MsgCb* msgCtrlSetDataNum(s32 datNum, f32 x, f32 y, f32 z);
void msgCtrlSetClearForce(MsgCb* msgcbp);
s32 msgCtrlCheck(MsgCb* msgcbp);
s32 msgCtrlSelResultGet(MsgCb* msgcbp);
void msgCtrlAddBasePos(MsgCb* msgcbp, f32 x, f32 y);  // moves the origin by (x, y)
