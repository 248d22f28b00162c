// Hand-held link exchange: per frame, each running port's idle link thread gets its next
// command; packets pass through the scene's hooks and the collective procedures.
#include "srcSys/cajsys/cajsys.h"

#include <cstring>

#include "common/byteorder.h"
#include "platform/include/dvd.h"
#include "platform/include/lyx.h"
#include "platform/include/os.h"
#include "platform/include/pad.h"
#include "platform/include/si.h"
#include "srcSys/lyxthread/lyxthread.h"
#include "srcSys/syssub/pad.h"
#include "srcSys/syssub/task.h"

// Drives up to four link ports from one task: cajSysEntry starts a thread per chosen port, and
// each frame cajSysCont_FQ gives every idle thread at most one command, to probe, boot or exchange
// a packet. During an exchange the port's mode decides what the packet carries. The scene polls
// one of the Chk functions, which set the modes and wait for execEnd, raised once all ports taking
// part have finished. The packet buffers and the phase are shared by all ports, so hooks must use
// a packet at once and only one collective procedure can run at a time.
CajSysTransBuf cajSysTransBuf;

namespace {

CajSysTransBuf& B = cajSysTransBuf;

void call(CajPadFunc f, s32 chan) {
  if (f) f(chan);  // hooks the scene has not set are skipped
}

void post(LyxThreadParam* p, u32 cmd) {
  OSSendMessage(&p->mq, reinterpret_cast<OSMessage>(static_cast<uintptr_t>(cmd)), OS_MESSAGE_BLOCK);
}

void setMode(s32 flag, s32 mode) {
  // Bit n stands for port n, so flag 5 changes ports 0 and 2.
  for (int n = 0; n < 4; ++n) {
    if (flag & (1 << n)) B.mode[n] = mode;
  }
}

void finishPort(s32 chan) {
  B.execCnt = static_cast<u8>(B.execCnt | (1 << chan));
  // With execFlag 5, port 0 alone gives 1 and is not enough; port 2 raises execCnt to 5 and ends
  // the procedure.
  if ((B.execCnt & B.execFlag) == B.execFlag) B.execEnd = 1;
}

// Takes the packet that came in, when one did.
bool receive(LyxThreadParam* p, s32 chan) {
  if (!p->inputValid) return false;
  std::memcpy(B.recvBuf, p->recvBuffer, 32);
  call(B.recvPadp, chan);
  return true;
}

void send(LyxThreadParam* p) {
  // The packet is copied before the command goes out, because the next port reuses sendBuf. That
  // buffer is not cleared, so bytes a hook leaves alone keep their previous contents.
  std::memcpy(p->sendBuffer, B.sendBuf, 32);
  post(p, LYX_CMD_EXCHANGE);
}

// Block pieces are cut to the block's size, so buffers of `size` bytes are enough.
s32 pieceAt(s32 count) { return B.size - count < CAJ_BLOCK_PIECE ? B.size - count : CAJ_BLOCK_PIECE; }

void blockStep(LyxThreadParam* p, s32 chan) {
  // Taking part needs both a source and a destination: without a destination the port never leaves
  // the marker stage, and without a source its sent count stays at 0.
  if (receive(p, chan) && B.dstp[chan]) {
    if (B.modeSub[chan] == 0) {
      if (be32(B.recvBuf + 4) == CAJ_BLOCK_MARKER) B.modeSub[chan] = 1;
    } else {
      if (B.rvCnt[chan] < B.size) {
        // A block of 100 bytes travels as pieces of 28, 28, 28 and 16.
        const s32 n = pieceAt(B.rvCnt[chan]);
        std::memcpy(B.dstp[chan] + B.rvCnt[chan], B.recvBuf + 4, n);
        B.rvCnt[chan] += n;
      }
      // Tested only when a packet comes in, so a port whose last piece went out after its last
      // receipt finishes on the next packet.
      if (B.rvCnt[chan] >= B.size && B.sdCnt[chan] >= B.size) finishPort(chan);
    }
  }
  // The hook runs before the block data is put in, so during the data stage only its bytes 0 to 3
  // survive.
  call(B.sendPadp, chan);
  if (B.srcp) {
    if (B.modeSub[chan] == 0) {
      putBe32(B.sendBuf + 4, CAJ_BLOCK_MARKER);
    } else if (B.sdCnt[chan] < B.size) {
      const s32 n = pieceAt(B.sdCnt[chan]);
      std::memset(B.sendBuf + 4, 0, CAJ_BLOCK_PIECE);
      std::memcpy(B.sendBuf + 4, B.srcp + B.sdCnt[chan], n);
      B.sdCnt[chan] += n;
    } else {
      // Once its data is sent, the port tells its partner whether all ports are done.
      B.sendBuf[4] = B.execEnd;
    }
  }
  send(p);
}

void exchangeStep(LyxThreadParam* p, s32 chan) {
  B.connectFinish[chan] = 1;
  B.connectFlag[chan] = 1;
  // connectFlag is cleared at the start of each frame and so marks an exchange in this frame,
  // while errorCnt starts over with every exchange.
  B.errorCnt[chan] = 0;
  const s32 mode = B.mode[chan];
  if (mode == CAJ_MODE_PLAIN) {
    if (receive(p, chan)) call(B.recvFuncp, chan);
    call(B.sendPadp, chan);
    call(B.sendFuncp, chan);
    send(p);
  } else if (mode == CAJ_MODE_SYNC) {
    // The id keeps a packet from a different synchronisation from counting towards this one.
    if (receive(p, chan) && be32(B.recvBuf + 4) == CAJ_SYNC_MARKER && B.recvBuf[8] == B.syncID) finishPort(chan);
    call(B.sendPadp, chan);
    putBe32(B.sendBuf + 4, CAJ_SYNC_MARKER);
    B.sendBuf[8] = B.syncID;
    B.sendBuf[9] = B.execEnd;
    send(p);
  } else if (mode >= CAJ_MODE_BLOCK && mode <= CAJ_MODE_BLOCK + 0xF) {
    blockStep(p, chan);
  }
}

}  // namespace

