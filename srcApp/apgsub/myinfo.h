// Avatars: records, per-kind data, display slots, loading, the per-avatar task and motions.
#pragma once

#include "common/types.h"

struct ObjCb;

// One data-group item; grp 0 means there is no item.
struct UMyGrpDat {
  s32 grp;
  s32 dat;
};
// A range of items grp: blk..end.
struct UMyBlkDat {
  s32 grp;
  s32 blk;
  s32 end;
};

constexpr s32 U_MY_MOT_NUM = 26;
constexpr s32 U_MY_FACE_NUM = 12;
constexpr s32 U_MY_KIND_NUM = 11;
constexpr s32 U_MY_HOST_KIND = 10;

// Flags of UMyInfo::flg.
constexpr u32 UMY_FLG_NOLOAD = 0x3Fu;        // bit per part: load variant 0
constexpr u32 UMY_FLG_PART_LOADED = 0x100u;  // shifted by the part number
constexpr u32 UMY_FLG_BLK_LOADED = 0x4000u;
constexpr u32 UMY_FLG_LOADED = 0x7F00u;
constexpr u32 UMY_FLG_NOMODIFY = 0x40000u;
constexpr u32 UMY_FLG_DIRECT = 0x100000u;
constexpr u32 UMY_FLG_FACE = 0x200000u;
constexpr u32 UMY_FLG_SWAP = 0x400000u;
constexpr u32 UMY_FLG_DRAW = 0x800000u;
constexpr u32 UMY_FLG_NODISP = 0x01000000u;
constexpr u32 UMY_FLG_NOSE = 0x02000000u;
constexpr u32 UMY_FLG_LOOPCNT = 0x04000000u;
constexpr u32 UMY_FLG_PAUSE = 0x08000000u;
constexpr u32 UMY_FLG_ENDREQ = 0x10000000u;
constexpr u32 UMY_FLG_END = 0x20000000u;
constexpr u32 UMY_FLG_NEWMOT = 0x40000000u;
constexpr u32 UMY_FLG_ENTRY = 0x80000000u;

// One avatar (0..3 the players, 4 the host).
struct UMyInfo {
  u8 kind;                                                         // character kind 0..10; 10 is the host
  u8 head, body, legs, foot, aitm;                                 // 0..15
  u8 fitm;                                                         // 0..6
  u8 mot;                                                          // current motion 0..25
  UMyGrpDat headBuf, bodyBuf, legsBuf, footBuf, aitmBuf, fitmBuf;  // parts as loaded
  UMyGrpDat feffBuf;                                               // face-effect model (host only)
  UMyBlkDat blkBuf;                                                // the kind's data block
  UMyGrpDat faceBuf, motnBuf, moteBuf, motfBuf, bmpBuf;
  UMyGrpDat workBuf;  // part item being swapped in
  const s16* faceobj;
  const s16* faceobj2;
  const s16* motse;
  s32 dvdCbn[7];  // read numbers: parts 0..5, data block 6
  u32 flg;
  s32 task;
  s32 grp;
  s32 scr;
  u8 cbn;    // first of its eight display slots
  u8 parts;  // part being swapped
  s16 facecnt;
  f32 px, py, pz;
  f32 rx, ry, rz;
  f32 sx, sy, sz;
  f32 pym;
  s16 timer;
  u8 motcnt;
  u8 endcnt;
  s32 parts2;
  s32 seind;
};
constexpr int U_MY_INFO_NUM = 5;
extern UMyInfo uMyInfoBuf[U_MY_INFO_NUM];

struct UMyModelCb {
  u32 flg;  // bit 31 in use, bit 30 hidden by the caller
  ObjCb* cbp;
};
constexpr u32 UMYCB_USE = 0x80000000u;
constexpr u32 UMYCB_HIDE = 0x40000000u;
constexpr int U_MY_MODELCB_NUM = 40;
extern UMyModelCb umymodelcb[U_MY_MODELCB_NUM];

struct UMyModelGrpData {
  UMyGrpDat headGrp[16], bodyGrp[16], legsGrp[16], footGrp[16], aitmGrp[16];
  UMyGrpDat fitmGrp[7];
  UMyGrpDat feffGrp;
  UMyBlkDat blkGrp;
  UMyGrpDat faceGrp[U_MY_FACE_NUM];
  UMyGrpDat motnGrp[U_MY_MOT_NUM];
  UMyGrpDat moteGrp;
  UMyGrpDat motfGrp[U_MY_FACE_NUM];
  UMyGrpDat bmpGrp;
  const s16* faceobj[U_MY_MOT_NUM];
  const s16* faceobj2[U_MY_MOT_NUM];
  const s16* motse[U_MY_MOT_NUM];
  f32 yposMod[16];
};
extern const UMyModelGrpData (&uMyModelGrpDataTbl)[U_MY_KIND_NUM];
extern const u8 uMyInfoHookTbl[U_MY_KIND_NUM][16];

void uMyInfoAllInit();
void uMyModelcbAllInit();
void uMyInfoSet(s32 no, s32 kind, s32 head, s32 body, s32 legs, s32 foot, s32 aitm, s32 fitm);
void uMyInfoPartsSet(s32 no, s32 parts, s32 model);
s32 uMyInfoPartsGet(s32 no, s32 parts);
s32 uMyInfoKindGet(s32 no);
s32 uMyInfoMotGet(s32 no);
void uMyInfoPbPartsSet(s32 no);
void uMyInfoDefaultPartsSet(s32 no, s32 kind);
void uMyInfoNoLoadSet(s32 no, s32 parts);
void uMyModelLoad(s32 no);
void uMyModelLoad2(s32 no, s32 parts);
s32 uMyModelLoadEndCk(s32 no);
void uMyModelClear(s32 no);

void uMyModelEntry(s32 no, s32 taskno, u16 prio, s32 grpno, s32 scrno, u8 mot);
void uMyModelExit(s32 no);
void uMyModelObjInit(UMyInfo* umip);
void uMyModelContSub(UMyModelCb* usr, UMyInfo* umip);
void uMyModelCont0();
void uMyModelCont1();
void uMyModelCont2();
void uMyModelCont3();
void uMyModelCont4();
extern void (*const uMyModelFuncTbl[U_MY_INFO_NUM])();
void uMyInfoDrawSet(s32 no, s32 grpno, s32 scrno);
void uMyInfoPosSet(s32 no, f32 x, f32 y, f32 z);
void uMyInfoRotSet(s32 no, f32 x, f32 y, f32 z);
void uMyInfoScaleSet(s32 no, f32 x, f32 y, f32 z);
void uMyInfoNoDispSet(s32 no);
void uMyInfoDispSet(s32 no);
void uMyInfoNoSeSet(s32 no);
void uMyInfoSeSet(s32 no);
void uMyInfoNoModifySet(s32 no);
void uMyInfoModifySet(s32 no);
void uMyModelcbNoDispSet(s32 no, s32 parts);
void uMyModelcbDispSet(s32 no, s32 parts);
void uMyModelFaceModify();

// Motions: start, start unless already playing, start with swap, start without blending,
// start and end after one loop, ask to end after this loop, ended check, pause.
void uMyInfoMotSet(s32 no, s32 mot);
void uMyInfoMotSet2(s32 no, s32 mot);
void uMyInfoMotSet3(s32 no, s32 mot);
void uMyInfoMotSet4(s32 no, s32 mot);
void uMyInfoMotEndSet(s32 no, s32 mot);
void uMyInfoMotEndReq(s32 no);
u32 uMyInfoMotEndCk(s32 no);
void uMyInfoMotPauseSet(s32 no);
