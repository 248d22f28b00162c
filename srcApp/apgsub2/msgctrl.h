// Message window engine: Shift-JIS texts laid out one glyph object at a time by task 14,
// with control codes for pace, colour, insert strings, ruby, pictures and choices.
#pragma once

#include "common/types.h"

struct ObjCb;
struct MsgCb;

constexpr s32 MSGCB_NUM = 64;
constexpr s32 MSG_TABLE_NUM = 19;
constexpr s32 MSG_TABLE_ENTRY_NUM = 256;
constexpr s32 MSG_GLYPH_NUM = 256;
constexpr s32 MSG_INSERT_NUM = 10;
constexpr s32 MSG_INSERT_SIZE = 64;
constexpr s32 MSG_SEL_NUM = 5;
constexpr s32 MSG_GAIJI_NUM = 11;  // rows of the picture glyph table (code 0x0A)
constexpr s32 MSG_TASK = 14;

// Text control codes.
enum : u8 {
  MSG_CODE_END_ERASE = 0x00,
  MSG_CODE_END = 0x01,
  MSG_CODE_KEY = 0x02,
  MSG_CODE_WAIT = 0x03,
  MSG_CODE_ERASE = 0x04,
  MSG_CODE_LINE = 0x05,
  MSG_CODE_COLOR = 0x06,
  MSG_CODE_COLOR_DEF = 0x07,
  MSG_CODE_SELECT = 0x08,
  MSG_CODE_INSERT = 0x09,
  MSG_CODE_GAIJI = 0x0A,
  MSG_CODE_RUBY = 0x0B,
};

// Step states of a block.
enum : s32 {
  MSG_PHASE_END = 0,
  MSG_PHASE_LAST_KEY = 1,
  MSG_PHASE_SYS_SELECT = 2,
  MSG_PHASE_RUN = 3,
  MSG_PHASE_KEY = 4,
  MSG_PHASE_TIMER = 5,
  MSG_PHASE_SPEED = 6,
  MSG_PHASE_SELECT = 7,
  MSG_PHASE_PAUSE = 8,
};

// Key bits a key reader returns (the platform pad bits).
constexpr u16 MSG_KEY_LEFT = 0x0001;
constexpr u16 MSG_KEY_RIGHT = 0x0002;
constexpr u16 MSG_KEY_A = 0x0100;
constexpr u16 MSG_KEY_B = 0x0200;

using MsgPadFunc = u16 (*)(MsgCb* msgcbp);

struct MsgCb {
  s32 status;  // 0 free, 1 claimed
  s32 phase;
  s32 pauseReq;
  u8* datp;  // read position
  MsgPadFunc padFunc;
  s32 timer;
  s32 sizeX, sizeY;    // glyph size
  s32 sizeX1, sizeY1;  // advance and line pitch
  s32 rubySizeX, rubySizeY;
  s32 rubyOffsetY;
  s32 speedBase;  // frames per glyph; 0: up to the next stop in one step
  s32 speedCnt;
  f32 baseX, baseY, baseZ;
  f32 x, y;
  f32 keyCharX, keyCharY, keyCharZ;
  s32 cbcnt;
  s32 dispGrp;
  s32 dispScr;
  f32 selPosX[MSG_SEL_NUM], selPosY[MSG_SEL_NUM];
  f32 selPosOffX, selPosOffY;
  f32 selPosDatY;
  s32 selCount;
  s32 selPosNo;
  s32 selType;    // result of B; 255: B does nothing
  s32 selResult;  // -1 until decided
  s32 selAlpha;
  u8 rubyDispOff;
  u8 msgplno;
  u8 alpha;
  u8 colR, colG, colB;
  u8 defColR, defColG, defColB;
  u8 insert[MSG_INSERT_NUM][MSG_INSERT_SIZE];
  s32 insertCnt;
  u8 mojiCbKnd[MSG_GLYPH_NUM];  // 0 character, 1 picture
  ObjCb* icbp;                  // key-wait cursor
  ObjCb* scbp;                  // choice cursor
  ObjCb* cbp[MSG_GLYPH_NUM];
  u8 moji[MSG_GLYPH_NUM][3];
  const u8* datEnd;  // first byte past the text when its size is known, else NULL
};

