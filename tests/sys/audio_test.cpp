// Stream manager and audio front end on a disc written by the test: stream channels as
// DSP-ADPCM items, the sound data of group 2, the host sound system underneath.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/include/ar.h"
#include "common/byteorder.h"
#include "platform/include/host.h"
#include "platform/include/snd.h"
#include "srcSys/audsys/audsys.h"
#include "srcSys/stream/smgr.h"
#include "srcSys/syssub/dvdrom.h"
#include "srcSys/syssub/dvdaccess.h"
#include "srcSys/syssub/ecd.h"
#include "srcSys/syssub/task.h"
#include "tests/support/sys_fixture.h"
#include "platform/include/vi.h"

namespace {

using Bytes = std::vector<u8>;

// Archive: offset table padded to 32, items on 32-byte boundaries, end marker.
Bytes archive(const std::vector<Bytes>& items, std::vector<u32>* offsets) {
  const size_t table = (items.size() + 1) * 4;
  Bytes out((table + 31) / 32 * 32, 0);
  offsets->clear();
  for (size_t i = 0; i < items.size(); ++i) {
    putBe32(&out[4 * i], static_cast<u32>(out.size()));
    offsets->push_back(static_cast<u32>(out.size()));
    out.insert(out.end(), items[i].begin(), items[i].end());
    out.resize((out.size() + 31) / 32 * 32, 0);
  }
  putBe32(&out[4 * items.size()], static_cast<u32>(out.size()));
  const size_t marker = out.size();
  out.resize(marker + 32, 0);
  std::memcpy(&out[marker], "end\x1A", 4);
  return out;
}

// ADPCM frames with no prediction at scale 2048: every sample of frame f is
// (f % period + 1) x 2048, so a played sample tells where it came from.
s16 expectedSample(u32 i, u32 period) { return static_cast<s16>((i / 14 % period + 1) * 2048); }
Bytes adpcm(u32 bytes, u32 period) {
  Bytes d(bytes);
  for (u32 f = 0; f < bytes / 8; ++f) {
    const u8 nib = static_cast<u8>(f % period + 1);
    d[f * 8] = 0x0B;
    for (int k = 1; k < 8; ++k) d[f * 8 + k] = static_cast<u8>(nib << 4 | nib);
  }
  return d;
}

// A channel item: the 96-byte header (nibbles, rate) and `bytes` of ADPCM data.
Bytes channel(u32 nibbles, u32 rate, u32 bytes, u32 period) {
  Bytes item(96, 0);
  putBe32(&item[0], nibbles / 16 * 14);
  putBe32(&item[4], nibbles);
  putBe32(&item[8], rate);
  Bytes data = adpcm(bytes, period);
  item.insert(item.end(), data.begin(), data.end());
  return item;
}

void writeFile(const std::string& path, const Bytes& b) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Group 1: stream channels. Item 0 60000 bytes (period 7), 1 60000 bytes (period 5),
// 2 10000 bytes, 3 a header claiming more data than the item holds, 4 a header with no rate
// (its rate's low 16 bits are 0), 5 an item whose offset has its low byte flipped (its header
// is read from the data around it).
struct Disc {
  std::string dir;
  std::vector<u32> g1;
  Disc() {
    // One folder per process: the test runner runs cases side by side.
    dir = std::string(TEST_BINARY_DIR) + "/audio_disc_" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    std::vector<Bytes> items = {channel(120000, 32000, 60000, 7), channel(120000, 32000, 60000, 5),
                                channel(20000, 32000, 10000, 3),  channel(2000000, 32000, 4096, 3),
                                channel(8192, 0x10000, 4096, 3),  channel(20000, 32000, 10000, 3)};
    Bytes g1File = archive(items, &g1);
    putBe32(&g1File[4 * 5], g1[5] ^ 0xFF);
    writeFile(dir + "/add01dat.bin", g1File);
    std::vector<Bytes> g2(652, Bytes(32, 0));
    for (int i = 646; i < 652; ++i) g2[i][0] = static_cast<u8>(i - 640);
    std::vector<u32> offs;
    writeFile(dir + "/add02dat.bin", archive(g2, &offs));
  }
  ~Disc() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};
const Disc& disc() {
  static Disc d;
  return d;
}

void retrace(int n = 1) {
  for (int i = 0; i < n; ++i) VIWaitForRetrace();
}

class SmgrTest : public SysTest {
 protected:
  void SetUp() override {
    SysTest::SetUp();
    ASSERT_TRUE(hostDiscSetRoot(disc().dir.c_str()));
    dvdromSysInit();
    ARInit(aram, 2);
    ASSERT_EQ(sndInit(64, 48, 16, 1, 0, 0xF00000), SND_ERR_OK);
    smgrInit();
  }
  STREAMINFO info(s32 item, u32 length) {
    STREAMINFO si{};
    si.filename = "add01dat.bin";
    si.frq = 32000;
    si.offset = disc().g1[item] + 96;
    si.length = length;
    return si;
  }
  static STREAM* slot(u32 handle) {
    for (STREAM& s : streamMgr.streams) {
      if (s.state != 0 && s.handle == handle) return &s;
    }
    return nullptr;
  }
  // Retraces until no slot is in use (at most `limit`); the count run.
  static int runToEnd(int limit) {
    int n = 0;
    while (smgrIsAnyActive() && n < limit) {
      retrace();
      ++n;
    }
    return n;
  }
  u32 aram[2] = {};
};

}  // namespace

