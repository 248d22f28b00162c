// Choosing the gender branches: every mask, set at any time, through the service layer with
// PCM input; branches the Gender block removed come back; a single gender through the game
// speech API recognises speech.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/include/host.h"
#include "platform/include/m2s.h"
#include "platform/include/mic.h"
#include "platform/include/os.h"
#include "speech/asrspi93/asrspiint.h"
#include "speech/gsapi/gsapidefs.h"
#include "speech/rsrc/rsrc.h"
#include "tests/speech/tree_support.h"
#include "tests/support/speech_fixture.h"
#include "tools/speechdata/speechdata.h"

namespace {

s32 g_sentences = 0;
s32 onResult(_ASRBASE_RESULT* r, uintptr_t) {
  g_sentences += r->iNbr;
  return 0;
}

constexpr u32 kMasks[] = {1, 2, 4, 3, 5, 6, 7, 0x7FFFFFFF, 0xFFFFFFFF, 0x80000001, 0x80000004};

class GenderSelect : public SpeechTest {
 protected:
  void SetUp() override {
    SpeechTest::SetUp();
    g_sentences = 0;
    ASSERT_EQ(rsrc_Open(hHeap, nullptr, nullptr, nullptr, &hRsrc), 0);
    ASSERT_EQ(asrspi_OpenEngine(hRsrc, ASRBASE_PCM_16_11KHZ, &h), 0);
    langBlob = speechdata::writeLanguage(treeLanguage());
    speechdata::Context c = treeContext({{{1, {1}}}, {{1, {2}}}});
    c.ContextType = 0;
    ctxBlob = speechdata::writeContext(c);
    ASSERT_EQ(asrspi_ActivateLng(h, langBlob.data()), 0);
  }
  void TearDown() override {
    EXPECT_EQ(asrspi_CloseEngine(h), 0);
    rsrc_Close(hRsrc);
    SpeechTest::TearDown();
  }
  _ENGINE* e() { return static_cast<ASRSPItag*>(h)->hSpi; }
  // One utterance of a tone without start detection: how many frames reached the labels,
  // and whether a result with sentences came.
  void utterance(u32 mask) {
    const _ASRBASE_PARAM noStart[] = {{ASRBASE_PARAM_START_ENABLE, 0}};
    ASSERT_EQ(asrspi_SetParamList(h, noStart, 1), 0);
    g_sentences = 0;
    ASSERT_EQ(asrspi_Start(h, 0, &cbs, 0), 0);
    std::vector<s16> pcm(110 * 100);
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = s16(3000 * std::sin(0.3 * double(i)));
    s32 finished = 0;
    ASSERT_EQ(asrspi_Acquisition(h, pcm.data(), u32(pcm.size() * 2), &finished), 0);
    ASSERT_EQ(asrspi_Stop(h), 0);
    EXPECT_GT(u32(e()->pWriteLab[0] - e()->UtteranceLabels[0]), 90u) << std::hex << mask;
    EXPECT_GT(g_sentences, 0) << std::hex << mask;
  }
  void gender(u32 mask) {
    const _ASRBASE_PARAM p[] = {{ASRBASE_PARAM_SELECTGENDER, mask}};
    ASSERT_EQ(asrspi_SetParamList(h, p, 1), 0);
  }