extern MsgCb* msgcb;
extern s32 msgcbNum;
extern u8** const mesgCtrlDataHeader[MSG_TABLE_NUM];

// A start that had no text to show (pointer 0 or 1, message id -1): no record was claimed.
inline MsgCb* msgCtrlNoText() { return reinterpret_cast<MsgCb*>(1); }
inline bool msgCtrlIsBlock(const MsgCb* msgcbp) { return msgcbp != nullptr && msgcbp != msgCtrlNoText(); }

void msgCtrlEntry();
void msgCtrlExit();
MsgCb* msgCtrlSetDataNum(s32 datNum, f32 x, f32 y, f32 z);
MsgCb* msgCtrlSetDataPtr(u8* datp, f32 x, f32 y, f32 z);
// As msgCtrlSetDataPtr for a text in a buffer of size bytes: nothing past the buffer is read.
MsgCb* msgCtrlSetDataPtrSize(u8* datp, s32 size, f32 x, f32 y, f32 z);
void msgCtrlSetClearForce(MsgCb* msgcbp);

void msgCtrlSetDispGroup(s32 group, MsgCb* msgcbp);
void msgCtrlSetDispScr(s32 scr, MsgCb* msgcbp);
void msgCtrlSetSpeed(s32 speed, MsgCb* msgcbp);
void msgCtrlSetSize(s32 x, s32 y, MsgCb* msgcbp);
void msgCtrlSetSize1(s32 x, s32 y, MsgCb* msgcbp);
void msgCtrlSetRubySize(s32 x, s32 y, MsgCb* msgcbp);
void msgCtrlSetRubyOffset(s32 y, MsgCb* msgcbp);
void msgCtrlSetRubyDispOff(MsgCb* msgcbp);
void msgCtrlSetRubyDispOn(MsgCb* msgcbp);
void msgCtrlSetKeyCharBase(f32 x, f32 y, f32 z, MsgCb* msgcbp);
void msgCtrlSelOffSet(f32 x, f32 y, MsgCb* msgcbp);
void msgCtrlSetInsertData(s32 idx, s8* datp, MsgCb* msgcbp);
void msgCtrlPadFuncSet(MsgPadFunc func, MsgCb* msgcbp);
void msgCtrlSetAlpha(u8 alpha, MsgCb* msgcbp);
void msgCtrlSetColor(u8 r, u8 g, u8 b, MsgCb* msgcbp);
void msgCtrlAddBasePos(f32 x, f32 y, MsgCb* msgcbp);
void msgCtrlChangeBasePos(f32 x, f32 y, MsgCb* msgcbp);

s32 msgCtrlCheck(MsgCb* msgcbp);
s32 msgCtrlSelResultGet(MsgCb* msgcbp);
s32 msgCtrlWaitButtonOnCheck(MsgCb* msgcbp);
s32 msgCtrlSetSystemSelect(s32 mode, MsgCb* msgcbp);
void msgCtrlPauseSet(MsgCb* msgcbp);
void msgCtrlPauseReset(MsgCb* msgcbp);
u16 msgCtrlPadPls(MsgCb* msgcbp);
s32 msgCtrlLineCountGet(u8* datp);
s32 msgCtrlCharCountGet(u8* datp, s32 mode);

void msgCtrlWorkInitialize(MsgCb* msgcbp, f32 x, f32 y, f32 z);
void msgCtrlSubFontCgExit(MsgCb* msgcbp);
void msgCtrlSubWaitCgExit(MsgCb* msgcbp);
void msgCtrlSubSelectCgExit(MsgCb* msgcbp);
void msgCtrlSubSelectCgInit(MsgCb* msgcbp);
void msgpProc(MsgCb* msgcbp);
void msgCtrlCont();
