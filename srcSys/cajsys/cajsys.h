// Hand-held link exchange: the per-frame link task that keeps each port's link thread
// busy (probe, boot or connect, one 32-byte packet each way per frame), the scene's packet
// hooks, and the synchronisation and block transfer over several ports.
#pragma once

#include "common/types.h"

typedef void (*CajPadFunc)(s32 chan);

// Markers of the collective procedures in bytes 4..7 of a packet, agreed with the
// hand-held program.
constexpr u32 CAJ_SYNC_MARKER = 0x53594E43u;   // "SYNC"
constexpr u32 CAJ_BLOCK_MARKER = 0x424C4B53u;  // "BLKS"
constexpr s32 CAJ_BLOCK_PIECE = 28;
constexpr s32 CAJ_MODE_PLAIN = 0;
constexpr s32 CAJ_MODE_SYNC = 0x30;
constexpr s32 CAJ_MODE_BLOCK = 0x40;
constexpr s32 CAJ_PHASE_BLOCK = 200;

struct CajSysTransBuf {
  u8 recvBuf[32];
  u8 sendBuf[32];
  CajPadFunc recvPadp;
  CajPadFunc sendPadp;
  CajPadFunc recvFuncp;
  CajPadFunc sendFuncp;
  s32 mode[4];
  s32 phase;
  s32 modeSub[4];
  u8 execCnt;
  u8 execFlag;
  u8 execEnd;
  u8* srcp;
  s32 size;
  u8* dstp[4];
  s32 sdCnt[4];
  s32 rvCnt[4];
  s32 connectFinish[4];
  s32 connectFlag[4];
  u8 syncID;
  s32 errorCnt[4];
  s32 errorFlag;
  u8* progPtr;
  s32 progSize;
  u8 chanRun[4];
  u32 cartridgeOnly;
};

extern CajSysTransBuf cajSysTransBuf;

// `port`: bit n runs port n. An image that cannot hold its header patch (or is larger
// than the hand-held takes) is not booted: the ports then only connect to a running program.
void cajSysEntry(s32 taskNum, u16 prio, u8* progPtr, s32 progSize, u32 port, u32 joyMode);
void cajSysExit(s32 taskNum);
void cajSysCont();
void cajSysCont_FQ();
void cajRecvPadFuncSet(CajPadFunc funcp);
void cajSendPadFuncSet(CajPadFunc funcp);
s32 cajConnectChk(s32 chan);
s32 cajSysTransArbitraryChk(s32 flag);
s32 cajSysTransSyncChk(s32 flag, u8 id);
s32 cajSysTransBlkChk(s32 flag, u8* src, u8* dst0, u8* dst1, u8* dst2, u8* dst3, s32 size);
