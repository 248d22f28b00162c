// ASR service layer over a real recognizer: life cycle and wrong-state codes, refused
// blobs, parameter lists, active words, level reports per interval, session data and the
// callback error that travels back out.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "common/byteorder.h"
#include "platform/include/host.h"
#include "speech/asrspi93/asrspiint.h"
#include "speech/rsrc/rsrc.h"
#include "tests/speech/tree_support.h"
#include "tests/support/speech_fixture.h"
#include "tools/speechdata/speechdata.h"

namespace {

// Result codes such as 0x8004000B are unsigned literals too large for s32. The cast turns them
// into the negative values the service calls return, so both sides of EXPECT_EQ are signed.
constexpr s32 C(u32 c) { return (s32)c; }

std::string g_log;
// onResult hands this back to the service layer. SetUp zeroes it, so an error planted by one test
// cannot reach the next.
s32 g_resultReturn = 0;
s32 g_results = 0;

s32 onResult(_ASRBASE_RESULT*, uintptr_t) {
  ++g_results;
  return g_resultReturn;
}
s32 onEnergy(s32, uintptr_t) {
  g_log += "E";
  return 0;
}
s32 onSnr(s32, uintptr_t) {
  g_log += "S";
  return 0;
}

// SetUp opens an engine and prepares both blobs but activates neither, so a test starts in BOOT
// and calls ready() when it needs IDLE.
class AsrspiTest : public SpeechTest {
 protected:
  void SetUp() override {
    SpeechTest::SetUp();
    g_log.clear();
    g_resultReturn = 0;
    g_results = 0;
    ASSERT_EQ(rsrc_Open(hHeap, nullptr, nullptr, nullptr, &hRsrc), 0);
    ASSERT_EQ(asrspi_OpenEngine(hRsrc, ASRBASE_PCM_16_11KHZ, &h), 0);
    langBlob = speechdata::writeLanguage(treeLanguage());
    // Four one-unit words get ids 1 to 4; the start word is 0 and the stop word 5. The active-word
    // test relies on these six ids.
    speechdata::Context c = treeContext({{{1, {1}}}, {{1, {2}}}, {{1, {3}}}, {{1, {4}}}});
    c.ContextType = 0;
    ctxBlob = speechdata::writeContext(c);
  }
  void TearDown() override {
    // Closing is refused while recognizing, so a test that ends in mid-utterance has to be stopped
    // before the engine can be released.
    if (state() == ASRBASE_RECOGNIZING) asrspi_Stop(h);
    EXPECT_EQ(asrspi_CloseEngine(h), 0);
    rsrc_Close(hRsrc);
    SpeechTest::TearDown();
  }
  _ASRSPI_STATE state() {
    _ASRSPI_STATE s{};
    EXPECT_EQ(asrspi_GetState(h, &s), 0);
    return s;
  }
  // A failed ASSERT leaves only this helper, not the test that called it.
  void ready() {
    ASSERT_EQ(asrspi_ActivateLng(h, langBlob.data()), 0);
    ASSERT_EQ(asrspi_ActivateCtx(h, ctxBlob.data(), 0), 0);
  }
  ASRSPItag* tag() { return static_cast<ASRSPItag*>(h); }

