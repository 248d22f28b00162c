// Boot sequence: display pools, the module string table, the data-group heads and the
// resident data, the progressive-scan question, then the hand-over to the menu mode (21).
#pragma once

#include "common/types.h"
#include "srcCom/worku0/worku0.h"  // mainLoopBreak

struct ObjCb;
struct MsgCb;

struct BootCb {
  s32 status;
  ObjCb* cbp;
  f32 px, py, pz;
  f32 tvx, tvy, tvz;
  f32 svx, svy, svz;
  f32 rvx, rvy, rvz;
};

constexpr s32 bootcbNum = 10;
extern BootCb* bootcb;
extern MsgCb* progMsgCb00;
extern s32 progTime;
extern s32 progCk;

void bootMainEntry();
void bootMainInit();
void bootMainInit_OvlStringTblLoad();
void bootMainInit_etc();
void bootMainInit_lang();
void bootMainInit_prog();
void bootMainInit_logo();
void bootMainCont();
void bootMainExit();
void bootCtrlInit();
void bootCtrlCont();
void bootCameraInit();
void bootCameraCont();
void bootDrawInit();
void bootDrawDisp();