void cajSysEntry(s32 taskNum, u16 prio, u8* progPtr, s32 progSize, u32 port, u32 joyMode) {
  B.progPtr = progPtr;
  B.progSize = progSize;
  B.cartridgeOnly = joyMode;
  for (int n = 0; n < 4; ++n) {
    B.chanRun[n] = static_cast<u8>((port >> n) & 1);
    B.connectFinish[n] = B.connectFlag[n] = B.errorCnt[n] = 0;
    B.mode[n] = CAJ_MODE_PLAIN;
  }
  B.errorFlag = 0;
  // Hooks are cleared here, so the scene has to set them after this call.
  B.recvPadp = B.sendPadp = B.recvFuncp = B.sendFuncp = nullptr;
  B.phase = 0;
  DiskId = DVDGetCurrentDiskID();
  HostID = OSGetTick();
  // The image comes from the scene module: patch and boot it only when it holds the whole
  // header patch and fits the hand-held.
  u8* image = progPtr;
  if (!image || progSize < LYX_IMAGE_PATCHED_SIZE || progSize > LYX_IMAGE_MAX_SIZE || !DiskId) {
    image = nullptr;
  } else {
    // The image is patched in place, so it must lie in writable memory and stay valid while
    // threads may boot it.
    putBe32(image + LYX_IMAGE_HOST_ID, HostID);
    AdjustLyxImageRegistry(image, DiskId->gameName);
  }
  for (int n = 0; n < 4; ++n) {
    if (!B.chanRun[n]) continue;
    // Each thread is given the upper end of its own stack area, as stacks grow downwards.
    LyxThreadInit(n, &Param[n], &Thread[n], ThreadStack + LYX_THREAD_STACK_SIZE * (n + 1), LYX_THREAD_STACK_SIZE,
                  LYX_THREAD_PRIORITY, OpenCallback, image, image ? progSize : 0);
  }
  taskcbExec(taskNum, taskFuncPtr(cajSysCont), prio);
}

