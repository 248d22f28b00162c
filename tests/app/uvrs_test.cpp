// Voice front end: requests and outcomes, push-to-talk listening, pause, re-plugged
// microphone, result ranking and the level meter.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/include/host.h"
#include "platform/include/mic.h"
#include "platform/include/os.h"
#include "speech/gsapi/gsapidefs.h"
#include "srcApp/apgsub/uvrs.h"
#include "srcSys/syssub/task.h"
#include "srcSys/vrssys/vrssys.h"
#include "tests/support/sys_fixture.h"
#include "tools/speechdata/speechdata.h"

namespace {

namespace sd = speechdata;

std::vector<u32> words(const std::vector<u8>& bytes) {
  std::vector<u32> w((bytes.size() + 3) / 4 + 1, 0);
  std::memcpy(w.data(), bytes.data(), bytes.size());
  return w;
}
u32 bytes(const std::vector<u32>& w) { return static_cast<u32>(w.size() * 4); }

class UVrsTest : public SysTest {
 protected:
  void SetUp() override {
    SysTest::SetUp();
    lang = words(sd::writeLanguage(sd::minimalLanguage()));
    ctx = words(sd::writeContext(sd::smallContext()));
    vrsSysInit();
    hostMicSetDevice(1, HOST_MIC_PRESENT);
    vrsSysContBefore();  // mounted before the front end starts
    uVrsEntry();
    frame();
    ASSERT_NE(uVrsMicSetProbeCk(), 0u);
    vrsLanguageSet(lang.data(), bytes(lang));
    uVrsContextSet(ctx.data(), bytes(ctx), nullptr, 0, nullptr, 0);
    uVrsReq();
    frame();
    ASSERT_NE(vrsBuf.hEngine, nullptr);
  }
  void TearDown() override {
    uVrsExit();
    SysTest::TearDown();
  }
  void frame() {
    vrsSysContBefore();
    taskcbCont();
    vrsSysContAfter();
  }
  void button(bool down) { hostMicSetButton(1, down ? TRUE : FALSE); }
  // Delivers a final result chain of (word 1, confidence) pairs to the glue.
  void deliver(std::vector<std::pair<u32, u16>> best) {
    std::vector<std::vector<u32>> ids;
    for (auto& b : best) ids.push_back({0, b.first});
    std::vector<_GSAPI_RESULT> r(best.size());
    for (size_t i = 0; i < r.size(); ++i) {
      r[i] = {
          GSAPI_RESULTTYPE_FINAL, 2, best[i].second, ids[i].data(), i + 1 < r.size() ? &r[i + 1] : nullptr, nullptr};
    }
    vrsCbResult(vrsBuf.hEngine, 0, r.data(), 0);
  }

