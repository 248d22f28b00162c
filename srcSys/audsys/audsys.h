// Audio front end: puts the sound system and the audio hardware into service and offers
// music (one song at a time), 16 sound-effect slots, fades and one stereo disc stream.
#pragma once

#include "common/types.h"
#include "platform/include/snd.h"
#include "srcSys/stream/smgr.h"
#include "srcSys/syssub/dvdrom.h"

constexpr s32 AP_AUD_MUSIC_NUM = 16;
constexpr s32 AP_AUD_SE_NUM = 16;
constexpr s32 AP_AUD_DSP_HEADER_SIZE = 96;

struct ApAudMusic {
  s32 seqId;  // -1 free
  s32 musicNum;
};

struct ApAudSe {
  s32 voiceId;  // -1 free
};

struct ApAudStream {
  s32 status;  // record 0: the stream machine's state; record 1: 1 = a request is pending
  s32 stopFlag;
  DvdromLoadInfo* ldInfop;  // the header read in progress
  const char* fileName[2];
  s32 grpNum[2];
  s32 datNum[2];
  u32 streamId;  // the stream manager's handle, SMGR_HANDLE_NONE = none
  alignas(32) u8 dspHeader[2][AP_AUD_DSP_HEADER_SIZE];
  STREAMINFO si[2];
};

extern s32 apAudInitFlag;
extern s32 apAudDataGrpDat[2];
extern ApAudMusic apAudMusicBuf[AP_AUD_MUSIC_NUM];
extern ApAudSe apAudSeBuf[AP_AUD_SE_NUM];
extern ApAudStream apAudStreamBuf[2];
extern u32 apAudAramMemArray[2];
extern SND_AUX_REVERBHI apAudAuxRevH;
extern SND_AUX_CHORUS apAudAuxCho;
extern SND_AUX_DELAY apAudAuxDel;
extern s32 apAudInitTaskNum;

// Start-up and per frame.
void apAudSysInit();
void apAudInitTaskEntry(s32 taskNum, u16 taskPrio);
void apAudInitTaskInit();
s32 apAudInitTaskChk();
void apAudInitTaskKill();
void apAudInitDataLoad();
void apAudInit();
void apAudExit();
void apAudSysCont();
void* apAudMalloc(u32 size);
void apAudFree(void* addr);

// Music.
s32 apAudMusicStart(s32 number);
void apAudMusicStop(s32 bufID);
void apAudMusicCont();
s32 apAudMusicCheck(s32 bufID);
void apAudMusicPauseSet(s32 bufID, s32 mode);
void apAudMusicDatNumGet(s32 number, s32* grpNum, s32* datNum);
void apAudFadeSet(s32 frame, u8 volume, s32 stopFlag);

// Sound effects (slots 0 to 15).
s32 apAudSeStart(s32 number);
void apAudSeStop(s32 bufID);
void apAudSeAllStop();
void apAudSeCont();
s32 apAudSeCheck(s32 bufID);
void apAudSeVolumeSet(s32 bufID, s32 volume);  // bufID -1: every slot in use; volume 0..127
void apAudSteMonoSet(s32 mode);

// Stream.
void apAudStreamStart(s32 grpL, s32 datL, s32 grpR, s32 datR);
void apAudStreamStop();
s32 apAudStreamCheck();  // 0 busy (starting, playing or requested), -1 idle
void apAudStreamCont();
void apAudSysDisp(s32 px, s32 py);