void cajSysExit(s32 taskNum) {
  if (!taskcbCheck(taskNum)) return;
  for (int n = 0; n < 4; ++n) {
    // Only ports that run have a thread to stop.
    if (B.chanRun[n]) LyxThreadStop(&Param[n], &Thread[n]);
    B.connectFlag[n] = 0;
  }
  taskcbKill(taskNum);
}

void cajSysCont() { cajSysCont_FQ(); }

void cajSysCont_FQ() {
  for (int n = 0; n < 4; ++n) {
    if (B.chanRun[n] && B.errorCnt[n] >= 10) B.errorFlag = 1;
  }
  for (s32 chan = 0; chan < 4; ++chan) {
    B.connectFlag[chan] = 0;
    LyxThreadParam* p = &Param[chan];
    if (!B.chanRun[chan] || p->working) continue;
    // Counts idle frames of a port that has exchanged before; exchangeStep sets it back to 0. At
    // 10 the check above raises errorFlag, which stays set until the next cajSysEntry.
    if (B.connectFinish[chan]) ++B.errorCnt[chan];
    if (p->usePadType == SI_TYPE_HANDHELD) {
      if (p->result != LYX_RESULT_OK) {
        p->usePadType = 0;  // probe again next frame
      } else if (!p->isConnected) {
        post(p, LYX_CMD_BOOT);
      } else {
        exchangeStep(p, chan);
      }
    } else if (p->usePadType == 0) {
      post(p, LYX_CMD_PROBE);
    } else if (mainPadBufGet(chan)->err == PAD_ERR_NO_CONTROLLER) {
      // An ordinary controller was unplugged, so the port is probed afresh for whatever comes
      // next.
      p->usePadType = 0;
    }
  }
}

void cajRecvPadFuncSet(CajPadFunc funcp) { B.recvPadp = funcp; }
void cajSendPadFuncSet(CajPadFunc funcp) { B.sendPadp = funcp; }
s32 cajConnectChk(s32 chan) { return B.connectFlag[chan]; }

s32 cajSysTransArbitraryChk(s32 flag) {
  B.phase = 0;
  setMode(flag, CAJ_MODE_PLAIN);
  return 1;
}

s32 cajSysTransSyncChk(s32 flag, u8 id) {
  switch (B.phase) {
    case 0:
      setMode(flag, CAJ_MODE_SYNC);
      B.execFlag = static_cast<u8>(flag);
      B.execCnt = B.execEnd = 0;
      B.syncID = id;
      std::memset(B.recvBuf, 0, 5);
      B.phase = 1;
      return 0;
    case 1:
      // The ports stay in sync mode through the phases that follow, so their packets carry execEnd
      // as 1 to the partners.
      if (B.execEnd) B.phase = 2;
      return 0;
    case 2:
    case 3:  // two more frames in which the partners see the end
      ++B.phase;
      return 0;
    case 4:
      B.phase = 0;
      setMode(flag, CAJ_MODE_PLAIN);
      return 1;
    default: return 0;
  }
}

s32 cajSysTransBlkChk(s32 flag, u8* src, u8* dst0, u8* dst1, u8* dst2, u8* dst3, s32 size) {
  // Only the first call takes the buffers and size, which must stay valid until the result is -1;
  // later calls just poll.
  if (B.phase == 0) {
    B.phase = CAJ_PHASE_BLOCK;
    setMode(flag, CAJ_MODE_BLOCK);
    B.size = size;
    B.srcp = src;
    B.dstp[0] = dst0;
    B.dstp[1] = dst1;
    B.dstp[2] = dst2;
    B.dstp[3] = dst3;
    for (int n = 0; n < 4; ++n) B.sdCnt[n] = B.rvCnt[n] = B.modeSub[n] = 0;
    B.execFlag = static_cast<u8>(flag);
    B.execCnt = B.execEnd = 0;
    std::memset(B.recvBuf, 0, 4);
    return 0;
  }
  if (B.phase == CAJ_PHASE_BLOCK && B.execEnd) {
    B.phase = 0;
    setMode(flag, CAJ_MODE_PLAIN);
    return -1;
  }
  return 0;
}
