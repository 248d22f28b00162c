// Voice system glue: microphone watch and button, bridge and engine set-up on context
// changes, results and notifications from the speech API, listening on and off.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/include/host.h"
#include "platform/include/mic.h"
#include "platform/include/os.h"
#include "speech/gsapi/gsapidefs.h"
#include "srcSys/vrssys/vrssys.h"
#include "tests/support/sys_fixture.h"
#include "tools/speechdata/speechdata.h"

namespace {

namespace sd = speechdata;

// Drives the voice glue through its whole life with a simulated microphone and small language,
// context, action and word data built in memory. Setters and vrsContextSet only leave requests;
// vrsSysContBefore, called once per frame, watches the microphone and sets up or closes the
// engine. Results and notifications are then fed straight into the callbacks, and the tests read
// them back through the getters, the hook counters and vrsBuf. The hooks are plain functions, so
// what they see is kept in file-level variables that SetUp resets.
std::vector<u32> aligned(const std::vector<u8>& bytes) {
  std::vector<u32> w((bytes.size() + 3) / 4 + 1, 0);
  if (!bytes.empty()) std::memcpy(w.data(), bytes.data(), bytes.size());
  return w;
}
// Counts the padding as well: 10 bytes of data become 3 words plus a spare one, handed over as 16
// bytes.
u32 bytes(const std::vector<u32>& w) { return static_cast<u32>(w.size() * 4); }

std::vector<s32> probeCalls;
s32 hookCalls;
s32 hookResultNum;
void onProbe(s32 state) { probeCalls.push_back(state); }
// Reads the number of results inside the hook, which shows that the store was already up to date
// when the hook ran.
void onResult() {
  hookCalls += 1;
  hookResultNum = vrsResultGetResultNum();
}

// A chain of game-side results, best first.
struct Chain {
  // The entries point into words and at each other, so words must be declared, and thus built,
  // before entries. Neither vector may change size afterwards, and a copy would still point into
  // the original. Each sentence needs its own value in confs.
  Chain(_GSAPI_RESULTTYPE type, std::vector<std::vector<u32>> sentences, std::vector<u16> confs)
      : words(std::move(sentences)), entries(words.size()) {
    for (size_t i = 0; i < entries.size(); ++i) {
      entries[i] = {type,
                    static_cast<u16>(words[i].size()),
                    confs[i],
                    words[i].data(),
                    i + 1 < entries.size() ? &entries[i + 1] : nullptr,
                    nullptr};
    }
  }
  // Notifications carry their parameter as an integer, so the address of the best entry is passed
  // in that form.
  uintptr_t head() { return reinterpret_cast<uintptr_t>(entries.data()); }
  std::vector<std::vector<u32>> words;
  std::vector<_GSAPI_RESULT> entries;
};

class VrsTest : public SysTest {
 protected:
  void SetUp() override {
    SysTest::SetUp();
    probeCalls.clear();
    hookCalls = 0;
    hookResultNum = -1;
    lang = aligned(sd::writeLanguage(sd::minimalLanguage()));
    ctx = aligned(sd::writeContext(sd::smallContext()));
    // The 42 is the action expected later for the recognized final result.
    gcd = aligned(sd::writeGcd({sd::gcdActionArray({0, 42, 0})}));
    wrd = aligned(sd::writeWrd({"a", "b", "c"}));
    vrsSysInit();
  }
  // Also runs after tests that never started the glue or have stopped it already, so vrsExit must
  // cope with both.
  void TearDown() override {
    vrsExit();
    SysTest::TearDown();
  }
  // Glue started with a language and a context, microphone plugged in, engine set up.
  void start() {
    // The order matters: the language and the settings go in before the context, and the
    // microphone is plugged in before the frame, so that a single frame can mount it and set up
    // the engine. A cleared engineReqFlag shows that the request was served.
    vrsInit();
    vrsMicSetProbeCallBack(onProbe);
    vrsResultSetCallBack(onResult);
    ASSERT_EQ(vrsLanguageSet(lang.data(), bytes(lang)), 0);
    vrsRecogSetRecogNum(3);
    vrsRecogSetRecogTime(5);
    vrsContextSet(ctx.data(), bytes(ctx), gcd.data(), bytes(gcd), wrd.data(), bytes(wrd));
    hostMicSetDevice(1, HOST_MIC_PRESENT);
    vrsSysContBefore();
    ASSERT_NE(vrsBuf.hEngine, nullptr);
    ASSERT_EQ(vrsBuf.engineReqFlag, 0);
  }
  // Null while no engine exists, so tests assert hEngine before they look inside.
  static _GSAPI_ENGINE* engine() { return static_cast<_GSAPI_ENGINE*>(vrsBuf.hEngine); }

