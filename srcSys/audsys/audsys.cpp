// Audio front end: sound-system start-up from data group 2, music, sound effects, fades and
// the stereo stream's start-up (its two channel headers are read from the disc, then the
// stream manager plays the pair).
#include "srcSys/audsys/audsys.h"

#include <cstdio>
#include <cstring>

#include "platform/include/ai.h"
#include "platform/include/os.h"
#include "platform/include/ar.h"
#include "platform/include/arq.h"
#include "common/byteorder.h"
#include "srcSys/syssub/dvdaccess.h"
#include "srcSys/syssub/ecd.h"
#include "srcSys/syssub/font.h"
#include "srcSys/syssub/mem.h"
#include "srcSys/syssub/task.h"

s32 apAudInitFlag = 0;
s32 apAudDataGrpDat[2] = {1, 0};
ApAudMusic apAudMusicBuf[AP_AUD_MUSIC_NUM];
ApAudSe apAudSeBuf[AP_AUD_SE_NUM];
ApAudStream apAudStreamBuf[2];
u32 apAudAramMemArray[2];
SND_AUX_REVERBHI apAudAuxRevH;
SND_AUX_CHORUS apAudAuxCho;
SND_AUX_DELAY apAudAuxDel;
s32 apAudInitTaskNum = 0;