TEST_F(SmgrTest, ChannelPlaysItsDataThenOneSilentHalfAndEnds) {
  STREAMINFO l = info(0, 60000), r = info(1, 60000);
  const u32 h = smgrAllocateStereo(&l, &r, 112);
  ASSERT_NE(h, SMGR_HANDLE_NONE);
  STREAM* left = slot(h);
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->state, 2);
  const SND_STREAMID lid = left->stid, rid = left->child->stid;
  retrace();  // both first reads complete in one interrupt: the pair starts together
  EXPECT_EQ(left->state, 4);
  EXPECT_EQ(left->child->state, 4);
  HostSndStreamState st{};
  ASSERT_TRUE(hostSndStream(lid, &st));
  EXPECT_TRUE(st.active);
  EXPECT_EQ(st.vol, 112);
  EXPECT_EQ(st.pan, 0);
  ASSERT_TRUE(hostSndStream(rid, &st));
  EXPECT_EQ(st.pan, 127);
  EXPECT_LT(runToEnd(2000), 2000);
  // 27456 + 27456 + 5088 bytes read; the rest of the last half played as silence.
  EXPECT_EQ(left->playOffset, 60000u);
  u32 n = 0;
  const s16* pcm = hostSndStreamCapture(lid, &n);
  const u32 dataSamples = 60000 / 8 * 14;
  // Ends at the update after the empty refill: three halves played.
  ASSERT_GE(n, 3 * SMGR_HALF_SAMPLES);
  EXPECT_LT(n, 3 * SMGR_HALF_SAMPLES + 2000);
  for (u32 i = 0; i < dataSamples; i += 997) ASSERT_EQ(pcm[i], expectedSample(i, 7)) << i;
  for (u32 i = dataSamples; i < n; i += 991) ASSERT_EQ(pcm[i], 0) << i;
  const s16* rpcm = hostSndStreamCapture(rid, &n);
  EXPECT_EQ(rpcm[50000], expectedSample(50000, 5));
  ASSERT_TRUE(hostSndStream(lid, &st));
  EXPECT_FALSE(st.active);
}

TEST_F(SmgrTest, ShortChannelEndsAfterItsFirstHalf) {
  STREAMINFO l = info(2, 10000), r = info(2, 10000);
  ASSERT_NE(smgrAllocateStereo(&l, &r, 100), SMGR_HANDLE_NONE);
  retrace();
  EXPECT_EQ(streamMgr.streams[0].active, 0);  // the start found nothing for the second half
  const int frames = runToEnd(400);
  EXPECT_GE(frames, 89);  // one half: 48048 samples at 32000 Hz
  EXPECT_LE(frames, 92);
}

TEST_F(SmgrTest, NoSecondFreeSlotLeavesEverythingAsItWas) {
  STREAMINFO a = info(0, 60000);
  ASSERT_NE(smgrAllocateStereo(&a, &a, 100), SMGR_HANDLE_NONE);
  streamMgr.streams[2].state = 1;  // a third slot in use
  const u32 next = streamMgr.nextStreamHandle;
  EXPECT_EQ(smgrAllocateStereo(&a, &a, 100), SMGR_HANDLE_NONE);
  EXPECT_EQ(streamMgr.streams[3].state, 0);
  EXPECT_EQ(streamMgr.streams[2].state, 1);
  EXPECT_EQ(streamMgr.streams[0].state, 2);
  EXPECT_GE(streamMgr.nextStreamHandle, next);
  streamMgr.streams[2].state = 0;
}

