// Hand-held link threads: one per controller port, each running the commands the per-frame
// link task posts to it (probe, boot or connect, session check, packet exchange).
#pragma once

#include "common/types.h"
#include "platform/include/dvd.h"
#include "platform/include/os.h"

constexpr s32 LYX_THREAD_CHANS = 4;
constexpr u32 LYX_THREAD_STACK_SIZE = 4096;
constexpr s32 LYX_THREAD_PRIORITY = 8;

// Commands posted to a thread's queue.
constexpr u32 LYX_CMD_END = 1;
constexpr u32 LYX_CMD_RESET = 2;
constexpr u32 LYX_CMD_WAIT_GONE = 3;  // wait until the hand-held stops answering
constexpr u32 LYX_CMD_CONTEXT_RESET = 4;
constexpr u32 LYX_CMD_CONTEXT_EXCHANGE = 5;
constexpr u32 LYX_CMD_PROBE = 6;
constexpr u32 LYX_CMD_BOOT = 7;  // boot the image, or connect when there is none
constexpr u32 LYX_CMD_CONNECT = 8;
constexpr u32 LYX_CMD_EXCHANGE = 10;

// Results of a command.
constexpr u8 LYX_RESULT_OK = 0;
constexpr u8 LYX_RESULT_TIMEOUT = 1;  // time-out or no hand-held
constexpr u8 LYX_RESULT_CANCEL = 3;   // cancelled, or the hand-held in an unexpected state

// Context record: 32 bytes, big-endian, kept as it goes over the link.
constexpr s32 LYX_CTX_SIZE = 32;
constexpr s32 LYX_CTX_BOOT_METHOD = 0;         // u8: 1 when a console booted the program
constexpr s32 LYX_CTX_BOOT_CHANNEL = 1;        // u8
constexpr s32 LYX_CTX_CARTRIDGE = 2;           // u8
constexpr s32 LYX_CTX_PORT_FIXED = 3;          // u8: 1 once bound to a session
constexpr s32 LYX_CTX_HOST_ID = 4;             // u32
constexpr s32 LYX_CTX_SESSION_ID = 8;          // u32 (sessionIdA)
constexpr s32 LYX_CTX_CART_INITIAL_CODE = 12;  // u32

// Program image header: the game code, the complement byte over 0xA0..0xBC, the host id.
constexpr s32 LYX_IMAGE_GAME_CODE = 0xAC;
constexpr s32 LYX_IMAGE_COMPLEMENT = 0xBD;
constexpr s32 LYX_IMAGE_HOST_ID = 0xC8;
constexpr s32 LYX_IMAGE_PATCHED_SIZE = 0xCC;  // an image must hold every patched byte

struct LyxThreadParam;
typedef void (*LyxOpenCallback)(LyxThreadParam* paramp, u32 command);

struct LyxThreadParam {
  OSMessageQueue mq;
  OSMessage msg;  // the queue's one slot
  LyxOpenCallback openCallback;
  u8 lyxContextRecv[LYX_CTX_SIZE];
  u32 sessionIdB;
  u8* jbProgramp;
  s32 jbLength;
  u32 usePadType;  // SI type found by the last probe; 0: probe again
  u32 showSiProbeResult;
  s32 showJbResult;
  u32 inputData;
  u32 initialCodeRecv;
  u8 sendBuffer[32];
  u8 recvBuffer[32];
  s8 chan;
  u8 working;
  u8 cancel;
  u8 result;
  u8 status;
  u8 percent;
  u8 inputValid;
  u8 initialCodeRecvDone;
  u8 isConnected;
};

// The alarm that ends a thread's 15 ms retry sleep, and the thread it resumes.
struct LyxThreadAlarm {
  OSAlarm alarm;
  OSThread* thread;
};

extern LyxThreadParam Param[LYX_THREAD_CHANS];
extern u8 LyxContext[LYX_THREAD_CHANS][LYX_CTX_SIZE];
extern LyxThreadAlarm LyxAlarm[LYX_THREAD_CHANS];
extern u32 HostID;
extern DVDDiskID* DiskId;
extern u8 ThreadStack[LYX_THREAD_CHANS * LYX_THREAD_STACK_SIZE];
extern OSThread Thread[LYX_THREAD_CHANS];

void LyxThreadInit(s32 chan, LyxThreadParam* paramp, OSThread* thread, u8* stackBase, u32 stackSize, s32 priority,
                   LyxOpenCallback callback, u8* programp, s32 length);
void LyxThreadStop(LyxThreadParam* paramp, OSThread* thread);
void LyxThreadAlarmHandler(OSAlarm* alarm, OSContext* context);
void* LyxThreadMain(void* paramp);
void OpenCallback(LyxThreadParam* paramp, u32 command);
void AdjustLyxImageRegistry(u8* image, char* gameName);
u8 CalcCrc(u32 data);