namespace {

constexpr s32 kSoundGrp = 2;
constexpr s32 kPoolDat = 646, kProjDat = 647, kSdirDat = 648, kSampDat = 649, kSongDat = 650;
constexpr const char* kStreamFile[3] = {"add00dat.bin", "add01dat.bin", "add02dat.bin"};

void* apAudPoolp = nullptr;
void* apAudProjp = nullptr;
void* apAudSdirp = nullptr;
void* apAudSampp = nullptr;

bool musicIndexOk(s32 bufID) { return bufID >= 0 && bufID < AP_AUD_MUSIC_NUM; }
bool seIndexOk(s32 bufID) { return bufID >= 0 && bufID < AP_AUD_SE_NUM; }
SND_SEQID seqOf(const ApAudMusic& m) { return static_cast<SND_SEQID>(m.seqId); }
SND_VOICEID voiceOf(const ApAudSe& s) { return static_cast<SND_VOICEID>(s.voiceId); }

void streamIdle(ApAudStream& st) {
  st.status = 0;
  st.stopFlag = 0;
  st.streamId = SMGR_HANDLE_NONE;
}

// Byte offset and size of a stream item in its archive, from the group's offset table;
// false when the table does not hold the item or the item cannot hold a channel header.
bool streamItem(s32 grp, s32 dat, u32* offset, u32* size) {
  // Entry 0 is the table's size: entries past it are not offsets, whatever was loaded.
  const s32 tableEntries = ecdExHeadDataOfsPointGet(grp, 0) / 4;
  if (dat < 0 || dat + 1 >= tableEntries) return false;
  const s32 from = ecdExHeadDataOfsPointGet(grp, dat);
  const s32 to = ecdExHeadDataOfsPointGet(grp, dat + 1);
  if (from <= 0 || to < from || to - from < AP_AUD_DSP_HEADER_SIZE) return false;
  *offset = static_cast<u32>(from);
  *size = static_cast<u32>(to - from);
  return true;
}

// Starts the header read of channel ch; state `next` once it runs, 100 (end) for an item
// that is not there.
void headerReadStart(ApAudStream& st, s32 ch, s32 next) {
  u32 offset = 0, size = 0;
  if (!streamItem(st.grpNum[ch], st.datNum[ch], &offset, &size)) {
    st.status = 100;
    return;
  }
  st.ldInfop = dvdromLoadSyncStartStream(st.fileName[ch], reinterpret_cast<s8*>(st.dspHeader[ch]),
                                         AP_AUD_DSP_HEADER_SIZE, static_cast<s32>(offset));
  if (st.ldInfop) st.status = next;
}

bool headerReadDone(ApAudStream& st) {
  if (dvdromLoadSyncChk(st.ldInfop) != 0) return false;
  dvdromLoadFree(st.ldInfop);
  st.ldInfop = nullptr;
  return true;
}

// A header that its archive or its own data contradict still plays as it is read (the low
// 16 bits of its rate, its length held to the item), but it is named once, with its archive
// and item, since what it plays is most likely not sound: an item that does not start on the
// archive's 32-byte boundary has its header read from inside another item; a rate above
// 65535 Hz does not fit the stream's frequency, one of 0 ends the stream unplayed; a length
// past the item's data is a header of another, longer item.
void headerCheck(const ApAudStream& st, s32 ch, u32 offset, u32 length, u32 room) {
  const u8* h = st.dspHeader[ch];
  const u32 rate = be32(h + 8);
  char why[128];
  if (offset % 32 != 0) {
    std::snprintf(why, sizeof why, "the item starts at byte %u, not on a 32-byte boundary, inside another item",
                  offset);
  } else if (rate > 0xFFFF && (rate & 0xFFFF) != 0) {
    std::snprintf(why, sizeof why, "its sample rate of %u Hz does not fit a stream's 16 bits (it plays at %u Hz)", rate,
                  rate & 0xFFFF);
  } else if (rate > 0xFFFF) {
    std::snprintf(why, sizeof why,
                  "its sample rate of %u Hz does not fit a stream's 16 bits (the stream ends unplayed)", rate);
  } else if (rate == 0) {
    std::snprintf(why, sizeof why, "its sample rate is 0 (the stream ends unplayed)");
  } else if (length > room) {
    std::snprintf(why, sizeof why, "its %u bytes of sound run past the item's %u (it plays those)", length, room);
  } else {
    return;
  }
  if (ecdItemFirstNamed(st.grpNum[ch], st.datNum[ch])) {
    OSReport("audsys: %s item %d: stream header contradicted by the data: %s\n", st.fileName[ch], st.datNum[ch], why);
  }
}

// The channel's description from its header. The length is what the header gives, held to
// the ADPCM data the item holds; false for a channel with no data or no sample rate.
bool channelInfo(ApAudStream& st, s32 ch) {
  u32 offset = 0, size = 0;
  if (!streamItem(st.grpNum[ch], st.datNum[ch], &offset, &size)) return false;
  const u8* h = st.dspHeader[ch];
  STREAMINFO& si = st.si[ch];
  u32 length = be32(h + 4) / 2 / 32 * 32;
  const u32 room = (size - AP_AUD_DSP_HEADER_SIZE) / 32 * 32;
  headerCheck(st, ch, offset, length, room);
  if (length > room) length = room;
  si.filename = st.fileName[ch];
  si.frq = static_cast<u16>(be32(h + 8) & 0xFFFF);
  si.length = length;
  si.offset = offset + AP_AUD_DSP_HEADER_SIZE;
  for (s32 i = 0; i < 8; ++i) {
    si.adpcmInfo.coefTab[i][0] = bes16(h + 28 + 4 * i);
    si.adpcmInfo.coefTab[i][1] = bes16(h + 30 + 4 * i);
  }
  return si.length > 0 && si.frq > 0;
}

}  // namespace

// ---- Start-up and per frame -----------------------------------------------------------
void apAudSysInit() { apAudInitFlag = 0; }

void apAudInitTaskEntry(s32 taskNum, u16 taskPrio) {
  apAudInitTaskNum = taskNum;
  if (apAudInitFlag == 0) taskcbExec(taskNum, taskFuncPtr(apAudInitTaskInit), taskPrio);
}

void apAudInitTaskInit() {
  if (taskcbPhaseGet(apAudInitTaskNum) == 0) {
    taskcbPhaseSet(apAudInitTaskNum, 1);
    apAudInitDataLoad();
    return;
  }
  if (dvdAccessEndChk() != 0) return;
  apAudInit();
  taskcbFuncSet(apAudInitTaskNum, taskFuncPtr(apAudInitTaskKill));
}

s32 apAudInitTaskChk() { return taskcbCheck(apAudInitTaskNum) == 0 ? 1 : 0; }

void apAudInitTaskKill() { taskcbKill(apAudInitTaskNum); }

