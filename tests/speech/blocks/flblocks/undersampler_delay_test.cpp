// Undersampler and delay block: plain sums of sample groups, the frame delay and its flush.
#include <numeric>
#include <vector>

#include "speech/blocks/delayblock.h"
#include "speech/blocks/flblocks/undersampler.h"
#include "tests/speech/block_rig.h"
#include "tests/speech/profile_keys.h"
#include "tests/support/speech_block_harness.h"

namespace {

// Drives an undersampler block and a delay block directly, checking output values, queue sizes in
// bytes, control results and error logs. Each fixture's build writes the profile keys before
// making the block, because initialization depends on them. Tests then push frames in, or tick
// without input, and drain output queue 0. Draining empties the queue, so every check sees just
// what came out since the previous one. The last test runs the delay block inside a runtime
// harness instead.
class UndersamplerTest : public BlockRig {
 protected:
  void build(u32 frameLength, u32 inFreq, u32 outFreq) {
    keys(21,
         {{profile::INPUTFRAME_SAMPLELENGTH, frameLength},
          {profile::INPUT_SAMPLE_FREQUENCY, inFreq},
          {profile::UNDERSAMPLER_FREQUENCY, outFreq}},
         {});
    make<_UNDERSAMPLER>(21, 1, 1, ProcessUndersampler, InitUndersampler, ControlUndersampler);
  }
  std::vector<s32> run(const std::vector<s16>& frame) {
    process({const_cast<s16*>(frame.data())});
    const auto got = drainRaw(0);
    // This check doesn't stop the test; at(0) below throws on an empty result instead of reading
    // past it.
    EXPECT_EQ(got.size(), 1u);
    const s32* v = static_cast<const s32*>(got.at(0));
    // Size is in bytes, so 88 / 4 gives 22 sums.
    return {v, v + block->OutputQueues[0].Size / 4};
  }
};

TEST_F(UndersamplerTest, SumsFiveSamplesWithoutScalingOrOverflow) {
  build(110, 11000, 2000);
  ASSERT_EQ(initResult, 0);
  EXPECT_EQ(block->InputQueues[0].Size, 220);
  EXPECT_EQ(block->OutputQueues[0].Size, 88);
  EXPECT_EQ(run(std::vector<s16>(110, 1000)), std::vector<s32>(22, 5000));
  // 5 * -32768 = -163840 doesn't fit in 16 bits, so the sums must be 32-bit.
  EXPECT_EQ(run(std::vector<s16>(110, -32768)), std::vector<s32>(22, -163840));
  std::vector<s16> ramp(110);
  std::iota(ramp.begin(), ramp.end(), s16(-50));
  const std::vector<s32> sums = run(ramp);
  // Group i starts at -50 + 5i and its offsets 0 to 4 add 10: group 0 is -50 to -46, sum -240.
  for (u32 i = 0; i < 22; i++) EXPECT_EQ(sums[i], 5 * (-50 + 5 * s32(i)) + 10) << i;
  tick();
  EXPECT_TRUE(drainRaw(0).empty());
  EXPECT_EQ(control(100), 0);
}

TEST_F(UndersamplerTest, FrameLengthThatTheRateDoesNotDivideFailsInit) {
  // 11000 / 2000 is 5 in integer division, and 112 leaves a remainder of 2; an output rate of
  // 12000 gives a factor of 0, and a rate of 0 has no quotient.
  for (const auto& [len, out] : {std::pair{112u, 2000u}, {110u, 12000u}, {110u, 0u}}) {
    tos.ErrorLog = 0;
    build(len, 11000, out);
    EXPECT_EQ(initResult, 1) << len << " " << out;
    // The block id 21 sits in the upper 16 bits, the error code 100 in the lower.
    EXPECT_EQ(tos.ErrorLog, 21u * 65536u + 100u);
  }
}

class DelayBlockTest : public BlockRig {
 protected:
  _DELAYBLOCK* build(u32 length) {
    // The length counts frames; the size is bytes per frame, 22 values of 4 bytes.
    keys(22, {{profile::BUFFER_LENGTH, length}, {profile::BUFFER_SIZE, 88}}, {});
    return make<_DELAYBLOCK>(22, 1, 1, ProcessDelayBlock, InitDelayBlock, ControlDelayBlock);
  }
  void feed(s32 tag) {
    std::vector<s32> f(22, tag);
    process({f.data()});
  }
  // The tags of the frames written since the last drain (each frame holds 22 copies).
  std::vector<s32> released() {
    std::vector<s32> tags;
    for (void* e : drainRaw(0)) {
      const s32* v = static_cast<const s32*>(e);
      for (u32 i = 1; i < 22; i++) EXPECT_EQ(v[i], v[0]);
      tags.push_back(v[0]);
    }
    return tags;
  }
};

TEST_F(DelayBlockTest, DelaysBySixAndFlushesTheLastSix) {
  build(6);
  ASSERT_EQ(initResult, 0);
  EXPECT_EQ(block->InputQueues[0].Size, 88);
  for (s32 f = 1; f <= 6; f++) feed(f);
  EXPECT_TRUE(released().empty());
  for (s32 f = 7; f <= 20; f++) {
    feed(f);
    // Frame 7 pushes out frame 1, and frame 20 pushes out 14, leaving 15 to 20 for the flush.
    EXPECT_EQ(released(), std::vector<s32>{f - 6});
  }
  tick();
  EXPECT_TRUE(released().empty());  // no flush ordered
  EXPECT_EQ(control(UNDERSAMPLER_DELAYBLOCK_FLUSH), 1);
  // A flush releases one stored frame per tick, oldest first.
  for (s32 f = 15; f <= 20; f++) {
    tick();
    EXPECT_EQ(released(), std::vector<s32>{f});
  }
  tick();
  EXPECT_TRUE(released().empty());
}

TEST_F(DelayBlockTest, FlushWhileFillingReleasesWhatCameAndResetRestarts) {
  _DELAYBLOCK* d = build(6);
  for (s32 f = 1; f <= 3; f++) feed(f);
  control(UNDERSAMPLER_DELAYBLOCK_FLUSH);
  for (s32 f = 1; f <= 3; f++) {
    tick();
    EXPECT_EQ(released(), std::vector<s32>{f});
  }
  EXPECT_EQ(d->FlushFlag, 0);
  EXPECT_EQ(control(UNDERSAMPLER_DELAYBLOCK_NEW_UTTERANCE), 1);
  for (s32 f = 1; f <= 7; f++) feed(100 + f);
  // The delay counts from zero again after the reset, so seven feeds release just the first.
  EXPECT_EQ(released(), std::vector<s32>{101});
}

TEST_F(DelayBlockTest, ZeroDelayPassesFramesThrough) {
  build(0);
  ASSERT_EQ(initResult, 0);
  feed(5);
  EXPECT_EQ(released(), std::vector<s32>{5});
  control(UNDERSAMPLER_DELAYBLOCK_FLUSH);
  tick();
  EXPECT_TRUE(released().empty());
}

TEST_F(DelayBlockTest, FailedAllocationLogsAndFailsInit) {
  useHeapOfSize(128 * 1024);
  // 60000 frames of 88 bytes need 5,280,000 bytes, far beyond the 131,072-byte heap.
  keys(22, {{profile::BUFFER_LENGTH, 60000}, {profile::BUFFER_SIZE, 88}}, {});
  make<_DELAYBLOCK>(22, 1, 1, ProcessDelayBlock, InitDelayBlock, ControlDelayBlock);
  EXPECT_EQ(initResult, 1);
  EXPECT_EQ(tos.ErrorLog, 22u * 65536u + 2u);
}

TEST_F(DelayBlockTest, ChainInTheRuntimeDrainsTheFlushInOneRun) {
  SpeechBlockHarness h(ConstructDelayBlock, 1, 1, "UndersamplerDelayBlock", 22);
  h.keyU32(22, profile::BUFFER_LENGTH, 6);
  h.keyU32(22, profile::BUFFER_SIZE, 88);
  ASSERT_EQ(h.init(hHeap), 0);
  EXPECT_EQ(h.output(0)->Size, 88);
  for (s32 f = 0; f < 8; f++) {
    ASSERT_TRUE(h.feed(0, std::vector<s32>(22, f)));
    h.run();
  }
  EXPECT_EQ(h.outputs(0).size(), 2u);
  h.control(UNDERSAMPLER_DELAYBLOCK_FLUSH);
  // Unlike the single ticks above, one harness run releases all six held frames.
  h.run();
  const auto all = h.outputsAs<s32>(0);
  ASSERT_EQ(all.size(), 8u);
  for (s32 f = 0; f < 8; f++) EXPECT_EQ(all[f][0], f);
}

}  // namespace