  _YK_SAFEHANDLE_TAG hRsrc{};
  void* h = nullptr;
  std::vector<u8> langBlob, ctxBlob;
  _ASRBASE_SIGNALCALLBACKS sig{};
  // cbs holds the address of sig, so a test can fill in level callbacks later without rebuilding
  // cbs. Left empty, sig requests no level reports.
  _ASRSPI_RECOGCALLBACKS cbs{onResult, &sig};
};

TEST_F(AsrspiTest, LifeCycleAndWrongStateCodes) {
  EXPECT_EQ(state(), ASRBASE_BOOT);
  EXPECT_EQ(asrspi_ActivateCtx(h, ctxBlob.data(), 0), C(0x8004000B));
  EXPECT_EQ(asrspi_Start(h, 0, &cbs, 0), C(0x8004000B));
  ASSERT_EQ(asrspi_ActivateLng(h, langBlob.data()), 0);
  EXPECT_EQ(state(), ASRBASE_LANGREADY);
  EXPECT_EQ(asrspi_Stop(h), C(0x8004000C));
  ASSERT_EQ(asrspi_ActivateCtx(h, ctxBlob.data(), 0), 0);
  EXPECT_EQ(state(), ASRBASE_IDLE);
  ASSERT_EQ(asrspi_Start(h, 0, &cbs, 0), 0);
  EXPECT_EQ(state(), ASRBASE_RECOGNIZING);
  // The refused close must leave the engine usable: the Stop that follows still succeeds and
  // delivers its one result, although no audio was sent.
  EXPECT_EQ(asrspi_CloseEngine(h), C(0x8004000E));
  ASSERT_EQ(asrspi_Stop(h), 0);
  EXPECT_EQ(state(), ASRBASE_IDLE);
  EXPECT_EQ(g_results, 1);
  // A null blob undoes one step: a null context goes from IDLE back to LANGREADY, and a null
  // language further down goes back to BOOT.
  ASSERT_EQ(asrspi_ActivateCtx(h, nullptr, 0), 0);
  EXPECT_EQ(state(), ASRBASE_LANGREADY);
  ASSERT_EQ(asrspi_ActivateCtx(h, ctxBlob.data(), 0), 0);
  // A new language drops the context.
  ASSERT_EQ(asrspi_ActivateLng(h, langBlob.data()), 0);
  EXPECT_EQ(state(), ASRBASE_LANGREADY);
  EXPECT_EQ(tag()->hSpiCtx, nullptr);
  ASSERT_EQ(asrspi_ActivateLng(h, nullptr), 0);
  EXPECT_EQ(state(), ASRBASE_BOOT);
  // Handle checks come first.
  _ASRSPI_STATE s{};
  EXPECT_EQ(asrspi_GetState(nullptr, &s), C(0x80040083));
  // A non-null pointer that is no engine gets a different code from a null handle.
  s32 bad = 5;
  EXPECT_EQ(asrspi_GetState(&bad, &s), C(0x80040001));
}

TEST_F(AsrspiTest, RefusedOpenFormatsAndBlobs) {
  void* other = nullptr;
  EXPECT_EQ(asrspi_OpenEngine(hRsrc, ASRBASE_PCM_16_8KHZ, &other), C(0x80040004));
  EXPECT_EQ(asrspi_OpenEngine(hRsrc, ASRBASE_PCM_16_11KHZ, nullptr), C(0x80040083));
  // Data type 4100 passes here; the recognizer refuses it as wrong data.
  std::vector<u8> lang4100 = langBlob;
  // The blob's first big-endian word is its data type; overwriting it leaves the rest of the
  // language intact, so the type alone causes the refusal.
  putBe32(lang4100.data(), 4100);
  EXPECT_EQ(asrspi_ActivateLng(h, lang4100.data()), C(0x80040008));
  putBe32(lang4100.data(), 6);
  EXPECT_EQ(asrspi_ActivateLng(h, lang4100.data()), C(0x80040008));
  EXPECT_EQ(state(), ASRBASE_BOOT);
  ASSERT_EQ(asrspi_ActivateLng(h, langBlob.data()), 0);
  // Type 1000 has a refusal code of its own, unlike the unrelated type 7 below. Both refusals must
  // leave the language active.
  u8 old[24] = {};
  putBe32(old, 1000);
  putBe32(old + 4, 24);
  EXPECT_EQ(asrspi_ActivateCtx(h, old, 0), C(0x80040026));
  std::vector<u8> notCtx = ctxBlob;
  putBe32(notCtx.data(), 7);
  EXPECT_EQ(asrspi_ActivateCtx(h, notCtx.data(), 0), C(0x80040009));
  EXPECT_EQ(state(), ASRBASE_LANGREADY);
}

TEST_F(AsrspiTest, ParamListIsCheckedWholeBeforeAnyIsSet) {
  const _ASRBASE_PARAM gender[] = {{ASRBASE_PARAM_SELECTGENDER, 1}};
  EXPECT_EQ(asrspi_SetParamList(h, gender, 1), C(0x80040013));
  ready();
  // The first entry is valid and the second is not. TimeOut still being 0 after the refusal shows
  // that the valid entry was not applied on the way.
  const _ASRBASE_PARAM list[] = {{ASRBASE_PARAM_TIMEOUT, 7}, {ASRBASE_PARAM_SPEECHTHRESHOLD, 1}};
  EXPECT_EQ(asrspi_SetParamList(h, list, 2), C(0x80040014));
  EXPECT_EQ(tag()->hSpi->ParamList.ArchiParam.TimeOut, 0u);
  EXPECT_EQ(asrspi_SetParamList(h, list, 1), 0);
  EXPECT_EQ(tag()->hSpi->ParamList.ArchiParam.TimeOut, 700u);  // seconds to frames
  EXPECT_EQ(asrspi_SetParamList(h, nullptr, 1), C(0x80040083));
}

TEST_F(AsrspiTest, ActiveWordsAreAppended) {
  ready();
  // This goes straight to the recognizer to narrow the active set to 1 and 2, since the service
  // call under test only adds words.
  ASSERT_EQ(casrSetActiveWords(tag()->hSpi, std::vector<u32>{1, 2}.data(), 2), 0);
  // 3 is repeated and 1 is already active, so the union is 1, 2, 3, plus start word 0 and stop
  // word 5.
  const u32 add[] = {3, 3, 1};
  ASSERT_EQ(asrspi_ActivateWords(h, add, 3), 0);
  u32* ids = nullptr;
  u32 n = 0;
  // The id array is allocated from hHeap and belongs to the caller, so each successful call needs
  // its own heap_Free.
  ASSERT_EQ(casrGetActiveWords(tag()->hSpi, &ids, &n), 0);
  EXPECT_EQ(std::vector<u32>(ids, ids + n), (std::vector<u32>{0, 1, 2, 3, 5}));  // with the silences
  heap_Free(hHeap, ids);
  const u32 tooHigh[] = {6};
  EXPECT_EQ(asrspi_ActivateWords(h, tooHigh, 1), C(0x80040018));
  // A null list with count 0xFFFFFFFF selects every word, giving 6 ids; a null list with an
  // ordinary count such as 2 is an error.
  ASSERT_EQ(asrspi_ActivateWords(h, nullptr, 0xFFFFFFFFu), 0);
  ASSERT_EQ(casrGetActiveWords(tag()->hSpi, &ids, &n), 0);
  EXPECT_EQ(n, 6u);
  heap_Free(hHeap, ids);
  EXPECT_EQ(asrspi_ActivateWords(h, nullptr, 2), C(0x80040083));
}

TEST_F(AsrspiTest, LevelsAreReportedOncePerInterval) {
  ready();
  sig.cbEnergyLevel = onEnergy;
  sig.cbSNRLevel = onSnr;
  // With level callbacks set, an interval of 0 is refused; the other tests may pass 0 because
  // their sig is empty.
  EXPECT_EQ(asrspi_Start(nullptr, 0, &cbs, 0), C(0x80040016));  // before the handle
  ASSERT_EQ(asrspi_Start(h, 500, &cbs, 0), 0);
  // 220 bytes are 110 16-bit samples, or 10 ms at 11 kHz. The 500 ms interval is therefore 50
  // chunks: 49 report nothing and the 50th reports SNR, then energy.
  std::vector<u8> chunk(220, 0);
  for (u32 i = 0; i < chunk.size(); ++i) chunk[i] = u8(i * 37);
  // Starting at 1 makes the later check for 0 prove that the call wrote the flag.
  s32 finished = 1;
  for (int i = 0; i < 49; ++i) ASSERT_EQ(asrspi_Acquisition(h, chunk.data(), 220, &finished), 0);
  EXPECT_EQ(g_log, "");
  EXPECT_EQ(finished, 0);
  ASSERT_EQ(asrspi_Acquisition(h, chunk.data(), 220, &finished), 0);
  EXPECT_EQ(g_log, "SE");
  EXPECT_EQ(asrspi_Acquisition(h, nullptr, 220, &finished), C(0x80040083));
}

TEST_F(AsrspiTest, CallbackErrorComesBackFromStop) {
  ready();
  const _ASRBASE_PARAM noStart[] = {{ASRBASE_PARAM_START_ENABLE, 0}};
  ASSERT_EQ(asrspi_SetParamList(h, noStart, 1), 0);
  ASSERT_EQ(asrspi_Start(h, 0, &cbs, 0), 0);
  g_resultReturn = C(0x800400AB);
  EXPECT_EQ(asrspi_Stop(h), C(0x800400AB));
  // The callback's error is returned, yet the stop itself completes and the engine is idle again.
  EXPECT_EQ(state(), ASRBASE_IDLE);
}

TEST_F(AsrspiTest, SessionDataExportAndReset) {
  u32 size = 0;
  EXPECT_EQ(asrspi_ExportSessionData(h, ASRBASE_SESSIONDATA, nullptr, nullptr), C(0x80040083));
  ready();
  ASSERT_EQ(asrspi_Start(h, 0, &cbs, 0), 0);  // the gender branches are built
  ASSERT_EQ(asrspi_Stop(h), 0);
  // A null buffer asks only for the size. Later calls pass copies because the size argument is
  // passed by address, and size must keep this answer.
  ASSERT_EQ(asrspi_ExportSessionData(h, ASRBASE_SESSIONDATA, nullptr, &size), 0);
  ASSERT_GE(size, CASR_SESSION_HEADER);
  std::vector<u8> buf(size);
  u32 small = size - 1;
  EXPECT_EQ(asrspi_ExportSessionData(h, ASRBASE_SESSIONDATA, buf.data(), &small), C(0x80040085));
  u32 full = size;
  ASSERT_EQ(asrspi_ExportSessionData(h, ASRBASE_SESSIONDATA, buf.data(), &full), 0);
  EXPECT_EQ(full, size);
  EXPECT_EQ(asrspi_ActivateSessionData(h, buf.data(), size), 0);
  EXPECT_EQ(asrspi_ActivateSessionData(h, nullptr, 0), 0);
  // The second word, 8, matches the array's length in bytes, which leaves the first word as the
  // reason for refusal.
  const u32 wrong[2] = {5, 8};
  EXPECT_EQ(asrspi_ActivateSessionData(h, wrong, sizeof wrong), C(0x8004000A));
  // A block longer than the buffer it came in (or a buffer without the two header words).
  EXPECT_EQ(asrspi_ActivateSessionData(h, buf.data(), size - 1), C(0x8004000A));
  EXPECT_EQ(asrspi_ActivateSessionData(h, buf.data(), 7), C(0x8004000A));
}

// A refusal that logged nothing (an allocation of the context's compilation) converts as
// id 0, never as the out-of-memory code of a logged id 1.
TEST_F(AsrspiTest, RefusalWithAnEmptyErrorLogConvertsAsIdZero) {
  ASSERT_EQ(asrspi_ActivateLng(h, langBlob.data()), 0);
  std::set<s32> codes;
  for (int k = 0;; ++k) {
    // Lets k allocations succeed and fails the next, so each round moves the failure one step on.
    // Passing -1 disarms it, and a result of 0 or more means it never fired, which ends the loop.
    hostOsHeapFailAfter(k);
    const s32 r = asrspi_ActivateCtx(h, ctxBlob.data(), 0);
    if (hostOsHeapFailAfter(-1) >= 0) {  // the activation needed fewer allocations
      EXPECT_EQ(r, 0);
      break;
    }
    codes.insert(r);
  }
  EXPECT_EQ(codes, (std::set<s32>{C(0x80040009), C(0x8004002E)}));  // import, compilation
}

// Training prompts reach the recognizer: START is acknowledged there, and CONFIRM brings a
// refused acknowledgement back converted.
TEST_F(AsrspiTest, TrainingPromptsAreAcknowledged) {
  ASSERT_EQ(asrspi_ActivateLng(h, langBlob.data()), 0);
  _ENGINE* e = tag()->hSpi;
  // Calls the recognizer's training callback directly, as the recognizer would, with its own user
  // data.
  auto prompt = [e](u32 type) { return e->CRecogCallBacks.cbTrain(type, &e->UserData); };
  EXPECT_EQ(prompt(PROMPTTYPE_CONFIRM), C(0x8004000C));  // not training: the recognizer's wrong state
  ASSERT_EQ(casrRaise(e, 14, "ARCHI_USERWORDTRAININGSTART"), 0);
  ASSERT_EQ(e->Tos.ActiveState, CASR_PROMPT);
  EXPECT_EQ(prompt(PROMPTTYPE_START), 0);
  EXPECT_EQ(e->Tos.ActiveState, CASR_RECORDSLEEP);  // recording the first repetition
  EXPECT_EQ(tag()->CBTrain_StartOrConfirmAcknowledged, 1);
  casrEngineSetState(e, CASR_DATAREADY);  // closing is refused in the training states
}

TEST_F(AsrspiTest, EveryRecognizerErrorConvertsToAFailure) {
  // A zeroed structure is enough for the conversion; no engine is opened.
  ASRSPItag spi{};
  for (s32 id = 1; id <= 40; ++id) {
    if (id == 27) continue;  // the callback's own latched value, tested above
    EXPECT_LT(ConvErr(&spi, id), 0) << id;
  }
  // The codes come from a mapping, not from adding the id: decimal 35 is 0x23, but the expected
  // code ends in hex 35.
  EXPECT_EQ(static_cast<u32>(ConvErr(&spi, 35)), 0x80040035u);
  EXPECT_EQ(static_cast<u32>(ConvErr(&spi, 36)), 0x80040036u);
}

}  // namespace