void apAudInitDataLoad() {
  dvdAccessSetAddData(kSoundGrp, kPoolDat, kSdirDat, dvdromBufCode(2));
  dvdAccessSetAddData(kSoundGrp, kSampDat, kSampDat, dvdromBufCode(1));
}

void apAudInit() {
  apAudInitFlag = 1;
  for (ApAudMusic& m : apAudMusicBuf) m = ApAudMusic{-1, 0};
  for (ApAudSe& s : apAudSeBuf) s.voiceId = -1;
  for (ApAudStream& st : apAudStreamBuf) {
    streamIdle(st);
    st.ldInfop = nullptr;
  }

  ARInit(apAudAramMemArray, 2);
  ARQInit();
  AIInit(nullptr);

  apAudPoolp = ecdExLoadDataOfsPointGet(kSoundGrp, kPoolDat);
  apAudProjp = ecdExLoadDataOfsPointGet(kSoundGrp, kProjDat);
  apAudSdirp = ecdExLoadDataOfsPointGet(kSoundGrp, kSdirDat);
  apAudSampp = ecdExLoadDataOfsPointGet(kSoundGrp, kSampDat);

  static const SND_HOOKS hooks = {apAudMalloc, apAudFree};
  sndSetHooks(&hooks);
  sndInit(64, 48, 16, 1, 0, 0xF00000);

  // Without all four items there are no groups to push: music and effects stay silent.
  if (apAudPoolp && apAudProjp && apAudSdirp && apAudSampp) {
    sndPushGroup(apAudProjp, static_cast<u16>(apAudDataGrpDat[1]), apAudSampp, apAudSdirp, apAudPoolp);
    sndPushGroup(apAudProjp, static_cast<u16>(apAudDataGrpDat[0]), apAudSampp, apAudSdirp, apAudPoolp);
  }
  dvdAccessFreeAddData(kSoundGrp, kSampDat, 0);  // the samples now live in auxiliary memory
  apAudSampp = nullptr;

  apAudAuxRevH = SND_AUX_REVERBHI{};
  apAudAuxRevH.tempDisableFX = FALSE;
  apAudAuxRevH.time = 1.2f;
  apAudAuxRevH.preDelay = 0.0f;
  apAudAuxRevH.damping = 0.5f;
  apAudAuxRevH.coloration = 0.5f;
  apAudAuxRevH.crosstalk = 0.0f;
  apAudAuxRevH.mix = 0.8f;
  apAudAuxCho = SND_AUX_CHORUS{};
  apAudAuxCho.baseDelay = 15;
  apAudAuxCho.variation = 0;
  apAudAuxCho.period = 500;
  apAudAuxDel = SND_AUX_DELAY{{250, 350, 375}, {20, 10, 45}, {60, 60, 80}, FALSE};
  sndAuxCallbackPrepareReverbHI(&apAudAuxRevH);
  sndAuxCallbackPrepareChorus(&apAudAuxCho);
  sndAuxCallbackPrepareDelay(&apAudAuxDel);
  sndSetAuxProcessingCallbacks(0, sndAuxCallbackReverbHI, &apAudAuxRevH, 255, 0, sndAuxCallbackDelay, &apAudAuxDel, 255,
                               0);

  smgrInit();
  sndVolume(127, 0, 255);
}

void apAudExit() {
  if (apAudInitFlag == 0) return;
  sndAuxCallbackShutdownReverbHI(&apAudAuxRevH);
  sndAuxCallbackShutdownChorus(&apAudAuxCho);
  sndAuxCallbackShutdownDelay(&apAudAuxDel);
  sndQuit();
  smgrExit();
  ARReset();
  ARQReset();
  AIReset();
  dvdAccessFreeAddData(kSoundGrp, kPoolDat, 0);
  apAudInitFlag = 0;
}

void apAudSysCont() {
  if (apAudInitFlag == 0) return;
  apAudMusicCont();
  apAudSeCont();
  apAudStreamCont();
}

void* apAudMalloc(u32 size) { return memMalloc(2, 32, size); }
void apAudFree(void* addr) { memFree(addr); }