TEST_F(SmgrTest, FreeDuringARefillWaitsForTheRead) {
  hostDiscSetReadDelay(30);
  STREAMINFO l = info(0, 60000), r = info(1, 60000);
  const u32 h = smgrAllocateStereo(&l, &r, 112);
  retrace(30);  // started; the second half's read is in flight
  STREAM* left = slot(h);
  ASSERT_NE(left, nullptr);
  ASSERT_EQ(left->state, 4);
  ASSERT_EQ(left->dvdPending, 1);
  smgrFree(h);
  HostSndStreamState st{};
  ASSERT_TRUE(hostSndStream(left->stid, &st));
  EXPECT_EQ(st.vol, 0);
  retrace();  // next update: deactivated, but the read is in flight
  ASSERT_TRUE(hostSndStream(left->stid, &st));
  EXPECT_FALSE(st.active);
  EXPECT_EQ(left->state, 4);
  EXPECT_EQ(left->shutdownPending, 1);
  retrace(28);
  EXPECT_EQ(left->state, 4);
  retrace();  // the read completes
  EXPECT_EQ(left->state, 0);
  EXPECT_EQ(runToEnd(5), 0);
}

TEST_F(SmgrTest, FailedOrImpossibleFirstReadEndsOnlyThatChannel) {
  hostDiscInjectError(1);  // the left channel's first read fails
  STREAMINFO l = info(0, 60000), r = info(1, 60000);
  const u32 h = smgrAllocateStereo(&l, &r, 112);
  retrace();
  EXPECT_EQ(streamMgr.streams[0].state, 0);
  EXPECT_EQ(streamMgr.streams[1].state, 4);  // the partner plays on alone
  EXPECT_EQ(streamMgr.streams[1].parent, nullptr);
  smgrFree(h + 1);
  retrace(2);
  EXPECT_EQ(smgrIsAnyActive(), 0u);

  // The other order: the left's read is in and waits for the right's, which fails.
  hostDiscInjectError(1, 1);
  const u32 h2 = smgrAllocateStereo(&l, &r, 112);
  retrace();
  EXPECT_EQ(streamMgr.streams[1].state, 0);
  EXPECT_EQ(streamMgr.streams[0].state, 4);
  EXPECT_EQ(streamMgr.streams[0].child, nullptr);
  smgrFree(h2);
  retrace(2);
  EXPECT_EQ(smgrIsAnyActive(), 0u);

  STREAMINFO missing = l;
  missing.filename = "nofile.bin";
  ASSERT_NE(smgrAllocateStereo(&missing, &missing, 112), SMGR_HANDLE_NONE);
  EXPECT_EQ(smgrIsAnyActive(), 0u);  // neither channel could open: nothing hangs
}

namespace {

class AudTest : public SmgrTest {
 protected:
  void SetUp() override {
    SysTest::SetUp();
    apAudSysInit();
    ASSERT_TRUE(hostDiscSetRoot(disc().dir.c_str()));
    dvdromSysInit();
    ecdExSysInit();
    ecdExHeadBufAlloc(10);
    ecdExHeadBufAllInit();
    ecdExLoadBufAlloc(512);
    ecdExLoadBufAllInit();
    for (s32 g : {1, 2}) {
      ASSERT_NE(ecdExHeadLoadSyncStart(g, 700), nullptr);
      while (ecdExHeadLoadSyncChk(g)) retrace();
    }
    load(646, 648, 2);
    load(649, 649, 1);
    load(650, 651, 2);
  }
  static void load(s32 from, s32 to, s32 heap) {
    ASSERT_NE(ecdExLoadSyncStart(2, from, to, dvdromBufCode(heap)), nullptr);
    while (ecdExLoadSyncChk(2, from)) retrace();
  }
  static void frame(int n = 1) {
    for (int i = 0; i < n; ++i) {
      apAudSysCont();
      retrace();
    }
  }
  static HostSndCall lastCall(const char* name) {
    for (u32 i = hostSndCallCount(); i-- > 0;) {
      if (std::strcmp(hostSndCallGet(i).name, name) == 0) return hostSndCallGet(i);
    }
    return HostSndCall{};
  }
};

}  // namespace

