// Voice front end (task 10): one recognition request at a time over the voice system glue,
// listening while the microphone's push button is held, pause and re-plug handling, and a
// level meter of the microphone input.
#pragma once

#include "common/types.h"

// Bits of UVrsBuf::flg.
enum : u32 {
  UVRS_FLG_REQ = 0x80000000u,       // a recognition is wanted, its outcome not yet here
  UVRS_FLG_READY = 0x40000000u,     // results or a failure bit can be read
  UVRS_FLG_STOP = 0x20000000u,      // listening stops at the next run of the task
  UVRS_FLG_REPLUG = 0x10000000u,    // listening restarted after the microphone came back
  UVRS_FLG_MIC = 0x08000000u,       // a microphone is present
  UVRS_FLG_PAUSE = 0x04000000u,     // pause requested
  UVRS_FLG_PAUSECUT = 0x02000000u,  // listening was cut by the pause
  UVRS_FLG_TIMEOUT = 0x00800000u,   // failure: nothing recognized in time
  UVRS_FLG_OVERLOAD = 0x00400000u,  // failure: input too loud
  UVRS_FLG_FAILURE = 0x00E00000u,
};

enum { UVRS_RESULT_NUM = 3, UVRS_LEVEL_SAMPLES = 44100 };

struct UVrsResult {
  s32 max;  // results delivered for the utterance
  s32 nbrWords;
  s32 wordID;  // word 1 of the sentence: the recognized word
  s32 conf;    // 0 to 10000
};

struct UVrsContext {
  u32* ctxDatp;
  u32* gcdDatp;
  u32* wrdDatp;
  u32 ctxSize, gcdSize, wrdSize;  // bytes of the three items
  s32 grpNum, datNum;             // the data item the context block came from; -1 when none
};

struct UVrsBuf {
  u32 flg;
  s32 recogMode;  // listening mode 0..3
  s32 phase;      // 0 armed, 1 listening, 10 stopped, 11 microphone plugged in again
  s32 energyLevel;
  s32 snrLevel;
  s32 micLevel;
  s32 micLevelOld;
  s32 minLevel;  // dB at which the meter reads 0
  s32 split;     // meter value at 0 dB
  UVrsResult resultBuf[UVRS_RESULT_NUM];
  UVrsContext contBuf;
};

struct UVrsLvlBlock {
  s16* buffer;  // UVRS_LEVEL_SAMPLES samples, heap 1
  s32 currTop;
  s32 currButtom;  // read index in the microphone library's ring
};

extern UVrsBuf uVrsBuf;
extern UVrsLvlBlock uVrslvlBlock;

void uVrsEntry();
void uVrsInit();
// The task's first step without the disc: clears the front end, starts the glue with the
// language (the disc's data group 5 item 0 in the game) and the recognition data of the next
// request, listening push-to-talk, three results, five seconds. False when the speech engine
// refuses the language.
bool uVrsStart(u32* language, u32 languageSize, const UVrsContext& context);
void uVrsCont();
void uVrsExit();
// The task's last step without the task: frees the level ring and stops the glue.
void uVrsEnd();

// Whether a context, grammar and word-list block from the disc stay inside the fields they
// were copied into when the speech engine reads them: the context and grammar blocks as far
// as the size word at their offset 4 says, the word list through its count (offset 4) of
// NUL-terminated words from offset 8. A missing block or a field under 8 bytes does not fit.
bool uVrsContextFits(const u8* ctx, s32 ctxSize, const u8* gcd, s32 gcdSize, const u8* wrd, s32 wrdSize);

// grpNum and datNum name the data item the context block came from (-1: none), for the
// message that names a context the engine refuses.
void uVrsContextSet(u32* ctxDatp, u32 ctxSize, u32* gcdDatp, u32 gcdSize, u32* wrdDatp, u32 wrdSize, s32 grpNum = -1,
                    s32 datNum = -1);
void uVrsContextEcdSet(s32 grpNum, s32 datNum);
void uVrsReq();
void uVrsStop();
void uVrsInit2();
void uVrsPauseSet();
void uVrsPauseClear();

u32 uVrsResultCk();
u32 uVrsResultFlgGet();
UVrsResult* uVrsResultGet(s32 index);  // NULL unless results are ready and index is 0..2
u32 uVrsReqCk();
u32 uVrsProbeInCk();
u32 uVrsMicSetProbeCk();
s32 uVrsMicLevelGet();
void uVrsMicLevelInfoSet(s32 minLevel, s32 split);

// Hooks given to the glue.
void uVrsResultCb();
void uVrsProbeCb(s32 mode);

// Meter value of the newest samples: 0 at minLevel dB and below, n at 0 dB; -1 with no
// active microphone.
s32 uVrsZoMCLevelGet(s32 minLevel, s32 n);
