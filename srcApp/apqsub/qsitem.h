// Item award show: in story mode a won programme can give player 0 a piece of clothing.
// The first candidate not owned yet is chosen; the show's pictures and effect model load
// through the quiz disc data queue; the show fades in, slides the figure in wearing a plain
// outfit plus the new item, shows the item's name in a framed window with a 3D effect,
// waits for A or 300 frames and fades out; the clean-up gives the figure its own outfit
// back and frees everything. The scene calls qsItemCtrl once per frame.
#pragma once

#include <array>

#include "common/types.h"
#include "srcApp/apqsub/qswall.h"

struct ObjCb;
struct MsgCb;

// A candidate item: clothing part (0 head, 1 body, 2 legs, 3 foot, 4 aitm, 5 fitm) and
// variant.
struct QsItemList {
  s32 type;
  s32 num;
};

typedef void (*QsItemFunc)();

struct QsItemDef {
  ObjCb* cbWin;
  ObjCb* cbBack;
  ObjCb* cbFrame;
  ObjCb* cbRing[2];
  ObjCb* cbEffect;
  MsgCb* cbName;
  s32 msgLen;  // characters of the name
  QsWallDef wall;
  s32 objNum;  // figure that receives the item
  s32 grpNum, scrNum;
  s32 viewNum;  // close-up view; viewNum + 1 plays the camera animation
  s32 bank;     // first of the two cell banks of the pictures
  QsItemList* itemList;
  s32 listCnt;
  s32 listIdx;   // chosen candidate, -1 none
  s32 objRead;   // 1 while the figure wears the award outfit
  s32 dataRead;  // 1 once the show's objects are built
  QsItemFunc procFunc;
  s32 procFg;
  QsItemFunc demoFunc;
  s32 demoFg;
  s32 waitTime;  // frames left in the final wait
};
extern QsItemDef qsItemDef;

struct QsItemCamera {
  f32 x, y, z, h, p, b, dist;
};

constexpr s32 QS_ITEM_KIND_NUM = 10;
constexpr s32 QS_ITEM_PARTS_NUM = 6;
constexpr s32 QS_ITEM_VARIANT_NUM = 16;

extern const s32 QsItemNamebase[QS_ITEM_KIND_NUM];
// Name entry of each part's variants, added to the kind's base.
extern const std::array<std::array<s32, QS_ITEM_VARIANT_NUM>, QS_ITEM_PARTS_NUM> QsItemNameIndex;
extern const QsItemCamera QsItemCameraTbl[QS_ITEM_KIND_NUM][QS_ITEM_PARTS_NUM];
constexpr f32 QsItemMsgPosX = 320.0f;
constexpr f32 QsItemMsgPosY = 380.0f;
constexpr s32 QsItemMsgSize = 35;
constexpr f32 QsItemObjPosOut = 200.0f;
extern f32 QsItemObjPosIn;  // where the figure stops; a scene may move it

void qsItemInit();
void qsItemReset();
// Chooses the first candidate player 0 does not own (story mode only; a candidate outside
// the part and variant ranges is passed over) and keeps the show's arguments.
void qsItemSet(s32 objNum, s32 grpNum, s32 scrNum, s32 viewNum, s32 bank, QsItemList* list, s32 listCnt);
s32 qsItemDataCheck();      // 1 when an item was chosen
s32 qsItemDataReadCheck();  // dataRead
s32 qsItemCheck();          // procFg: nonzero while a stretch of the show runs
void qsItemDataRead();
void qsItemStart();
void qsItemFree();
void qsItemExit();
void qsItemCtrl();

// Loading.
void qsItemCtrlDataReadInit();
void qsItemCtrlDataRead();
// The show.
void qsItemCtrlDisp();
void qsItemCtrlDispObjRead();
void qsItemCtrlFadeInInit();
void qsItemCtrlFadeIn();
void qsItemCtrlDispObjSet();
void qsItemCtrlDemoInit();
void qsItemCtrlDemo();
void qsItemCtrlFadeOutInit();
void qsItemCtrlFadeOut();
// The demonstration inside the show.
void qsItemCtrlDemoChar();
void qsItemCtrlDemoWin();
void qsItemCtrlDemoEffectInit();
void qsItemCtrlDemoEffect();
void qsItemCtrlDemoWait();
// Clean-up.
void qsItemCtrlObjReturnInit();
void qsItemCtrlObjReturn();
void qsItemCtrlCdFree();
void qsItemCtrlDataFree();
void qsItemCtrlEnd();
