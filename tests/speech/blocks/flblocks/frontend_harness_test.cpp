// The front-end blocks built by their constructors inside a runtime and run by its
// scheduler: slot counts, agreed element sizes, flush passes and raised controls.
#include <cmath>
#include <vector>

#include "speech/blocks/flblocks/fftmod.h"
#include "speech/blocks/flblocks/lookahead.h"
#include "speech/blocks/flblocks/median.h"
#include "speech/blocks/flblocks/stationarity.h"
#include "speech/blocks/flblocks/vad.h"
#include "speech/blocks/flblocks/window.h"
#include "tests/support/speech_block_harness.h"
#include "tests/support/speech_fixture.h"

namespace {

// Drives each block through the harness in a fixed order: keys first, then init, then feed and run
// for each frame. Collected outputs stay in the harness, so the expected counts are running totals
// and not per-frame numbers. Blocks that hold frames back give up the rest only when a flush
// control is followed by a run without input. Controls a block raises are recorded as well, and a
// test can answer them by hand or through react.
class FrontEndHarnessTest : public SpeechTest {};

TEST_F(FrontEndHarnessTest, WindowEmitsOnePerFrameAndTheLastOnTheFlushPass) {
  SpeechBlockHarness h(ConstructWindow, 1, 1, "FrameWin");
  h.keyU32(1, 2, 256);
  ASSERT_EQ(h.init(hHeap), 0);
  // Sizes are in bytes: 110 samples of 2 bytes go in, and 256 values of 4 bytes come out.
  EXPECT_EQ(h.input(0)->Size, 220);
  EXPECT_EQ(h.output(0)->Size, 1024);
  std::vector<s16> frame(110, 1000);
  for (int f = 0; f < 3; f++) {
    ASSERT_TRUE(h.feed(0, frame));
    h.run();
  }
  // The first frame completes no window, so three frames give two outputs and the third window
  // stays held.
  EXPECT_EQ(h.outputs(0).size(), 2u);
  EXPECT_EQ(h.control(WINDOW_FLUSH), 1);
  h.run();  // the pass without input releases the last window
  EXPECT_EQ(h.outputs(0).size(), 3u);
}

TEST_F(FrontEndHarnessTest, SpectrumBlockTakesItsOutputsFromTheEnergyKey) {
  {
    SpeechBlockHarness h(ConstructFFTMod, 1, 2, "FFTMod");
    h.keyU32(1, 6, 256);
    h.keyU32(1, 4, 256);
    h.keyFloat(1, 5, 40000.0f);
    ASSERT_EQ(h.init(hHeap), 0);
    // 256 / 2 + 1 = 129 bins of 4 bytes.
    EXPECT_EQ(h.output(1)->Size, 516);
    ASSERT_TRUE(h.feed(0, std::vector<float>(256, 0.0f)));
    h.run();
    ASSERT_EQ(h.outputs(0).size(), 1u);
    // An all-zero window has no band energy, which leaves just the floor from key 5 under the
    // logarithm.
    EXPECT_FLOAT_EQ(h.outputsAs<float>(0)[0][0], std::log(40000.0f));
    EXPECT_EQ(h.outputs(1).size(), 1u);
  }
  {
    SpeechBlockHarness h(ConstructFFTMod, 1, 1, "PitchFFT");
    // Turning the energy off moves the spectrum to output 0, so one output slot is enough; its
    // size is 128 / 2 + 1 = 65 bins, or 260 bytes.
    h.keyU32(1, 7, 0);
    h.keyU32(1, 4, 128);
    h.keyU32(1, 6, 88);
    ASSERT_EQ(h.init(hHeap), 0);
    EXPECT_EQ(h.output(0)->Size, 260);
  }
}

TEST_F(FrontEndHarnessTest, Vad2AveragesItsBranchesAndRaisesItsGainControls) {
  SpeechBlockHarness h(ConstructVad, 3, 2, "Vad2");
  h.keyU32(1, 45, 3);
  h.keyU32(1, 37, 1);
  h.keyFloat(1, 43, 26.525f);
  // The host confirms every requested gain at once (the output control carries it).
  h.react(VAD_CHANGE_MIKE, {{1, VAD_MIKE_SET, "VAD_MIKE_SET"}, {0, 0, ""}});
  ASSERT_EQ(h.init(hHeap), 0);
  EXPECT_EQ(h.output(1)->Size, 24);
  const float e[3] = {11.0f, 12.0f, 13.0f};
  for (int i = 0; i < 3; i++) ASSERT_TRUE(h.feed(i, &e[i]));
  h.run();
  ASSERT_EQ(h.outputs(1).size(), 1u);
  EXPECT_FLOAT_EQ(h.outputsAs<float>(1)[0][0], 12.0f);
  for (int f = 0; f < 30; f++) {
    for (int i = 0; i < 3; i++) h.feed(i, &e[i]);
    h.run();
  }

  _PARAMLIST_VAD p{1, 0, 0};
  EXPECT_EQ(h.control(VAD_SET_PARAM, TOSPARAM(&p)), 1);
  // The question about the current gain is raised by the control itself, before another frame is
  // fed.
  ASSERT_EQ(h.controls.size(), 1u);
  EXPECT_EQ(h.controls[0], (RaisedControl{1, VAD_ASK_CURRENT_GAIN, 0, 0}));
  // Here the test plays the host and answers the question with a gain of 30000.
  h.control(VAD_MIKE_SET, 30000);
  _VAD* v = reinterpret_cast<_VAD*>(h.block());
  // The loud level needs an unspecified number of frames to trigger a gain change, so the loop
  // stops at the first request and 200 merely bounds it.
  for (int f = 0; f < 200 && h.controls.size() < 2; f++) {
    const float loud = 19.0f;
    for (int i = 0; i < 3; i++) h.feed(i, &loud);
    h.run();
  }
  // The loop may also end on its frame limit, so the count must hold before controls[1] is read.
  ASSERT_EQ(h.controls.size(), 2u);
  EXPECT_EQ(h.controls[1].control, VAD_CHANGE_MIKE);
  EXPECT_EQ(v->Mike, u16(h.controls[1].param1));
  EXPECT_EQ(v->FollowUpMike, FOLLOWUP);
}

TEST_F(FrontEndHarnessTest, LookAheadAndStationarityReleaseHeldFramesOnFlushPasses) {
  {
    SpeechBlockHarness h(ConstructLookAhead, 1, 1, "LookAhead");
    h.keyU32(1, 1, 5);
    ASSERT_EQ(h.init(hHeap), 0);
    const float speech = 1.0f;
    for (int f = 0; f < 8; f++) {
      h.feed(0, &speech);
      h.run();
    }
    // With a look-ahead of 5, eight frames in leave 8 - 5 = 3 answered.
    EXPECT_EQ(h.outputs(0).size(), 3u);
    h.control(LOOKAHEAD_FLUSH);
    h.run();
    EXPECT_EQ(h.outputs(0).size(), 8u);
  }
  {
    SpeechBlockHarness h(ConstructStationarity, 2, 1, "Stationarity");
    ASSERT_EQ(h.init(hHeap), 0);
    EXPECT_EQ(h.input(0)->Size, 24);
    const _VADLEVELS l{12.0f, 0, 0, 0, 0, 0};
    const float ft = 0.7f;
    for (int f = 0; f < 4; f++) {
      h.feed(0, &l);
      h.feed(1, &ft);
      h.run();
    }
    EXPECT_EQ(h.outputs(0).size(), 2u);
    // One control is enough for both held frames: the single run below makes as many passes as the
    // flush needs.
    h.control(STATIONARITY_FLUSH);
    h.run();  // one held frame per pass without input, then the flush ends
    EXPECT_EQ(h.outputs(0).size(), 4u);
    // The energy never changes, so no frame counts as non-stationary and the input weight comes
    // out unscaled.
    for (const auto& w : h.outputsAs<float>(0)) EXPECT_FLOAT_EQ(w[0], 0.7f);
  }
}

TEST_F(FrontEndHarnessTest, MedianAnswersEveryFrame) {
  SpeechBlockHarness h(ConstructMedian, 1, 1, "LogEMedian");
  h.keyU32(1, 1, 3);
  ASSERT_EQ(h.init(hHeap), 0);
  for (float e : {5.0f, 1.0f, 3.0f, 9.0f}) {
    const _VADLEVELS l{e, 0, 0, 0, 0, 0};
    h.feed(0, &l);
    h.run();
  }
  std::vector<float> got;
  for (const auto& m : h.outputsAs<float>(0)) got.push_back(m[0]);
  // Until three values have arrived the window is shorter, and with two values the upper one is
  // taken: {5}, {1, 5}, {1, 3, 5} and {1, 3, 9} give 5, 5, 3, 3.
  EXPECT_EQ(got, (std::vector<float>{5.0f, 5.0f, 3.0f, 3.0f}));
}

}  // namespace