  std::vector<u32> lang, ctx;
};

TEST_F(UVrsTest, PushToTalkRequestEndsWithTheRankedResults) {
  EXPECT_EQ(uVrsBuf.phase, 0);
  frame();
  EXPECT_EQ(vrsRecogChk(), 0);  // armed, button not held
  button(true);
  frame();
  EXPECT_EQ(uVrsBuf.phase, 1);
  EXPECT_EQ(vrsRecogChk(), 1);
  // Released before anything was heard: armed again, the request stays.
  button(false);
  frame();
  EXPECT_EQ(uVrsBuf.phase, 0);
  EXPECT_NE(uVrsReqCk(), 0u);
  button(true);
  frame();
  ASSERT_EQ(vrsRecogChk(), 1);
  deliver({{5, 4000}, {6, 7000}, {7, 4000}});
  EXPECT_NE(uVrsResultCk(), 0u);
  EXPECT_EQ(uVrsReqCk(), 0u);
  ASSERT_NE(uVrsResultGet(0), nullptr);
  EXPECT_EQ(uVrsResultGet(0)->wordID, 6);
  EXPECT_EQ(uVrsResultGet(0)->conf, 7000);
  EXPECT_EQ(uVrsResultGet(1)->wordID, 5);  // equal confidences keep their order
  EXPECT_EQ(uVrsResultGet(2)->wordID, 7);
  EXPECT_EQ(uVrsResultGet(0)->max, 3);
  EXPECT_EQ(uVrsResultGet(3), nullptr);
  EXPECT_EQ(uVrsResultGet(-1), nullptr);
  frame();  // the pending stop ends listening
  EXPECT_EQ(vrsRecogChk(), 0);
  EXPECT_EQ(uVrsBuf.phase, 10);
}

// Listening mode 3 starts at once, and without a button to wait for it listens again on
// the request's engine (re-created in the next frame) and after a pause.
TEST_F(UVrsTest, ButtonFreeModeListensOnTheEngineItsRequestCreates) {
  uVrsBuf.recogMode = 3;
  vrsRecogSetRecogMode(3);
  uVrsReq();  // as a scene asks, after this frame's engine set-up
  taskcbCont();
  EXPECT_EQ(uVrsBuf.phase, 1);
  EXPECT_EQ(vrsRecogChk(), 1);
  frame();  // the engine is re-created with the request's context
  EXPECT_EQ(vrsRecogChk(), 1);
  EXPECT_EQ(uVrsBuf.phase, 1);
  uVrsPauseSet();  // the pause cuts listening and its end resumes it
  frame();
  EXPECT_EQ(vrsRecogChk(), 0);
  uVrsPauseClear();
  frame();
  EXPECT_EQ(vrsRecogChk(), 1);
  deliver({{2, 8000}});
  EXPECT_NE(uVrsResultCk(), 0u);
  frame();
  EXPECT_EQ(vrsRecogChk(), 0);
  EXPECT_EQ(uVrsBuf.phase, 10);
}

TEST_F(UVrsTest, MoreThanThreeResultsKeepTheThreeBest) {
  vrsRecogSetRecogNum(5);
  button(true);
  frame();
  deliver({{1, 100}, {2, 900}, {3, 300}, {4, 800}, {5, 700}});
  ASSERT_NE(uVrsResultGet(0), nullptr);
  EXPECT_EQ(uVrsResultGet(0)->wordID, 2);
  EXPECT_EQ(uVrsResultGet(1)->wordID, 4);
  EXPECT_EQ(uVrsResultGet(2)->wordID, 5);
}

TEST_F(UVrsTest, FailureOutcomes) {
  button(true);
  frame();
  // A level report alone leaves the request pending.
  vrsCbNotify(vrsBuf.hEngine, GSAPI_NOTIFY_ENERGYLEVEL, 40, 0);
  EXPECT_NE(uVrsReqCk(), 0u);
  EXPECT_EQ(uVrsBuf.energyLevel, 40);
  // Too loud ends the request before any result.
  vrsCbNotify(vrsBuf.hEngine, GSAPI_NOTIFY_ABNORMCOND, 0, 1 /* overload */);
  EXPECT_NE(uVrsResultCk(), 0u);
  EXPECT_EQ(uVrsResultFlgGet(), 0x00400000u);
  EXPECT_EQ(uVrsResultGet(0), nullptr);
  uVrsReq();
  EXPECT_EQ(uVrsResultFlgGet(), 0u);
  frame();
  frame();
  ASSERT_EQ(vrsRecogChk(), 1);
  vrsCbNotify(vrsBuf.hEngine, GSAPI_NOTIFY_ASRRESULT, 0, 0);  // nothing heard while listening
  EXPECT_NE(uVrsResultCk(), 0u);
  EXPECT_EQ(uVrsResultFlgGet(), 0x00800000u);
  EXPECT_EQ(uVrsResultGet(0), nullptr);
}

// A scene asks again in the frame of an outcome, before the task's step, and the new
// request's engine is set up only at the next frame's start: with the button still held,
// listening starts on that engine.
TEST_F(UVrsTest, AskedAgainWithTheButtonHeldListensOnTheNewEngine) {
  button(true);
  frame();
  ASSERT_EQ(vrsRecogChk(), 1);
  vrsCbNotify(vrsBuf.hEngine, GSAPI_NOTIFY_ABNORMCOND, 0, 1 /* overload */);
  ASSERT_NE(uVrsResultCk(), 0u);
  vrsSysContBefore();
  uVrsReq();  // the scene's step, then the task's
  taskcbCont();
  vrsSysContAfter();
  for (int n = 0; n < 3; ++n) {
    frame();
    EXPECT_EQ(uVrsBuf.phase, 1) << n;
    EXPECT_EQ(vrsBuf.recognizing, 1) << n;
    EXPECT_EQ(static_cast<_GSAPI_ENGINE*>(vrsBuf.hEngine)->State, GSAPI_STATE_RECOGNIZING) << n;
  }
  deliver({{4, 9000}});
  ASSERT_NE(uVrsResultGet(0), nullptr);
  EXPECT_EQ(uVrsResultGet(0)->wordID, 4);
}

TEST_F(UVrsTest, PauseCutsListeningAndTheButtonResumesIt) {
  button(true);
  frame();
  ASSERT_EQ(vrsRecogChk(), 1);
  uVrsPauseSet();
  frame();
  EXPECT_EQ(vrsRecogChk(), 0);
  EXPECT_EQ(uVrsBuf.phase, 10);
  button(false);
  uVrsPauseClear();
  frame();
  EXPECT_EQ(vrsRecogChk(), 0);
  EXPECT_NE(uVrsBuf.flg & UVRS_FLG_PAUSECUT, 0u);  // remembered until the button is held
  button(true);
  frame();
  EXPECT_EQ(vrsRecogChk(), 1);
  EXPECT_EQ(uVrsBuf.flg & UVRS_FLG_PAUSECUT, 0u);
}

TEST_F(UVrsTest, ReplugRestartsListeningWithTheButtonHeld) {
  button(true);
  frame();
  hostMicSetDevice(1, HOST_MIC_NONE);
  frame();
  EXPECT_EQ(uVrsMicSetProbeCk(), 0u);
  EXPECT_EQ(uVrsBuf.phase, 10);
  hostMicSetDevice(1, HOST_MIC_PRESENT);
  frame();  // probe, engine re-created, then the task restarts listening
  EXPECT_NE(uVrsMicSetProbeCk(), 0u);
  EXPECT_EQ(uVrsBuf.phase, 1);
  EXPECT_NE(uVrsProbeInCk(), 0u);
  EXPECT_EQ(vrsRecogChk(), 1);
}

TEST_F(UVrsTest, LevelMeter) {
  EXPECT_EQ(uVrsZoMCLevelGet(-50, 255), -1);  // not sampling
  button(true);
  frame();
  ASSERT_TRUE(MICIsActive(1));
  struct Case {
    s16 sample;
    s32 minLevel;
    s32 want;
  } cases[] = {{1024, -50, 102}, {0, -50, 0}, {32767, -50, 255}, {1024, 0, 0}};
  for (const Case& c : cases) {
    std::vector<s16> s(1100, c.sample);
    hostMicFeed(s.data(), static_cast<u32>(s.size()));
    hostOsAdvanceTime(OSMillisecondsToTicks(101));
    hostPump();
    EXPECT_EQ(uVrsZoMCLevelGet(c.minLevel, 255), c.want) << c.sample << " " << c.minLevel;
  }
  frame();
  EXPECT_EQ(uVrsMicLevelGet(), uVrsBuf.micLevel);
}

TEST(UVrsExitTest, WithoutTheTaskDoesNothing) {
  uVrsExit();
  SUCCEED();
}

}  // namespace
