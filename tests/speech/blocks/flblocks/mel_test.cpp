// Mel filter bank: the band layout of the recognizer's set-up, band powers against a
// double-precision reference, warped and rebuilt banks, failed builds.
#include "speech/blocks/flblocks/mel.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "speech/heapspi/heapspi.h"
#include "tests/speech/profile_keys.h"
#include "tests/support/speech_block_harness.h"
#include "tests/support/speech_fixture.h"

namespace {

TOSPARAM warpBits(float w) {
  u32 bits;
  std::memcpy(&bits, &w, sizeof bits);
  return bits;
}

// The mel value of frequency f in double precision.
double melOf(double f, double warp) {
  return f < 1000.0 ? f / (100.0 * warp) : 10.0 + 5.0 * std::log2(f / (1000.0 * warp));
}

class MelTest : public SpeechTest {
 protected:
  void SetUp() override {
    SpeechTest::SetUp();
    hp = std::make_unique<SpeechBlockHarness>(ConstructMel, 1, 1, "mMel", 3);
    hp->keyU32(3, profile::MEL_NBR_INPUT_BANDS, 129);
    hp->keyU32(3, profile::MEL_NBR_OUTPUT_BANDS, 21);
    hp->keyFloat(3, profile::MEL_FNYQUIST, 5500.0f);
  }
  void TearDown() override {
    hp.reset();  // the runtime goes before the heap
    SpeechTest::TearDown();
  }
  _MEL* mel() { return reinterpret_cast<_MEL*>(hp->block()); }
  std::vector<float> run(const std::vector<float>& spec) {
    hp->clearOutputs();
    hp->feed(0, spec);
    hp->run();
    return hp->outputs(0).empty() ? std::vector<float>{} : hp->outputsAs<float>(0)[0];
  }
  std::unique_ptr<SpeechBlockHarness> hp;
};

TEST_F(MelTest, RecognizerBandsAndPowersAgainstReference) {
  ASSERT_EQ(hp->init(hHeap), 0);
  EXPECT_EQ(hp->input(0)->Size, 516);
  EXPECT_EQ(hp->output(0)->Size, 84);
  // No bank before the build: nothing goes out.
  EXPECT_TRUE(run(std::vector<float>(129, 1.0f)).empty());
  ASSERT_EQ(hp->control(MEL_INIT_BANDS, 0, warpBits(1.0f)), 1);
  const std::pair<u32, u32> bands[21] = {{1, 4},   {3, 4},   {5, 5},   {7, 5},   {10, 4},  {12, 5},  {14, 5},
                                         {17, 4},  {19, 5},  {21, 6},  {24, 7},  {27, 9},  {31, 10}, {36, 11},
                                         {41, 13}, {47, 15}, {54, 17}, {62, 20}, {71, 23}, {82, 25}, {94, 29}};
  _MEL* m = mel();
  ASSERT_EQ(m->NbOutputBins, 21u);
  for (u32 i = 0; i < 21; i++) {
    EXPECT_EQ(m->StartIdx[i], bands[i].first) << i;
    EXPECT_EQ(m->Lengths[i], bands[i].second) << i;
  }
  // An all-zero spectrum gives the floor; a huge DC bin changes nothing.
  std::vector<float> spec(129, 0.0f);
  spec[0] = 1e30f;
  EXPECT_EQ(run(spec), std::vector<float>(21, 10.0f));

  std::mt19937 rng(3);
  std::uniform_real_distribution<float> d(0.0f, 1e6f);
  for (float& v : spec) v = d(rng);
  const std::vector<float> got = run(spec);
  ASSERT_EQ(got.size(), 21u);
  const double df = 5500.0 / 128.0;
  for (u32 i = 0; i < 21; i++) {
    const double c = i + 1.0;
    double want = 10.0;
    for (u32 j = 0; j < bands[i].second; j++) {
      const u32 k = bands[i].first + j;
      const double mv = melOf(k * df, 1.0);
      want += (mv < c ? 1.0 - c + mv : 1.0 - mv + c) * spec[k];
    }
    EXPECT_NEAR(got[i], want, 1e-5 * want) << i;
  }
}

TEST_F(MelTest, WarpBelowOneFallsAtOneKilohertzAndBinsOneUnitAwayAreOut) {
  ASSERT_EQ(hp->init(hHeap), 0);
  // With this warp every bin below 1000 Hz lies exactly on a whole mel unit, so each of the
  // first bands holds its centre bin alone, weight 1.
  const float warp = 55.0f / 128.0f;
  ASSERT_EQ(hp->control(MEL_INIT_BANDS, 1, warpBits(warp)), 1);
  _MEL* m = mel();
  ASSERT_EQ(m->NbOutputBins, 21u);
  for (u32 i = 0; i < 15; i++) {
    EXPECT_EQ(m->StartIdx[i], i + 1) << i;
    ASSERT_EQ(m->Lengths[i], 1u) << i;
    EXPECT_EQ(m->Weights[i][0], 1.0f) << i;
  }
  // Band 16 counts bin 16 and the members after the fall; its run covers consecutive bins
  // from bin 16 on, with the triangle formula for each.
  const double df = 5500.0 / 128.0;
  u32 members = 0;
  for (u32 k = 1; k < 129; k++) {
    const double mv = melOf(k * df, warp);
    if (15.0 < mv && mv < 17.0) members++;
  }
  EXPECT_GT(members, 1u);
  EXPECT_EQ(m->StartIdx[15], 16u);
  ASSERT_EQ(m->Lengths[15], members);
  for (u32 j = 0; j < members; j++) {
    const double mv = melOf((16 + j) * df, warp);
    EXPECT_NEAR(m->Weights[15][j], mv < 16.0 ? mv - 15.0 : 17.0 - mv, 1e-5) << j;
  }

  // A rebuild with warp 1 replaces the bank completely.
  ASSERT_EQ(hp->control(MEL_INIT_BANDS, 0, warpBits(1.0f)), 1);
  EXPECT_EQ(m->NbOutputBins, 21u);
  EXPECT_EQ(m->Lengths[0], 4u);
  EXPECT_EQ(m->Warp, 1.0f);
  EXPECT_EQ(hp->control(9), 0);
}

TEST_F(MelTest, WrongBandCountFailsWithoutLogAndWithoutOutput) {
  hp->keyU32(3, profile::MEL_FIRST_BAND, 1);  // first band 1: 20 bands where 21 are asked for
  ASSERT_EQ(hp->init(hHeap), 0);
  EXPECT_EQ(hp->control(MEL_INIT_BANDS, 0, warpBits(1.0f)), 0);
  EXPECT_EQ(hp->errorLog(), 0u);
  EXPECT_EQ(mel()->Weights, nullptr);
  EXPECT_TRUE(run(std::vector<float>(129, 1.0f)).empty());
}

TEST_F(MelTest, BuildsFailingForMemoryLeaveNoHalfBuiltBank) {
  useHeapOfSize(64 * 1024);
  ASSERT_EQ(hp->init(hHeap), 0);
  // Fill the heap, then give back a little at a time until a build succeeds: every failed
  // build logs the error and leaves a block that writes nothing.
  std::vector<void*> filler;
  while (void* p = heap_Alloc(hHeap, 24)) filler.push_back(p);
  u32 failures = 0;
  bool built = false;
  while (!built && !filler.empty()) {
    heap_Free(hHeap, filler.back());
    filler.pop_back();
    built = hp->control(MEL_INIT_BANDS, 0, warpBits(1.0f)) == 1;
    if (!built) {
      failures++;
      EXPECT_EQ(mel()->Weights, nullptr);
      EXPECT_TRUE(run(std::vector<float>(129, 1.0f)).empty());
    }
  }
  for (void* p : filler) heap_Free(hHeap, p);
  EXPECT_TRUE(built);
  EXPECT_GT(failures, 5u);
  EXPECT_EQ(hp->errorLog(), 3u * 65536u + ERR_MEL_ALLOC);
  EXPECT_EQ(run(std::vector<float>(129, 0.0f)), std::vector<float>(21, 10.0f));
}

}  // namespace