  _YK_SAFEHANDLE_TAG hRsrc{};
  void* h = nullptr;
  std::vector<u8> langBlob, ctxBlob;
  _ASRBASE_SIGNALCALLBACKS sig{};
  _ASRSPI_RECOGCALLBACKS cbs{onResult, &sig};
};

TEST_F(GenderSelect, EveryMaskBeforeTheContextAndBetweenUtterances) {
  for (u32 mask : kMasks) {
    ASSERT_EQ(asrspi_ActivateLng(h, langBlob.data()), 0);  // drops the context
    gender(mask);
    ASSERT_EQ(asrspi_ActivateCtx(h, ctxBlob.data(), 0), 0);
    utterance(mask);
  }
  for (u32 mask : kMasks) {
    gender(mask);
    utterance(mask);
  }
}

// The Gender block's final decision removes the losing branches with their cepstra queues;
// choosing one of them afterwards builds it again.
TEST_F(GenderSelect, RemovedBranchesComeBack) {
  ASSERT_EQ(asrspi_ActivateCtx(h, ctxBlob.data(), 0), 0);
  gender(0xFFFFFFFF);
  utterance(0xFFFFFFFF);
  _OBJECT* g = &tosGetBlockPtr(&e()->Tos, 19)->Object;
  ASSERT_EQ(_tosControl(g, GENDER_DISABLE_M, "ControlID_Disable[i]", 0, 2), 0);
  ASSERT_EQ(_tosControl(g, GENDER_DISABLE_F, "ControlID_Disable[i]", 1, 2), 0);
  EXPECT_EQ(tosGetQueuePtr(&e()->Tos, 64), nullptr);
  EXPECT_EQ(e()->ParamList.GenderParam.EnabledGendersMask, 4u);
  utterance(4);
  for (u32 mask : {2u, 1u, 7u}) {
    gender(mask);
    utterance(mask);
  }
}

// A branch enable that runs out of memory at any one of its allocations leaves the engine
// running: the next utterance recognises, and so does one after the branch is chosen again.
TEST_F(GenderSelect, BranchEnableOutOfMemoryAtEachStepKeepsRecognising) {
  gender(1);
  ASSERT_EQ(asrspi_ActivateCtx(h, ctxBlob.data(), 0), 0);
  utterance(1);
  int k = 0;
  for (;; ++k) {
    SCOPED_TRACE(k);
    const _ASRBASE_PARAM both[] = {{ASRBASE_PARAM_SELECTGENDER, 3}};
    hostOsHeapFailAfter(k);
    const s32 r = asrspi_SetParamList(h, both, 1);
    if (hostOsHeapFailAfter(-1) >= 0) {  // the enable needed fewer allocations
      EXPECT_EQ(r, 0);
      break;
    }
    EXPECT_EQ(r, s32(0x80040029u));  // the recognizer's ERR_INVALID_GENDER (20)
    utterance(3);
    gender(1);
    gender(3);
    utterance(3);
    gender(1);
  }
  EXPECT_GT(k, 10);
}

// Through the game speech API: one gender, silence, a loud stretch, silence, with the
// speech trigger on; the utterance ends by itself with words.
class GenderSelectGsapi : public SpeechTest {
 protected:
  void SetUp() override {
    SpeechTest::SetUp();
    MICInit();
    M2SInit();
    hostMicSetDevice(1, HOST_MIC_PRESENT);
    ASSERT_EQ(MICMount(1, ring.data(), s32(ring.size() * 2), nullptr), 0);
    M2SSetActiveChannel(1);
    const std::vector<u8> l = speechdata::writeLanguage(treeLanguage());
    speechdata::Context c = treeContext({{{1, {1}}}, {{1, {2}}}});
    c.ContextType = 0;
    const std::vector<u8> x = speechdata::writeContext(c);
    lang.assign((l.size() + 3) / 4 + 1, 0);
    ctx.assign((x.size() + 3) / 4 + 1, 0);
    std::memcpy(lang.data(), l.data(), l.size());
    std::memcpy(ctx.data(), x.data(), x.size());
    ASSERT_EQ(gsapi_Init(onFinal, 0), 0);
    ASSERT_EQ(gsapi_NotifySetCallback(onNotify), 0);
    s_words = 0;
  }
  void TearDown() override {
    gsapi_Close();
    SpeechTest::TearDown();
  }
  static void onFinal(void*, u32, _GSAPI_RESULT* r, u32) {
    for (; r; r = r->pNextBest) s_words += r->u16NbrWords;
  }
  static void onNotify(void*, _GSAPI_NOTIFY_TYPE type, uintptr_t wParam, u32) {
    if (type == GSAPI_NOTIFY_ASRRESULT && wParam)
      s_words += reinterpret_cast<const _GSAPI_RESULT*>(wParam)->u16NbrWords;
  }
  static inline u32 s_words = 0;
  std::vector<s16> ring = std::vector<s16>(6144);
  std::vector<u32> lang, ctx;
};

// The language's own parameter table chooses the female branch, so no other branch is ever
// built.
TEST_F(GenderSelectGsapi, OneGenderRecognisesSpeech) {
  std::array<u32, speechdata::kGcdParams> p{};
  p[GSAPI_PARAM_SELECTGENDER] = 2;
  const std::vector<u8> g = speechdata::writeGcd({speechdata::gcdParams(1u << GSAPI_PARAM_SELECTGENDER, p)});
  std::vector<u32> gcd((g.size() + 3) / 4 + 1, 0);
  std::memcpy(gcd.data(), g.data(), g.size());
  ASSERT_EQ(gsapi_LanguageLoadBuffer(lang.data(), u32(lang.size() * 4), gcd.data(), u32(gcd.size() * 4)), 0);
  void* h = nullptr;
  ASSERT_EQ(gsapi_EngineOpen(0, &h), 0);
  ASSERT_EQ(gsapi_EngineSetImmediateContext(h, ctx.data(), u32(ctx.size() * 4), nullptr, 0, nullptr, 0), 0);
  ASSERT_EQ(gsapi_EngineStart(h), 0);
  u32 seed = 1;
  for (u32 frame = 0; frame < 500 && s_words == 0; ++frame) {
    const bool loud = frame >= 100 && frame < 180;
    std::vector<s16> s(110);
    for (u32 i = 0; i < s.size(); ++i) {
      seed = seed * 1103515245u + 12345u;
      const double noise = double(s32(seed >> 16) % 200 - 100);
      s[i] = s16(noise + (loud ? 6000 * std::sin(0.21 * double(frame * 110 + i)) * (1 + (seed >> 30)) : 0));
    }
    hostMicFeed(s.data(), u32(s.size()));
    hostOsAdvanceTime(OSMillisecondsToTicks(11));
    hostPump();
    gsapi_ExecServer();
  }
  EXPECT_GT(s_words, 0u);
}

}  // namespace