  std::vector<u32> lang, ctx, gcd, wrd;
};

TEST_F(VrsTest, SettersClampAndRefuse) {
  struct Case {
    s32 (*set)(s32);
    s32 value;
    s32 want;
    const s32* field;
  } cases[] = {
      {vrsRecogSetRecogNum, 0, 1, &vrsBuf.recogNum},     {vrsRecogSetRecogNum, 12, 8, &vrsBuf.recogNum},
      {vrsRecogSetRecogNum, 5, 5, &vrsBuf.recogNum},     {vrsRecogSetRecogTime, -5, 0, &vrsBuf.recogTime},
      {vrsRecogSetRecogTime, 45, 30, &vrsBuf.recogTime}, {vrsRecogSetRecogMode, 3, 3, &vrsBuf.recogMode},
      {vrsRecogSetRecogMode, 4, 3, &vrsBuf.recogMode},   {vrsRecogSetRecogMode, -1, 3, &vrsBuf.recogMode},
  };
  // The cases run in order and build on each other: mode 3 is set first, so the refused 4 and -1
  // must both leave it at 3. The count is limited to 1 to 8 and the time to 0 to 30, while a mode
  // out of range is refused, not clamped.
  for (const Case& c : cases) {
    c.set(c.value);
    EXPECT_EQ(*c.field, c.want) << c.value;
  }
  EXPECT_EQ(vrsRecogSetRecogMode(4), -1);
}

std::string reported;
void keepReport(const char* text) { reported += text; }

// A refused context is retried every frame and reported to the front end (which names it)
// until another is handed over; the glue prints nothing itself.
TEST_F(VrsTest, ARefusedContextIsReportedUntilTheNextHandOver) {
  std::vector<u32> bad(64, 0x5A5A5A5A);
  vrsInit();
  ASSERT_EQ(vrsLanguageSet(lang.data(), bytes(lang)), 0);
  hostMicSetDevice(1, HOST_MIC_PRESENT);
  reported.clear();
  hostOsSetReportSink(keepReport);
  // The second round hands over the same bad data again, which must clear the old refusal before
  // the next frame finds it anew.
  for (int handOver = 1; handOver <= 2; ++handOver) {
    vrsContextSet(bad.data(), bytes(bad), gcd.data(), bytes(gcd), wrd.data(), bytes(wrd));
    EXPECT_EQ(vrsContextRefusalGet(), 0);
    for (int frame = 0; frame < 4; ++frame) {
      vrsSysContBefore();
      EXPECT_EQ(vrsBuf.engineReqFlag, 1);  // still asked for, tried every frame
      EXPECT_LT(vrsContextRefusalGet(), 0);
    }
  }
  vrsContextSet(ctx.data(), bytes(ctx), gcd.data(), bytes(gcd), wrd.data(), bytes(wrd));
  EXPECT_EQ(vrsContextRefusalGet(), 0);
  vrsSysContBefore();
  EXPECT_EQ(vrsBuf.engineReqFlag, 0);
  EXPECT_EQ(vrsContextRefusalGet(), 0);
  // The sink is host-wide, so it is taken out before later tests can write into this string.
  hostOsSetReportSink(nullptr);
  EXPECT_EQ(reported, "");
}

TEST_F(VrsTest, EngineSetUpFollowsTheModeAndSettings) {
  vrsInit();
  vrsLanguageSet(lang.data(), bytes(lang));
  vrsRecogSetRecogMode(3);
  vrsRecogSetRecogNum(4);
  vrsContextSet(ctx.data(), bytes(ctx), gcd.data(), bytes(gcd), wrd.data(), bytes(wrd));
  vrsSysContBefore();  // no microphone: the request waits
  EXPECT_EQ(vrsBuf.hEngine, nullptr);
  EXPECT_EQ(vrsBuf.engineReqFlag, 1);
  hostMicSetDevice(1, HOST_MIC_PRESENT);
  vrsSysContBefore();
  ASSERT_NE(vrsBuf.hEngine, nullptr);
  EXPECT_EQ(vrsBuf.micStaFlag, 1);
  EXPECT_EQ(vrsBuf.bridgeStaFlag, 1);
  EXPECT_EQ(vrsBuf.engineReqFlag, 0);
  EXPECT_NE(vrsBuf.sessionDataReset, nullptr);
  EXPECT_EQ(hostMicGain(1), 0);
  EXPECT_EQ(engine()->Mode, 2u);
  const _GSAPI_PARAMS* p = engine()->TempContext.pParams;
  ASSERT_NE(p, nullptr);
  // Mode 3 switches on both parameters, and the best-list length below is the 4 set through
  // vrsRecogSetRecogNum.
  EXPECT_EQ(p->Params[GSAPI_PARAM_START_ENABLE], 1u);
  EXPECT_EQ(p->Params[GSAPI_PARAM_TS_ENABLE], 1u);
  EXPECT_EQ(p->Params[GSAPI_PARAM_SELECTGENDER], 7u);
  EXPECT_EQ(p->Params[GSAPI_PARAM_MAXNBEST], 4u);
  EXPECT_EQ(p->Params[GSAPI_PARAM_TIMEOUT], 0u);
  EXPECT_EQ(vrsRecogClearSessionData(), 0);
  // A new context re-creates the engine; a broken one keeps the request and retries.
  std::vector<u32> bad = ctx;
  // A copy of the good context with one byte changed, so the refusal comes from the contents and
  // not from a missing or short block.
  reinterpret_cast<u8*>(bad.data())[159] = 200;
  vrsContextSet(bad.data(), bytes(bad), nullptr, 0, nullptr, 0);
  vrsSysContBefore();
  EXPECT_EQ(vrsBuf.engineReqFlag, 1);
  // The former engine's session data is gone as well: a failed set-up does not fall back to the
  // previous context.
  EXPECT_EQ(vrsBuf.sessionDataReset, nullptr);
  vrsContextSet(ctx.data(), bytes(ctx), nullptr, 0, nullptr, 0);
  vrsSysContBefore();
  EXPECT_EQ(vrsBuf.engineReqFlag, 0);
  // Two set-ups succeeded and one failed, yet one recognizer is left, so the replaced engine was
  // released.
  EXPECT_EQ(gGSAPI.u16NumRecognizers, 1);
}

TEST_F(VrsTest, MicrophoneOutAndBackIn) {
  start();
  hostMicSetButton(1, TRUE);
  vrsSysContBefore();
  // micnml holds the button as long as it is down; micpls shows it only in the frame of the press,
  // so it is 0 one frame later.
  EXPECT_EQ(micnml, 0x10u);
  EXPECT_EQ(micpls, 0x10u);
  vrsSysContBefore();
  EXPECT_EQ(micpls, 0u);
  ASSERT_EQ(vrsRecogStart(), 0);
  EXPECT_EQ(vrsBuf.notifyListing, 1);
  hostMicSetDevice(1, HOST_MIC_NONE);
  vrsSysContBefore();
  vrsSysContBefore();
  // The 1 comes from start(). Two frames without a microphone add a single 0, since the callback
  // reports changes and not every frame.
  EXPECT_EQ(probeCalls, (std::vector<s32>{1, 0}));
  EXPECT_EQ(vrsBuf.micStaFlag, 0);
  EXPECT_EQ(vrsBuf.hEngine, nullptr);
  EXPECT_EQ(vrsBuf.bridgeStaFlag, 0);
  EXPECT_EQ(vrsRecogChk(), 0);  // the closed engine no longer listens
  EXPECT_EQ(micnml, 0x10u);     // kept while no microphone is mounted
  hostMicSetDevice(1, HOST_MIC_PRESENT);
  vrsSysContBefore();
  // No context is handed over again here; the glue sets up the new engine from the last one by
  // itself.
  EXPECT_EQ(probeCalls, (std::vector<s32>{1, 0, 1}));
  ASSERT_NE(vrsBuf.hEngine, nullptr);
  EXPECT_NE(engine()->pCurrentContext, nullptr);  // the last context again
  EXPECT_EQ(vrsRecogStart(), 0);
  EXPECT_EQ(vrsRecogChk(), 1);
  EXPECT_EQ(vrsBuf.notifyListing, 1);
  EXPECT_EQ(vrsRecogStop(), 0);
  EXPECT_EQ(vrsBuf.notifyListing, 0);
}

TEST_F(VrsTest, WrongDeviceAndRefusedMount) {
  start();
  hostMicSetDevice(1, HOST_MIC_OTHER);
  vrsSysContBefore();
  vrsSysContBefore();
  // The probe states are 0 for no device, 1 for a microphone and 2 for something that cannot be
  // used as one.
  EXPECT_EQ(probeCalls, (std::vector<s32>{1, 2}));
  EXPECT_EQ(vrsBuf.hEngine, nullptr);
  EXPECT_EQ(vrsMicChkInsert(-1), -1);
  // A microphone mounted by someone else is refused and counts as a wrong device.
  hostMicSetDevice(1, HOST_MIC_NONE);
  // A frame with nothing plugged in brings the state back to 0, so the next 2 counts as a change
  // and is reported.
  vrsSysContBefore();
  hostMicSetDevice(1, HOST_MIC_PRESENT);
  std::vector<s16> ring(1024);
  // Takes the device before the glue can: the ring of 1024 samples of two bytes is the 2048 bytes
  // passed.
  ASSERT_EQ(MICMount(1, ring.data(), 2048, nullptr), 0);
  vrsSysContBefore();
  EXPECT_EQ(probeCalls, (std::vector<s32>{1, 2, 0, 2}));
  EXPECT_EQ(vrsMicChkInsert(-1), -1);  // the probe sees a microphone, the glue holds state 2
  EXPECT_EQ(vrsMicChkInsert(0), -1);
}

TEST_F(VrsTest, FinalResultsReachTheHookWithTheAction) {
  start();
  ASSERT_EQ(vrsRecogStart(), 0);
  hookCalls = 0;
  // Through the speech API: above the threshold with the context's action, below with 0.
  struct Fake {
    // Each member takes addresses from the one above it, alternatives to words to sentences to
    // result, so the declaration order must stay. The sentence has two words, ids 0 and 1, and a
    // confidence of 7000.
    std::vector<_ASRBASE_ALTERNATIVE> alts{{1000, 0, 0}, {1000, 0, 1}};
    std::vector<_ASRBASE_RECWORD> words{{1, {0, 0}, &alts[0]}, {1, {0, 0}, &alts[1]}};
    std::vector<_ASRBASE_SENTENCE> sents{{2, 7000, 0, {0, 0}, words.data()}};
    _ASRBASE_RESULT res{ASRBASE_RESULTTYPE_FINAL, 1, sents.data()};
  } fake;
  // The engine handle goes along as the callback's parameter, which leads the result back to the
  // engine the glue opened.
  asrspi_cbResult(&fake.res, reinterpret_cast<uintptr_t>(vrsBuf.hEngine));
  ASSERT_EQ(vrsResultGetResultNum(), 1);
  EXPECT_EQ(vrsBuf.result[0].resultAction, 42u);
  EXPECT_EQ(vrsResultGetWordsID(0, 1), 1);
  EXPECT_EQ(vrsResultGetConf(0), 7000);
  fake.sents[0].iConf = 1000;
  ASSERT_EQ(vrsRecogStart(), 0);
  asrspi_cbResult(&fake.res, reinterpret_cast<uintptr_t>(vrsBuf.hEngine));
  ASSERT_EQ(vrsResultGetResultNum(), 1);
  // The words are the same as before; only the confidence fell from 7000 to 1000, and that alone
  // takes the action away.
  EXPECT_EQ(vrsBuf.result[0].resultAction, 0u);
  EXPECT_EQ(vrsResultGetConf(0), 1000);
  EXPECT_EQ(hookCalls, 2);
}

TEST_F(VrsTest, StoringChainsAndTheEmptyStore) {
  start();
  Chain three(GSAPI_RESULTTYPE_FINAL, {{0, 5}, {0, 6}, {0, 7}}, {9000, 8000, 7000});
  vrsRecogSetRecogNum(1);
  vrsCbResult(nullptr, 9, three.entries.data(), 0);
  // The recognition count also limits the store: of three chained results only the best is kept.
  EXPECT_EQ(vrsResultGetResultNum(), 1);
  vrsRecogSetRecogNum(5);
  // With room for five, all three are stored; the third is looked at again below.
  vrsCbResult(nullptr, 9, three.entries.data(), 0);
  Chain two(GSAPI_RESULTTYPE_REJECTED, {{0, 1}, {0, 2, 3}}, {400, 300});
  vrsCbNotify(nullptr, GSAPI_NOTIFY_ASRRESULT, two.head(), 5000);
  ASSERT_EQ(vrsResultGetResultNum(), 2);
  EXPECT_EQ(vrsResultGetNbrWords(1), 3);
  EXPECT_EQ(vrsResultGetWordsID(1, 2), 3);
  EXPECT_EQ(vrsBuf.result[1].resultType, GSAPI_RESULTTYPE_REJECTED);
  // A result that arrives as a notification is stored with action 0.
  EXPECT_EQ(vrsBuf.result[1].resultAction, 0u);
  // Storing two results does not wipe slot 2, so its contents mean nothing by themselves; the
  // result count says which slots are valid.
  EXPECT_EQ(vrsBuf.result[2].resultWordID[1], 7u);  // past the chain: kept
  // Reads past the stored results or past a result's words give -1.
  EXPECT_EQ(vrsResultGetWordsID(2, 1), -1);
  EXPECT_EQ(vrsResultGetWordsID(0, 2), -1);
  EXPECT_EQ(vrsResultGetConf(-1), -1);
  // A sentence longer than a slot keeps its first 100 word ids.
  std::vector<u32> longer(150, 4);
  Chain big(GSAPI_RESULTTYPE_FINAL, {longer}, {9000});
  vrsCbResult(nullptr, 0, big.entries.data(), 0);
  EXPECT_EQ(vrsResultGetNbrWords(0), 100);
  // A level report empties the store and runs the hook with no results.
  hookCalls = 0;
  vrsCbNotify(nullptr, GSAPI_NOTIFY_ENERGYLEVEL, 77, 0);
  EXPECT_EQ(vrsNotifyGetEnergyLevel(), 77);
  EXPECT_EQ(hookCalls, 1);
  EXPECT_EQ(hookResultNum, 0);
  // Unlike a shorter chain, emptying the store clears the slots themselves, including the one that
  // still held word 7.
  EXPECT_EQ(vrsBuf.result[2].resultWordID[0], 0u);
  EXPECT_EQ(vrsBuf.result[2].resultConf, 0u);
  vrsCbNotify(nullptr, GSAPI_NOTIFY_SNRLEVEL, 12, 0);
  EXPECT_EQ(vrsNotifyGetSnrLevel(), 12);
  EXPECT_EQ(hookCalls, 2);
}

TEST_F(VrsTest, TimeOutsDropLaterResultsUntilTheNextStart) {
  start();
  ASSERT_EQ(vrsRecogStart(), 0);
  Chain timeout(GSAPI_RESULTTYPE_TIMEOUT, {{0, 1}}, {100});
  vrsCbNotify(nullptr, GSAPI_NOTIFY_ASRRESULT, timeout.head(), 5000);
  EXPECT_EQ(vrsNotifyChkTimeout(), 1);
  // A time-out is recorded as a state and leaves no result in the store, although its chain has an
  // entry.
  EXPECT_EQ(vrsResultGetResultNum(), 0);
  Chain final1(GSAPI_RESULTTYPE_FINAL, {{0, 1}}, {9000});
  vrsCbResult(nullptr, 1, final1.entries.data(), 0);
  vrsCbNotify(nullptr, GSAPI_NOTIFY_ASRRESULT, final1.head(), 5000);
  // Both ways in, the result callback and the notification, drop the final result while the
  // time-out stands.
  EXPECT_EQ(vrsResultGetResultNum(), 0);
  EXPECT_EQ(vrsRecogStart(), 0);  // still listening: nothing changes
  EXPECT_EQ(vrsNotifyChkTimeout(), 1);
  ASSERT_EQ(vrsRecogStop(), 0);
  ASSERT_EQ(vrsRecogStart(), 0);
  // Only a start that follows a stop clears the time-out; the start above, made while listening,
  // left it set.
  EXPECT_EQ(vrsNotifyChkTimeout(), 0);
  vrsCbResult(nullptr, 1, final1.entries.data(), 0);
  EXPECT_EQ(vrsResultGetResultNum(), 1);
  // Nothing recognized: a time-out while listening, ignored once listening stopped.
  vrsCbNotify(nullptr, GSAPI_NOTIFY_ASRRESULT, 0, 0);
  EXPECT_EQ(vrsNotifyChkTimeout(), 1);
  ASSERT_EQ(vrsRecogStop(), 0);
  ASSERT_EQ(vrsRecogStart(), 0);
  // This notification ends listening without a call to vrsRecogStop, so the empty result after it
  // no longer counts as a time-out.
  vrsCbNotify(nullptr, GSAPI_NOTIFY_STOPLISTENING, 0, 0);
  vrsCbNotify(nullptr, GSAPI_NOTIFY_ASRRESULT, 0, 0);
  EXPECT_EQ(vrsNotifyChkTimeout(), 0);
}

TEST_F(VrsTest, NotifiedStates) {
  start();
  hookCalls = 0;
  vrsCbNotify(nullptr, GSAPI_NOTIFY_ABNORMCOND, 1234, ASRBASE_OVERLOAD);
  EXPECT_EQ(vrsBuf.notifyAbnormalParam, 1234u);
  EXPECT_EQ(hookCalls, 1);
  EXPECT_EQ(vrsNotifyChkOverload(), 1);
  // Asking clears the state, so one overload is reported once.
  EXPECT_EQ(vrsNotifyChkOverload(), 0);
  vrsCbNotify(nullptr, GSAPI_NOTIFY_ABNORMCOND, 1, ASRBASE_TOOQUIET);
  vrsCbNotify(nullptr, GSAPI_NOTIFY_ABNORMCOND, 2, 9);  // unknown: state kept
  EXPECT_EQ(vrsBuf.notifyAbnormalState, 3);
  EXPECT_EQ(vrsNotifyChkOverload(), 0);
  vrsCbNotify(nullptr, GSAPI_NOTIFY_SPEECHDETECTED, 0, 0);
  EXPECT_EQ(vrsBuf.notifyDetected, 1);
  vrsCbNotify(nullptr, GSAPI_NOTIFY_TSDETECTED, 0, 0);
  // The second notification takes back what SPEECHDETECTED set.
  EXPECT_EQ(vrsBuf.notifyDetected, 0);
  // Five notifications were sent since the counter was cleared but the hook ran three times, so
  // not every one of them calls it.
  EXPECT_EQ(hookCalls, 3);
}

TEST_F(VrsTest, StoppedGlueServesNothingAndResetReleasesTheMicrophone) {
  start();
  vrsExit();
  EXPECT_EQ(vrsBuf.hEngine, nullptr);
  EXPECT_EQ(vrsBuf.m2sBuffer, nullptr);
  // The error is the expected answer: closing again fails because vrsExit has closed the API
  // already.
  EXPECT_EQ(gsapi_Close(), GSAPI_ERR_NOTINIT);  // the speech API is closed
  vrsContextSet(ctx.data(), bytes(ctx), nullptr, 0, nullptr, 0);
  vrsSysContBefore();
  EXPECT_EQ(vrsBuf.hEngine, nullptr);
  // A stopped glue still notes the request, but the frame does not act on it and no engine
  // appears.
  EXPECT_EQ(vrsBuf.engineReqFlag, 1);
  vrsSysContAfter();
  // Started once more so that vrsSysReset has a running glue to shut down.
  vrsInit();
  vrsSysReset();
  EXPECT_EQ(vrsBuf.sysExec, 0);
  EXPECT_EQ(MICIsActive(1), FALSE);
  s32 id = -1;
  EXPECT_NE(MICGetDeviceID(1, &id), 0);  // unmounted
}

}  // namespace
