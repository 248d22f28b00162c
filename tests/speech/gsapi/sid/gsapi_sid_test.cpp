// Sample input over the microphone-to-speech stream, and the parameter table.
#include <gtest/gtest.h>

#include <vector>

#include "platform/include/host.h"
#include "platform/include/m2s.h"
#include "platform/include/mic.h"
#include "platform/include/os.h"
#include "speech/gsapi/gsapidefs.h"
#include "speech/gsapi/sid/sid.h"
#include "speech/heapspi/heapspi.h"
#include "tests/support/speech_fixture.h"

namespace {

// Runs the speech layer's sample reader against a simulated microphone. The fixture mounts a ring
// buffer on channel 1 and makes it the active channel, so samples given to hostMicFeed come out of
// the Sid calls once recording has started, time has advanced and the host has been pumped. The
// ring is a member because the mount receives a raw pointer to its storage. The last test needs no
// microphone and checks the parameter defaults and their id translation.
class SidTest : public SpeechTest {
 protected:
  void SetUp() override {
    SpeechTest::SetUp();
    MICInit();
    M2SInit();
    hostMicSetDevice(1, HOST_MIC_PRESENT);
    // The mount takes the ring size in bytes, hence 6144 samples * 2 = 12288.
    ASSERT_EQ(MICMount(1, ring.data(), static_cast<s32>(ring.size() * 2), nullptr), 0);
    M2SSetActiveChannel(1);
  }
  std::vector<s16> ring = std::vector<s16>(6144);
};

TEST_F(SidTest, ReadsOnlyBetweenStartAndStop) {
  void* hSid = nullptr;
  ASSERT_EQ(SidInit(hHeap, 0, &hSid), 0);
  const std::vector<s16> in(300, 7);
  hostMicFeed(in.data(), static_cast<u32>(in.size()));
  s16* p = nullptr;
  // The 300 samples are already fed, yet nothing may be read before SidStart.
  EXPECT_EQ(SidGetSamples(hSid, &p, 110), 0);
  EXPECT_EQ(SidGetSamplesLeft(hSid), 0);
  EXPECT_EQ(SidGetSamplesLeft(nullptr), 0);
  SidStart(hSid);
  EXPECT_EQ(SidIsRecording(hSid), 1);
  hostOsAdvanceTime(OSMillisecondsToTicks(30));
  hostPump();
  EXPECT_EQ(SidGetSamplesLeft(hSid), 300);
  EXPECT_EQ(SidGetSamples(hSid, &p, 110), 110);
  EXPECT_EQ(p[0], 7);
  // Reading and advancing together use up the 110 samples once: 300 - 110 = 190.
  SidAdvanceBuffer(hSid, 110);
  EXPECT_EQ(SidGetSamplesLeft(hSid), 190);
  SidStop(hSid);
  EXPECT_EQ(SidGetSamples(hSid, &p, 110), 0);
  EXPECT_EQ(SidGetSamplesLeft(hSid), 0);
  EXPECT_EQ(M2SGetSamplesLeft(), -1);  // the stream itself is stopped
  SidClose(hHeap, hSid);
}

TEST_F(SidTest, UnpluggingWhileRecordingFailsTheNextRead) {
  void* hSid = nullptr;
  ASSERT_EQ(SidInit(hHeap, 0, &hSid), 0);
  SidStart(hSid);
  s16* p = nullptr;
  EXPECT_EQ(SidGetSamples(hSid, &p, 110), 0);
  hostMicSetDevice(1, HOST_MIC_NONE);
  EXPECT_EQ(SidGetSamples(hSid, &p, 110), -1);
  SidClose(hHeap, hSid);
}

TEST_F(SidTest, FailedAllocationIsReported) {
  useHeapOfSize(256);
  // A non-null start value shows that the failing init itself clears the pointer.
  void* hSid = reinterpret_cast<void*>(1);
  std::vector<void*> fill;
  while (void* q = heap_Alloc(hHeap, 16)) fill.push_back(q);
  EXPECT_EQ(SidInit(hHeap, 0, &hSid), GSAPI_ERR_OUTOFMEMORY);
  EXPECT_EQ(hSid, nullptr);
  EXPECT_EQ(ExtAudioInit(hHeap, &hSid), GSAPI_ERR_OUTOFMEMORY);
  for (void* q : fill) heap_Free(hHeap, q);
}

TEST(GsapiParams, DefaultsAndServiceLayerIds) {
  _GSAPI_PARAMS p{};
  InitDefaultParams(&p);
  EXPECT_EQ(p.u32UsedParams, 0x1FFFFu);
  const u32 defaults[GSAPI_PARAM_LAST] = {
      1, 1, 0, 50, 60, 1, 1, 0, 0x7FFFFFFF, 5000, 200, 300, 40, 40, 1, static_cast<u32>(-7200), 0, 0};
  for (u32 i = 0; i < GSAPI_PARAM_LAST; ++i) EXPECT_EQ(p.Params[i], defaults[i]) << i;
  EXPECT_EQ(p.u32Type, 0u);
  EXPECT_EQ(p.u32Size, 0u);
  // The ids do not follow the index: entry 3 gives 17 and entry 14 gives 4.
  const u32 ids[GSAPI_PARAM_LAST] = {0, 1, 3, 17, 6, 7, 8, 9, 10, 255, 13, 14, 15, 16, 4, 11, 12, 18};
  for (u32 i = 0; i < GSAPI_PARAM_LAST; ++i) EXPECT_EQ(TranslateGsapiParamId2AsrSpiParamId(i), ids[i]) << i;
}

}  // namespace