TEST_F(AudTest, NothingHappensBeforeStartUp) {
  EXPECT_EQ(apAudStreamCheck(), -1);
  EXPECT_EQ(apAudMusicCheck(0), 0);
  EXPECT_EQ(apAudSeStart(3), 0);
  EXPECT_EQ(apAudSeCheck(0), 0);
  apAudStreamStart(1, 0, 1, 1);
  EXPECT_EQ(apAudStreamCheck(), -1);
  EXPECT_EQ(hostSndCallCount(), 0u);
}

TEST_F(AudTest, StartUpPushesBothGroupsAndReleasesTheSamples) {
  u8* pool = ecdDataOfsPointGet(2, 646);
  u8* proj = ecdDataOfsPointGet(2, 647);
  apAudInit();
  EXPECT_EQ(apAudInitFlag, 1);
  const HostSndCall init = lastCall("sndInit");
  EXPECT_EQ(init.args[0], 64);
  EXPECT_EQ(init.args[1], 48);
  EXPECT_EQ(init.args[2], 16);
  EXPECT_EQ(init.args[5], 0xF00000);
  ASSERT_EQ(hostSndCallCountOf("sndPushGroup"), 2u);
  u32 first = 0;
  while (std::strcmp(hostSndCallGet(first).name, "sndPushGroup") != 0) ++first;
  EXPECT_EQ(hostSndCallGet(first).args[1], 0);  // effects, then music
  EXPECT_EQ(hostSndCallGet(first + 1).args[1], 1);
  EXPECT_EQ(hostSndCallGet(first).args[0], static_cast<s64>(reinterpret_cast<uintptr_t>(proj)));
  EXPECT_EQ(hostSndCallGet(first).args[4], static_cast<s64>(reinterpret_cast<uintptr_t>(pool)));
  EXPECT_EQ(ecdExLoadDataOfsPointGet(2, 649), nullptr);
  EXPECT_NE(ecdExLoadDataOfsPointGet(2, 646), nullptr);
  EXPECT_TRUE(apAudAuxRevH.prepared && apAudAuxCho.prepared && apAudAuxDel.prepared);
  const HostSndCall aux = lastCall("sndSetAuxProcessingCallbacks");
  EXPECT_EQ(aux.args[2], static_cast<s64>(reinterpret_cast<uintptr_t>(&apAudAuxRevH)));
  EXPECT_EQ(aux.args[4], static_cast<s64>(reinterpret_cast<uintptr_t>(&apAudAuxDel)));
  EXPECT_EQ(hostSndMasterVolume(), 127);
  EXPECT_EQ(hostSndCallCountOf("sndStreamAllocEx"), 4u);
  apAudSteMonoSet(2);
  EXPECT_EQ(hostSndOutputMode(), SND_OUTPUTMODE_STEREO);
  apAudSteMonoSet(0);
  EXPECT_EQ(hostSndOutputMode(), SND_OUTPUTMODE_MONO);
  apAudExit();
  EXPECT_EQ(apAudInitFlag, 0);
  EXPECT_EQ(ecdExLoadDataOfsPointGet(2, 646), nullptr);
  EXPECT_FALSE(sndIsInstalled());
}

TEST_F(AudTest, EffectSlotsFillFreeAndRefuse) {
  apAudInit();
  for (s32 i = 0; i < 16; ++i) EXPECT_EQ(apAudSeStart(i), i);
  EXPECT_EQ(apAudSeStart(20), -1);
  hostSndEndFx(static_cast<u32>(apAudSeBuf[5].voiceId));
  EXPECT_EQ(apAudSeCheck(5), 1);
  frame();
  EXPECT_EQ(apAudSeCheck(5), 0);
  hostSndRefuseFx(1);
  EXPECT_EQ(apAudSeStart(9), 5);  // refused by the sound system: the slot stays free
  EXPECT_EQ(apAudSeCheck(5), 0);
  apAudSeVolumeSet(-1, 0);
  EXPECT_EQ(hostSndCallCountOf("sndFXCtrl"), 15u);
  EXPECT_EQ(lastCall("sndFXCtrl").args[1], 7);
  apAudSeStop(-1);  // out of range: nothing
  apAudSeStop(16);
  EXPECT_EQ(apAudSeCheck(16), 0);
  apAudSeAllStop();
  EXPECT_EQ(hostSndCallCountOf("sndFXKeyOff"), 15u);
  for (s32 i = 0; i < 16; ++i) EXPECT_EQ(apAudSeCheck(i), 0);
}

