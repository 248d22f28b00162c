// The block test harness, exercised with a small block of its own.
#include "speech/tos/tos.h"
#include "tests/support/speech_block_harness.h"
#include "tests/support/speech_fixture.h"

namespace {

// Scales a 2-float frame by key 1 (default 1), raises control 40 with the frame count when
// the first value exceeds key 2, and emits one zero frame on the first flush tick.
struct Scale {
  _BLOCK base;
  float gain;
  float limit;
  u32 frames;
  bool flushed;
};

void scaleProcess(_BLOCK* b, void* in[], int) {
  Scale* s = reinterpret_cast<Scale*>(b);
  float out[2] = {0.0f, 0.0f};
  if (in[0] != nullptr) {
    const float* f = static_cast<float*>(in[0]);
    out[0] = f[0] * s->gain;
    out[1] = f[1] * s->gain;
    ++s->frames;
  } else if (s->flushed) {
    return;
  } else {
    s->flushed = true;
  }
  if (b->OutputQueues[0].pQ) qEnQueue(b->OutputQueues[0].pQ, out, 1);
  if (out[0] > s->limit) _tosControl(&b->Object, 40, "LOUD", s->frames, 0);
}

u8 scaleInit(_BLOCK* b) {
  Scale* s = reinterpret_cast<Scale*>(b);
  s->gain = _tosGetProfileFloat(&b->Object, 1, "GAIN", 1.0f);
  s->limit = _tosGetProfileFloat(&b->Object, 2, "LIMIT", 100.0f);
  b->InputQueues[0].Size = b->OutputQueues[0].Size = 2 * sizeof(float);
  return 0;
}

u8 scaleControl(_BLOCK* b, u8 id, TOSPARAM, TOSPARAM) {
  if (id == CTRL_DESTRUCT) {
    tosBaseBlockDestruct(b);
    return TRUE;
  }
  if (id == 1) {  // new utterance
    reinterpret_cast<Scale*>(b)->flushed = false;
    return TRUE;
  }
  return FALSE;
}

_BLOCK* ConstructScale(_TOS* t, u8 id) {
  return tosBaseBlockConstruct(t, id, 1, 1, scaleProcess, scaleInit, scaleControl, sizeof(Scale));
}

class BlockHarnessTest : public SpeechTest {};

TEST_F(BlockHarnessTest, FeedsFramesAndCapturesOutputsAndControls) {
  const u32 before = heapUsed();
  {
    SpeechBlockHarness h(ConstructScale, 1, 1, "Scale");
    h.keyFloat(1, 1, 3.0f);
    h.keyFloat(1, 2, 10.0f);
    ASSERT_EQ(h.init(hHeap), 0);
    EXPECT_STREQ(h.block()->Object.BlockName, "Scale");
    EXPECT_TRUE(h.feed(0, std::vector<float>{1.0f, 2.0f}));
    h.run();
    EXPECT_TRUE(h.feed(0, std::vector<float>{4.0f, 0.5f}));
    h.run();
    const auto out = h.outputsAs<float>(0);
    ASSERT_EQ(out.size(), 3u);  // two frames, then the flush frame of the first run's idle pass
    EXPECT_EQ(out[0], (std::vector<float>{3.0f, 6.0f}));
    EXPECT_EQ(out[1], (std::vector<float>{0.0f, 0.0f}));
    EXPECT_EQ(out[2], (std::vector<float>{12.0f, 1.5f}));
    EXPECT_EQ(h.controls, (std::vector<RaisedControl>{{1, 40, 2, 0}}));
    // Controls to the block, as the control table would send them.
    EXPECT_EQ(h.control(1), TRUE);
    EXPECT_EQ(h.control(77), FALSE);
    // An answer that stops the block's input for the rest of the test.
    EXPECT_EQ(h.control(CTRL_BLOCK_STOP_INPUTQUEUES), TRUE);
    EXPECT_FALSE(h.feed(0, std::vector<float>{1.0f, 1.0f}));
  }
  EXPECT_EQ(heapUsed(), before);
}

TEST_F(BlockHarnessTest, ReactionsSendOutputControlsAndFailWhenAsked) {
  SpeechBlockHarness h(ConstructScale, 1, 1);
  h.keyFloat(1, 2, 0.0f);
  // The block's control 40 stops its own input queue, and the dispatch answers failure.
  h.react(40, {{1, CTRL_BLOCK_STOP_INPUTQUEUES, "stop"}}, 0, 1);
  ASSERT_EQ(h.init(hHeap), 0);
  h.feed(0, std::vector<float>{1.0f, 1.0f});
  h.run();
  EXPECT_EQ(h.controls.size(), 1u);
  EXPECT_FALSE(h.feed(0, std::vector<float>{1.0f, 1.0f}));
  EXPECT_EQ(h.raiseFromHost(40), 1);
}

TEST_F(BlockHarnessTest, BlockCanTakeItsRecognizerId) {
  SpeechBlockHarness h(ConstructScale, 1, 1, "Vad2", 11);
  h.keyFloat(11, 1, 2.0f);
  h.keyFloat(1, 1, 5.0f);  // another id's row: not read
  ASSERT_EQ(h.init(hHeap), 0);
  EXPECT_EQ(h.block()->Object.BlockID, 11);
  EXPECT_EQ(h.input(0)->Object.BlockID, h.inputId(0));
  EXPECT_EQ(h.inputId(0), 12);
  EXPECT_EQ(h.outputId(0), 13);
  h.feed(0, std::vector<float>{1.0f, 1.0f});
  h.run();
  EXPECT_EQ(h.outputsAs<float>(0).front(), (std::vector<float>{2.0f, 2.0f}));
  EXPECT_EQ(h.control(1), TRUE);
}

}  // namespace
