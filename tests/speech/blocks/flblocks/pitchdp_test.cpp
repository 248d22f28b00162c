// Pitch tracker block: burst timing, a known pitch track followed frame by frame through the
// overlapping passes and the flush, and the limits on a path's step.
#include "speech/blocks/flblocks/pitchdp.h"

#include <cmath>
#include <vector>

#include "tests/speech/block_rig.h"
#include "tests/speech/profile_keys.h"

namespace {

double candidateHz(u32 k) { return 65.0 * std::pow(2.0, k / 50.0); }

// The candidate carrying the tone in frame t: a slow glide of at most two candidates a frame.
u32 trackAt(u32 t) { return u32(40 + std::lround(8 * std::sin(t / 5.0))); }

class PitchDpTest : public BlockRig {
 protected:
  _PITCHDP* build() {
    keys(26, {{profile::MAXIMUM_PITCH, 500}, {profile::MINIMUM_PITCH, 65}, {profile::PITCHDP_BUF_LENGTH, 15}},
         {{profile::FRAME_DURATION, 0.01f}});
    return make<_PITCHDP>(26, 1, 1, ProcessPitchDP, InitPitchDP, ControlPitchDP);
  }
  // A summation spectrum with a strong value at `peak` over a low uneven floor.
  static std::vector<float> frame(u32 peak, u32 t) {
    std::vector<float> s(250);
    for (u32 k = 0; k < 250; k++) s[k] = float((k * 7 + t * 13) % 5);
    s[peak] = 100.0f;
    return s;
  }
  void feed(std::vector<float> s) { process({s.data()}); }
  std::vector<float> out() { return drain<float>(0); }
};

TEST_F(PitchDpTest, InitSetsCandidatesAndJumpFactors) {
  _PITCHDP* p = build();
  ASSERT_EQ(initResult, 0);
  EXPECT_EQ(p->Maxk, 147);
  EXPECT_EQ(p->LineLength, 27);
  EXPECT_EQ(block->InputQueues[0].Size, 1000);
  EXPECT_EQ(block->OutputQueues[0].Size, 4);
  EXPECT_FLOAT_EQ(p->pIndexPitch[0], 65.0f);
  EXPECT_NEAR(p->pIndexPitch[146], 491.95, 0.01);
  for (u32 k = 0; k < p->Maxk; k += 7) {
    for (u32 j = 0; j < p->Maxk; j++) {
      const double df = std::fabs(candidateHz(k) - candidateHz(j)) / 20.0;
      const double want = df < 1 ? 1 - df * df : 0.0;
      ASSERT_NEAR(p->ppJumpFactor[k][j], want, 2e-5) << k << " " << j;
    }
    EXPECT_EQ(p->ppJumpFactor[k][k], 1.0f);
  }
}

TEST_F(PitchDpTest, OutputsEveryFrameOnceInOrderWithTheBurstTiming) {
  struct Case {
    u32 frames;
    std::vector<u32> burstAt;  // frames (1-based) after which 15 values come
    u32 atFlush;
  };
  const Case cases[] = {{21, {21}, 6},         {36, {21, 36}, 6}, {25, {21}, 10},
                        {52, {21, 36, 51}, 7}, {5, {}, 5},        {1, {}, 1}};
  _PITCHDP* p = build();
  for (const Case& c : cases) {
    ASSERT_EQ(control(PITCHDP_NEW_UTTERANCE), 1);
    std::vector<float> got;
    for (u32 t = 0; t < c.frames; t++) {
      feed(frame(trackAt(t), t));
      const std::vector<float> v = out();
      const bool burst = std::find(c.burstAt.begin(), c.burstAt.end(), t + 1) != c.burstAt.end();
      ASSERT_EQ(v.size(), burst ? 15u : 0u) << c.frames << " frame " << t;
      got.insert(got.end(), v.begin(), v.end());
    }
    tick();
    EXPECT_TRUE(out().empty());  // no flush ordered yet
    // Flush: one value per tick.
    got.clear();
    EXPECT_EQ(control(PITCHDP_FLUSH), 1);
    for (u32 i = 0; i < c.atFlush; i++) {
      tick();
      const std::vector<float> v = out();
      ASSERT_EQ(v.size(), 1u) << c.frames << " flush tick " << i;
      got.push_back(v[0]);
    }
    tick();
    EXPECT_TRUE(out().empty());
    EXPECT_EQ(p->FlushFlag, 0);
    // The flushed values are the track's last frames.
    for (u32 i = 0; i < c.atFlush; i++) {
      const u32 t = c.frames - c.atFlush + i;
      EXPECT_FLOAT_EQ(got[i], p->pIndexPitch[trackAt(t)]) << c.frames << " frame " << t;
    }
  }
}

TEST_F(PitchDpTest, FollowsAGlidingToneAcrossPasses) {
  _PITCHDP* p = build();
  std::vector<float> got;
  for (u32 t = 0; t < 70; t++) {
    feed(frame(trackAt(t), t));
    for (float v : out()) got.push_back(v);
  }
  control(PITCHDP_FLUSH);
  for (int i = 0; i < 20; i++) {
    tick();
    for (float v : out()) got.push_back(v);
  }
  ASSERT_EQ(got.size(), 70u);
  for (u32 t = 0; t < 70; t++) EXPECT_FLOAT_EQ(got[t], p->pIndexPitch[trackAt(t)]) << t;
}

TEST_F(PitchDpTest, FlushWithoutFramesAndRepeatedFlushOutputNothing) {
  build();
  control(PITCHDP_FLUSH);
  tick();
  EXPECT_TRUE(out().empty());
  for (u32 t = 0; t < 3; t++) feed(frame(50, t));
  control(PITCHDP_FLUSH);
  for (int i = 0; i < 4; i++) tick();
  EXPECT_EQ(out().size(), 3u);
  // A second flush before the next utterance has nothing more to give.
  control(PITCHDP_FLUSH);
  for (int i = 0; i < 4; i++) tick();
  EXPECT_TRUE(out().empty());
  EXPECT_EQ(control(202), 0);
}

TEST_F(PitchDpTest, StepsBeyondTheNeighboursOrTwentyHertzNeverJoin) {
  _PITCHDP* p = build();
  struct Step {
    u32 from, to;
    bool joins;
  };
  // 10 down and 9 up are the widest steps; at 450 Hz four candidates are over 20 Hz.
  const Step steps[] = {{30, 20, true},   {30, 19, false},   {30, 39, true},  {30, 40, false},
                        {140, 137, true}, {140, 136, false}, {100, 95, true}, {100, 94, false}};
  for (const Step& s : steps) {
    const double df = std::fabs(candidateHz(s.from) - candidateHz(s.to));
    ASSERT_EQ(s.joins, df < 20.0 && s.to + 10 >= s.from && s.to < s.from + 10) << s.from;
    control(PITCHDP_NEW_UTTERANCE);
    std::vector<float> a(250, 0.0f), b(250, 0.0f);
    a[s.from] = 100.0f;
    b[s.to] = 100.0f;
    feed(a);
    feed(b);
    control(PITCHDP_FLUSH);
    tick();
    tick();
    out();
    const float sum = p->pAmplSum[1 * p->Maxk + s.to];
    if (s.joins)
      EXPECT_FLOAT_EQ(sum, 100.0f + p->ppJumpFactor[s.from][s.to] * 100.0f) << s.from << ">" << s.to;
    else
      EXPECT_LE(sum, 100.0f) << s.from << ">" << s.to;
  }
}

TEST_F(PitchDpTest, FailedAllocationLogsAndFailsInit) {
  useHeapOfSize(128 * 1024);
  keys(26, {{profile::PITCHDP_BUF_LENGTH, 250}, {profile::PITCHDP_BUF_OVERLAP, 2}}, {});
  make<_PITCHDP>(26, 1, 1, ProcessPitchDP, InitPitchDP, ControlPitchDP);
  EXPECT_EQ(initResult, 1);
  EXPECT_EQ(tos.ErrorLog, 26u * 65536u + 2u);
  EXPECT_EQ(control(CTRL_DESTRUCT), 1);
}

}  // namespace