TEST_F(AudTest, SongEndsByItselfAndFadesOut) {
  apAudInit();
  hostSndSetSongLength(0, 20);
  EXPECT_EQ(apAudMusicStart(0), 0);
  EXPECT_EQ(apAudMusicCheck(0), 0);
  const HostSndCall play = lastCall("sndSeqPlayEx");
  EXPECT_EQ(play.args[0], 1);
  EXPECT_EQ(play.args[2], static_cast<s64>(reinterpret_cast<uintptr_t>(ecdDataOfsPointGet(2, 650))));
  frame(20);
  EXPECT_EQ(apAudMusicCheck(0), 0);  // ended at the last retrace, seen in the next frame
  frame();
  EXPECT_EQ(apAudMusicCheck(0), -1);

  apAudMusicStart(1);
  EXPECT_EQ(apAudMusicCheck(0), 1);
  apAudFadeSet(60, 0, 1);
  const HostSndCall fade = lastCall("sndSeqVolume");
  EXPECT_EQ(fade.args[0], 0);
  EXPECT_EQ(fade.args[1], 999);
  EXPECT_EQ(fade.args[3], 1);
  frame(60);
  frame();
  EXPECT_EQ(apAudMusicCheck(0), -1);

  apAudMusicStart(5);  // arrangement not loaded: nothing plays
  EXPECT_EQ(apAudMusicCheck(0), -1);
  EXPECT_EQ(apAudMusicCheck(16), -1);
  apAudMusicStop(-1);
  apAudFadeSet(100000, 0, 0);  // a time past 16 bits is held at the largest
}

TEST_F(AudTest, StreamRequestReadsHeadersPlaysAndEnds) {
  apAudInit();
  apAudStreamStart(1, 2, 1, 2);
  apAudStreamStart(1, 0, 1, 1);  // the second request in a frame is the one kept
  EXPECT_EQ(apAudStreamCheck(), 0);
  frame();  // left header read started
  EXPECT_EQ(apAudStreamBuf[0].status, 2);
  EXPECT_EQ(apAudStreamBuf[0].datNum[0], 0);
  frame(2);  // right header
  frame();
  EXPECT_EQ(apAudStreamBuf[0].status, 5);
  const STREAMINFO& si = apAudStreamBuf[0].si[0];
  EXPECT_EQ(si.length, 60000u);
  EXPECT_EQ(si.frq, 32000);
  EXPECT_EQ(si.offset, disc().g1[0] + 96);
  EXPECT_STREQ(si.filename, "add01dat.bin");
  EXPECT_EQ(dvdromLoadSyncStart("add01dat.bin", dvdromBufCode(2), 32, 0), nullptr);  // disc held by the stream
  int n = 0;
  while (apAudStreamCheck() == 0 && n < 2000) {
    frame();
    ++n;
  }
  EXPECT_LT(n, 2000);
  EXPECT_EQ(smgrIsAnyActive(), 0u);
}

TEST_F(AudTest, StopEndsThePlayingStreamAndANewRequestFollows) {
  apAudInit();
  apAudStreamStart(1, 0, 1, 1);
  frame(6);
  ASSERT_EQ(apAudStreamBuf[0].status, 5);
  apAudStreamStart(1, 1, 1, 0);  // stops the old one first
  frame();
  EXPECT_EQ(apAudStreamBuf[0].status, 100);
  frame();
  EXPECT_EQ(apAudStreamBuf[0].status, 0);
  EXPECT_EQ(apAudStreamCheck(), 0);  // the request is still pending
  frame();
  EXPECT_EQ(apAudStreamBuf[0].status, 2);
  EXPECT_EQ(apAudStreamBuf[0].datNum[0], 1);
}