// ---- Music ----------------------------------------------------------------------------
s32 apAudMusicStart(s32 number) {
  if (apAudInitFlag == 0) return 0;
  apAudMusicStop(0);
  s32 grp = 0, dat = 0;
  apAudMusicDatNumGet(number, &grp, &dat);
  void* arrangement = ecdDataOfsPointGet(grp, dat);
  // A song whose arrangement is not loaded is not played: the record stays free.
  const SND_SEQID id =
      arrangement && number >= 0 && number <= 0xFFFF
          ? sndSeqPlayEx(static_cast<u16>(apAudDataGrpDat[0]), static_cast<u16>(number), arrangement, nullptr, 0)
          : SND_ID_ERROR;
  apAudMusicBuf[0] = ApAudMusic{static_cast<s32>(id), number};
  return 0;
}

void apAudMusicStop(s32 bufID) {
  if (apAudInitFlag == 0 || !musicIndexOk(bufID)) return;
  ApAudMusic& m = apAudMusicBuf[bufID];
  if (m.seqId != -1) sndSeqStop(seqOf(m));
  m.seqId = -1;
}

void apAudMusicCont() {
  ApAudMusic& m = apAudMusicBuf[0];
  if (m.seqId != -1 && sndSeqGetValid(seqOf(m)) == 0) m.seqId = -1;
}

s32 apAudMusicCheck(s32 bufID) {
  if (apAudInitFlag == 0) return 0;
  if (!musicIndexOk(bufID) || apAudMusicBuf[bufID].seqId == -1) return -1;
  return apAudMusicBuf[bufID].musicNum;
}

void apAudMusicPauseSet(s32 bufID, s32 mode) {
  if (apAudInitFlag == 0 || !musicIndexOk(bufID)) return;
  const ApAudMusic& m = apAudMusicBuf[bufID];
  if (m.seqId == -1) return;
  if (mode == 0) {
    sndSeqContinue(seqOf(m));
  } else {
    sndSeqPause(seqOf(m));
  }
}

void apAudMusicDatNumGet(s32 number, s32* grpNum, s32* datNum) {
  *grpNum = kSoundGrp;
  *datNum = kSongDat + number;
}

void apAudFadeSet(s32 frame, u8 volume, s32 stopFlag) {
  if (apAudInitFlag == 0) return;
  // Frames of 16.66666 ms, truncated to what a 16-bit time holds.
  const f32 ms = static_cast<f32>(frame) * 16.66666f;
  const u16 time = ms <= 0.0f ? 0 : ms >= 65535.0f ? 0xFFFF : static_cast<u16>(ms);
  const ApAudMusic& m = apAudMusicBuf[0];
  if (m.seqId != -1) sndSeqVolume(volume, time, seqOf(m), static_cast<u8>(stopFlag & 1));
  if (stopFlag & 2) apAudSeAllStop();
  if (stopFlag & 4) apAudStreamStop();
}

// ---- Sound effects --------------------------------------------------------------------
s32 apAudSeStart(s32 number) {
  if (apAudInitFlag == 0) return 0;
  for (s32 i = 0; i < AP_AUD_SE_NUM; ++i) {
    if (apAudSeBuf[i].voiceId != -1) continue;
    apAudSeBuf[i].voiceId = static_cast<s32>(sndFXStartEx(static_cast<u16>(number), 127, 63, 0));
    return i;
  }
  return -1;
}

void apAudSeStop(s32 bufID) {
  if (apAudInitFlag == 0 || !seIndexOk(bufID)) return;
  ApAudSe& s = apAudSeBuf[bufID];
  if (s.voiceId != -1) sndFXKeyOff(voiceOf(s));
  s.voiceId = -1;
}

void apAudSeAllStop() {
  for (s32 i = 0; i < AP_AUD_SE_NUM; ++i) apAudSeStop(i);
}

void apAudSeCont() {
  for (ApAudSe& s : apAudSeBuf) {
    if (s.voiceId != -1 && sndFXCheck(voiceOf(s)) == SND_ID_ERROR) s.voiceId = -1;
  }
}

s32 apAudSeCheck(s32 bufID) {
  if (apAudInitFlag == 0 || !seIndexOk(bufID)) return 0;
  return apAudSeBuf[bufID].voiceId != -1 ? 1 : 0;
}