TEST_F(AudTest, HeadersAreCheckedAgainstTheirItems) {
  apAudInit();
  testing::internal::CaptureStderr();
  for (int twice = 0; twice < 2; ++twice) {  // named the first time only
    apAudStreamStart(1, 3, 1, 3);            // claims 1 MB of data in a 4096-byte item
    frame(4);
    EXPECT_EQ(apAudStreamBuf[0].si[0].length, 4096u);
    frame(400);
    EXPECT_EQ(apAudStreamCheck(), -1);
  }
  // A header read from inside the data around it plays as it is read, its rate the low 16
  // bits of what it holds.
  apAudStreamStart(1, 5, 1, 2);
  frame(4);
  EXPECT_EQ(apAudStreamBuf[0].si[0].offset, (disc().g1[5] ^ 0xFF) + 96);
  EXPECT_EQ(apAudStreamBuf[0].status, 5);
  apAudStreamStop();
  frame(2);

  apAudStreamStart(1, 4, 1, 4);  // no sample rate: never played
  frame(3);
  EXPECT_EQ(apAudStreamBuf[0].status, 100);
  EXPECT_EQ(smgrIsAnyActive(), 0u);
  frame();
  EXPECT_EQ(apAudStreamCheck(), -1);

  apAudStreamStart(1, 40, 1, 0);  // past the offset table (the head was loaded longer)
  frame();
  EXPECT_EQ(apAudStreamBuf[0].status, 100);
  apAudStreamStart(7, 0, 1, 0);  // no stream archive for group 7
  EXPECT_EQ(apAudStreamBuf[1].status, 0);
  const std::string named = testing::internal::GetCapturedStderr();
  EXPECT_EQ(named,
            "audsys: add01dat.bin item 3: stream header contradicted by the data: its 1000000 bytes of sound run past "
            "the item's 4096 (it plays those)\n"
            "audsys: add01dat.bin item 5: stream header contradicted by the data: the item starts at byte " +
                std::to_string(disc().g1[5] ^ 0xFF) +
                ", not on a 32-byte boundary, inside another item\n"
                "audsys: add01dat.bin item 4: stream header contradicted by the data: its sample rate of 65536 Hz does "
                "not fit a stream's 16 bits (the stream ends unplayed)\n");
}

TEST_F(AudTest, StartUpTaskLoadsThroughTheQueueThenEnds) {
  ecdExLoadFree(2, 646);  // the task loads the sound data itself
  ecdExLoadFree(2, 649);
  taskcbInit();
  dvdAccessEntry(2, 1);
  apAudInitTaskEntry(30, 0x100);
  EXPECT_EQ(apAudInitTaskChk(), 0);
  int n = 0;
  while (apAudInitTaskChk() == 0 && n < 60) {
    taskcbCont();
    retrace();
    ++n;
  }
  EXPECT_LT(n, 60);
  EXPECT_EQ(apAudInitFlag, 1);
  EXPECT_EQ(hostSndCallCountOf("sndPushGroup"), 2u);
  EXPECT_NE(ecdExLoadDataOfsPointGet(2, 647), nullptr);
  EXPECT_EQ(ecdExLoadDataOfsPointGet(2, 649), nullptr);
  apAudInitTaskEntry(30, 0x100);  // already started: no task
  EXPECT_EQ(apAudInitTaskChk(), 1);
}

TEST_F(AudTest, ExitWhileAStreamPlaysCancelsItsReads) {
  apAudInit();
  const std::string wavPath = disc().dir + "/stream.wav";
  ASSERT_TRUE(hostSndWavOpen(wavPath.c_str()));
  apAudStreamStart(1, 0, 1, 1);
  frame(6);
  ASSERT_EQ(apAudStreamBuf[0].status, 5);
  hostDiscSetReadDelay(10);
  frame(95);  // a refill read is in flight
  apAudExit();
  EXPECT_EQ(smgrIsAnyActive(), 0u);
  const u32 reads = hostDiscReadCount();
  retrace(20);
  EXPECT_EQ(hostDiscReadCount(), reads);  // no read lands in the buffers given back
  hostSndWavClose();
  std::ifstream in(wavPath, std::ios::binary);
  Bytes wav((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(wav.size(), 44u + 4 * 48048u);
  EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
  EXPECT_EQ(wav[22], 2);  // stereo
  // Quiet until the pair starts; then the left channel comes from the left item only (pan 0):
  // frame 0 of period 7 at volume 112.
  size_t at = 44;
  while (at + 4 < wav.size() && wav[at] == 0 && wav[at + 1] == 0 && wav[at + 2] == 0 && wav[at + 3] == 0) at += 4;
  EXPECT_GT(at, 44u);
  const s16 left = static_cast<s16>(wav[at] | wav[at + 1] << 8);
  const s16 right = static_cast<s16>(wav[at + 2] | wav[at + 3] << 8);
  EXPECT_EQ(left, 2048 * 112 / 127);
  EXPECT_EQ(right, 2048 * 112 / 127);  // right item's frame 0 is also 1 x 2048
}