void apAudSeVolumeSet(s32 bufID, s32 volume) {
  if (apAudInitFlag == 0) return;
  const u8 v = static_cast<u8>(volume);
  for (s32 i = 0; i < AP_AUD_SE_NUM; ++i) {
    if ((bufID == -1 || bufID == i) && apAudSeBuf[i].voiceId != -1) sndFXCtrl(voiceOf(apAudSeBuf[i]), 7, v);
  }
}

void apAudSteMonoSet(s32 mode) { sndOutputMode(mode == 0 ? SND_OUTPUTMODE_MONO : SND_OUTPUTMODE_STEREO); }

// ---- Stream ---------------------------------------------------------------------------
void apAudStreamStart(s32 grpL, s32 datL, s32 grpR, s32 datR) {
  if (apAudInitFlag == 0) return;
  // Streams live in the archives of groups 0 to 2; a request for another group is not made.
  if (grpL < 0 || grpL > 2 || grpR < 0 || grpR > 2) return;
  ApAudStream& rq = apAudStreamBuf[1];
  rq.status = 1;
  rq.grpNum[0] = grpL;
  rq.datNum[0] = datL;
  rq.grpNum[1] = grpR;
  rq.datNum[1] = datR;
  rq.fileName[0] = kStreamFile[grpL];
  rq.fileName[1] = kStreamFile[grpR];
  apAudStreamStop();
}

void apAudStreamStop() {
  if (apAudInitFlag == 0) return;
  if (apAudStreamBuf[0].status != 0) apAudStreamBuf[0].stopFlag = 1;
}

s32 apAudStreamCheck() {
  if (apAudInitFlag == 0) return -1;
  return apAudStreamBuf[0].status == 0 && apAudStreamBuf[1].status == 0 ? -1 : 0;
}

void apAudStreamCont() {
  ApAudStream& st = apAudStreamBuf[0];
  ApAudStream& rq = apAudStreamBuf[1];
  switch (st.status) {
    case 0:
      if (rq.status != 1) return;
      rq.status = 0;
      st.status = 1;
      st.stopFlag = 0;
      st.streamId = SMGR_HANDLE_NONE;
      for (s32 ch = 0; ch < 2; ++ch) {
        st.fileName[ch] = rq.fileName[ch];
        st.grpNum[ch] = rq.grpNum[ch];
        st.datNum[ch] = rq.datNum[ch];
      }
      [[fallthrough]];
    case 1: headerReadStart(st, 0, 2); return;
    case 2:
      if (!headerReadDone(st)) return;
      st.status = 3;
      [[fallthrough]];
    case 3: headerReadStart(st, 1, 4); return;
    case 4:
      if (!headerReadDone(st)) return;
      st.status = 5;
      // A channel whose header gives no data or no rate ends the stream before it plays.
      if (!channelInfo(st, 0) || !channelInfo(st, 1)) {
        st.status = 100;
        return;
      }
      st.streamId = smgrAllocateStereo(&st.si[0], &st.si[1], 112);
      return;
    case 5:
      if (st.stopFlag || smgrIsAnyActive() == 0) {
        st.status = 100;
        if (st.streamId != SMGR_HANDLE_NONE) smgrFree(st.streamId);
      }
      return;
    case 100: streamIdle(st); return;
    case 90: headerReadStart(st, 0, 91); return;
    case 91:
      if (!headerReadDone(st)) return;
      streamIdle(st);
      return;
    default: return;
  }
}

void apAudSysDisp(s32 px, s32 py) {
  dbgFontPrintf(px, py, 0, "%s",
                "SE\x90\xA7\x8C\xE4\x83\x6F\x83\x62\x83\x74\x83\x40\x93\xE0\x97\x65");  // SE制御バッファ内容
  for (s32 i = 0; i < AP_AUD_SE_NUM; ++i) {
    dbgFontPrintf(px + 16 + 56 * (i % 8), py + 20 + 20 * (i / 8), 0, "%4d", apAudSeBuf[i].voiceId);
  }
}
