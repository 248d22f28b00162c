// Gender selection and gender filter blocks: buffering, distortions against a running mean
// computed in double precision, selection, final decision, fixed gender and session data.
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "speech/blocks/flblocks/gender.h"
#include "tests/speech/blocks/flblocks/codebook_lang.h"
#include "tests/speech/profile_keys.h"
#include "tests/support/speech_block_harness.h"
#include "tests/support/speech_fixture.h"

namespace {

using speechdata::CodeBook;

std::vector<f32> level(u32 dim, f32 v) { return std::vector<f32>(dim, v); }

// Gender book of dimension 12: words at the levels 0, 1 and 2 in both stages.
CodeBook genderBook(u32 dim = 12) {
  return explicitBook(dim, 0, {level(dim, 0), level(dim, 1), level(dim, 2)}, {{0}, {1}, {2}},
                      {level(dim, 0), level(dim, 1), level(dim, 2)}, {0, 1, 2});
}

struct Session {
  u32 State, CurrentGender;
  f32 D[3];
  u32 NbrFramesInBuffer;
  f32 SumWeights;
  s32 FrameCtr;
  f32 GenderUpdateCtr;
};
static_assert(sizeof(Session) == genderSessionSize(3));

class GenderTest : public SpeechTest {
 protected:
  void SetUp() override {
    SpeechTest::SetUp();
    lang = std::make_unique<NativeLang>(writeLanguage(languageWithBooks({genderBook(), genderBook()})));
    h = std::make_unique<SpeechBlockHarness>(ConstructGender, 4, 1, "Gender", 19);
    h->keyU32(19, profile::GENDER_INPUT_VECTOR_SIZE, 14);
    h->keyU32(19, profile::GENDER_FIRST_ELEMENT, 2);
    h->keyU32(19, profile::GENDERFILTER_NRINPUTS, 50);
    for (u8 g = 0; g < 3; ++g)  // the control table removes the branch and clears its flag
      h->react(GENDER_DISABLE_M + g, {{19, GENDER_DISABLE_INPUT, "GENDER_DISABLE_INPUT"}, {0, 0, ""}});
    ASSERT_EQ(h->init(hHeap), 0);
    ASSERT_EQ(h->control(GENDER_LOAD_CODEBOOK, TOSPARAM(&lang->Table_)), 1);
  }
  void TearDown() override {
    h.reset();
    lang.reset();
    SpeechTest::TearDown();
  }
  // Branch g's vector of frame k: E = k, c0 = g, c1 .. c12 at lv[g].
  static std::vector<f32> vec(u32 k, u32 g, f32 lv) {
    std::vector<f32> v(14, lv);
    v[0] = static_cast<f32>(k);
    v[1] = static_cast<f32>(g);
    return v;
  }
  void frame(u32 k, f32 w, const f32 lv[3]) {
    h->feed(0, &w);
    for (u32 g = 0; g < 3; ++g) h->feed(1 + g, vec(k, g, lv[g]));
    h->run();
  }
  Session session() {
    Session s{};
    u32 off = 0;
    EXPECT_EQ(h->control(GENDER_GET_SESSION, TOSPARAM(&s), TOSPARAM(&off)), 1);
    EXPECT_EQ(off, sizeof s);
    return s;
  }
  u32 mask() {
    _GENDERPARAM p{};
    h->control(GENDER_GET_PARAM, TOSPARAM(&p));
    return p.EnabledGendersMask;
  }
  void setMask(u32 m) {
    _GENDERPARAM p{m};
    EXPECT_EQ(h->control(GENDER_SET_PARAM, TOSPARAM(&p)), 1);
  }
  // (E, c0) of every output: the frame and the branch it came from.
  std::vector<std::pair<u32, u32>> outputs() {
    std::vector<std::pair<u32, u32>> r;
    for (const auto& v : h->outputsAs<f32>(0)) r.push_back({static_cast<u32>(v[0]), static_cast<u32>(v[1])});
    return r;
  }
  std::unique_ptr<NativeLang> lang;
  std::unique_ptr<SpeechBlockHarness> h;
};

constexpr f32 kMaleBest[3] = {0.1f, 1.4f, 2.5f};     // distances sqrt(12) x 0.1, 0.4, 0.5
constexpr f32 kFemaleBest[3] = {0.6f, 1.05f, 2.3f};  // 0.4, 0.05, 0.3

TEST_F(GenderTest, SizesAndBufferingOfFiftyFramesEachOutputOnce) {
  EXPECT_EQ(h->input(0)->Size, 4);
  EXPECT_EQ(h->input(1)->Size, 56);
  EXPECT_EQ(h->output(0)->Size, 56);
  for (u32 k = 0; k < 60; ++k) {
    frame(k, 0.1f, kMaleBest);
    // Nothing until 50 frames wait; then the stream runs about 50 frames behind.
    if (k < 50)
      ASSERT_TRUE(h->outputs(0).empty()) << k;
    else
      ASSERT_LE(h->outputs(0).size() + 48, k) << k;
  }
  EXPECT_EQ(h->control(GENDER_FLUSH), 1);
  h->run();
  const auto out = outputs();
  ASSERT_EQ(out.size(), 60u);
  for (u32 k = 0; k < 60; ++k) EXPECT_EQ(out[k], std::make_pair(k, 0u));
  EXPECT_EQ(session().State, STABLE_GENDER);
  frame(60, 0.1f, kMaleBest);  // no delay once stable
  EXPECT_EQ(h->outputs(0).size(), 61u);
}

TEST_F(GenderTest, DistortionIsTheWeightedRunningMeanOfTheNearestDistance) {
  const f32 w[4] = {0.5f, 1.0f, 0.001f, 2.0f};
  double D[3] = {0, 0, 0};
  int n = 0;
  for (u32 k = 0; k < 4; ++k) {
    frame(k, w[k], kFemaleBest);
    if (w[k] <= 0.001f) continue;  // such frames leave the distortions alone
    ++n;
    for (int g = 0; g < 3; ++g) {
      const double lv = kFemaleBest[g], e = lv - std::round(lv > 2 ? 2 : lv);
      D[g] += (w[k] * std::sqrt(12 * e * e) - D[g]) / n;
    }
  }
  const Session s = session();
  EXPECT_EQ(s.FrameCtr, n);
  EXPECT_NEAR(s.SumWeights, 3.5, 1e-6);
  for (int g = 0; g < 3; ++g) EXPECT_NEAR(s.D[g], D[g], 1e-5) << g;
}

TEST_F(GenderTest, WeightPastTwentyFlushesAndTheBestBranchIsOutput) {
  for (u32 k = 0; k < 10; ++k) frame(k, 2.5f, kFemaleBest);
  const auto out = outputs();
  ASSERT_GE(out.size(), 8u);  // buffering ended once the weight passed 20
  for (size_t k = 0; k < out.size(); ++k) EXPECT_EQ(out[k], std::make_pair(static_cast<u32>(k), 1u));
  // A disabled branch keeps its distortion but can no longer win.
  const f32 before = session().D[1];
  EXPECT_EQ(h->control(GENDER_DISABLE_INPUT, 1), 1);
  for (u32 k = 10; k < 30; ++k) frame(k, 2.5f, kFemaleBest);
  EXPECT_EQ(session().D[1], before);
  EXPECT_EQ(outputs().back().second, 2u);            // child (0.3) before male (0.4)
  EXPECT_EQ(h->control(GENDER_ENABLE_INPUT, 3), 0);  // no such branch
  EXPECT_EQ(h->control(GENDER_DISABLE_INPUT, 3), 0);
}

TEST_F(GenderTest, FinalDecisionOnlyWhenAllowed) {
  for (u32 k = 0; k < 200; ++k) frame(k, 2.0f, kMaleBest);
  EXPECT_TRUE(h->controls.empty());  // 0x7FFFFFFF: never final
  EXPECT_EQ(mask(), 0x7FFFFFFFu);

  setMask(0xFFFFFFFFu);
  for (u32 k = 200; k < 260; ++k) frame(k, 2.0f, kMaleBest);
  ASSERT_EQ(h->controls.size(), 2u);
  EXPECT_EQ(h->controls[0], (RaisedControl{19, GENDER_DISABLE_F, 1, 0}));
  EXPECT_EQ(h->controls[1], (RaisedControl{19, GENDER_DISABLE_C, 2, 0}));
  EXPECT_EQ(mask(), 1u);
  for (u32 k = 260; k < 270; ++k) frame(k, 2.0f, kFemaleBest);
  EXPECT_EQ(outputs().back().second, 0u);  // the decision stands
  EXPECT_EQ(h->controls.size(), 2u);
}

TEST_F(GenderTest, OneAllowedGenderIsOutputWithoutDistortions) {
  setMask(2);  // female only
  for (u32 k = 0; k < 5; ++k) frame(k, 1.0f, kMaleBest);
  h->control(GENDER_FLUSH);
  h->run();
  const auto out = outputs();
  ASSERT_EQ(out.size(), 5u);
  for (u32 k = 0; k < 5; ++k) EXPECT_EQ(out[k], std::make_pair(k, 1u));
  const Session s = session();
  EXPECT_EQ(s.D[0] + s.D[1] + s.D[2], 0.0f);
  EXPECT_EQ(s.FrameCtr, 0);
}

TEST_F(GenderTest, CodeBookOfTheWrongDimensionIsRefused) {
  for (u32 dim : {10u, 13u}) {
    NativeLang other(writeLanguage(languageWithBooks({genderBook(dim), genderBook(dim)})));
    EXPECT_EQ(h->control(GENDER_LOAD_CODEBOOK, TOSPARAM(&other.Table_)), 0) << dim;
    EXPECT_EQ(h->errorLog(), 19u * 65536 + ERR_GENDER_CODEBOOK_WRONG_DIM);
  }
  // The old book stays: distances are still those of the 12-value book.
  frame(0, 1.0f, kMaleBest);
  EXPECT_NEAR(session().D[0], std::sqrt(12 * 0.01), 1e-5);
  // The language's own gender book is taken when it has one.
  speechdata::Language l = languageWithBooks({genderBook(5), genderBook(5)});
  l.GenderCodeBook = genderBook();
  NativeLang withOwn(writeLanguage(l));
  EXPECT_EQ(h->control(GENDER_LOAD_CODEBOOK, TOSPARAM(&withOwn.Table_)), 1);
}

TEST_F(GenderTest, SessionRoundTripAndRefusedRecords) {
  for (u32 k = 0; k < 3; ++k) frame(k, 1.0f, kFemaleBest);
  h->control(GENDER_FLUSH);
  h->run();
  u32 off = 0;
  EXPECT_EQ(h->control(GENDER_GET_SESSION, 0, TOSPARAM(&off)), 1);
  EXPECT_EQ(off, 36u);
  const Session saved = session();
  EXPECT_EQ(h->control(GENDER_PUT_SESSION, 0, TOSPARAM(&off)), 1);  // NULL: reset
  EXPECT_EQ(session().SumWeights, 0.0f);
  std::vector<u8> buf(8 + sizeof saved);
  std::memcpy(buf.data() + 8, &saved, sizeof saved);
  off = 8;
  EXPECT_EQ(h->control(GENDER_PUT_SESSION, TOSPARAM(buf.data()), TOSPARAM(&off)), 1);
  EXPECT_EQ(off, 8 + sizeof saved);
  const Session back = session();
  EXPECT_EQ(std::memcmp(&back, &saved, sizeof saved), 0);

  Session bad[4] = {saved, saved, saved, saved};
  bad[0].CurrentGender = 4;
  bad[1].State = 3;
  bad[2].FrameCtr = -1;
  bad[3].NbrFramesInBuffer = 51;
  for (const Session& b : bad) {
    off = 0;
    EXPECT_EQ(h->control(GENDER_PUT_SESSION, TOSPARAM(&b), TOSPARAM(&off)), 0);
    EXPECT_EQ(off, sizeof b);
    EXPECT_EQ(session().SumWeights, 0.0f);  // reset instead
  }
  EXPECT_EQ(h->errorLog(), 19u * 65536 + ERR_INCOMPATIBLESESSIONDATA);
}

// A session that is flushing with no branch chosen yet: the first output selects one.
TEST_F(GenderTest, FlushingWithoutASelectionSelectsBeforeOutput) {
  Session s{FLUSHING, 0, {0.5f, 0.2f, 0.9f}, 0, 1.0f, 2, 0.0f};
  u32 off = 0;
  ASSERT_EQ(h->control(GENDER_PUT_SESSION, TOSPARAM(&s), TOSPARAM(&off)), 1);
  frame(0, 0.0f, kMaleBest);
  frame(1, 0.0f, kMaleBest);
  const auto out = outputs();
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], std::make_pair(0u, 1u));
  EXPECT_EQ(session().CurrentGender, 2u);
}

class GenderFilterTest : public SpeechTest {};

TEST_F(GenderFilterTest, ForwardsTheFirstInputThatDelivers) {
  SpeechBlockHarness h(ConstructGenderFilter, 3, 1, "MelNormGenderFilter", 27);
  h.keyU32(27, profile::GENDERFILTER_IODIMENSION, 88);
  ASSERT_EQ(h.init(hHeap), 0);
  EXPECT_EQ(h.input(2)->Size, 88);
  EXPECT_EQ(h.output(0)->Size, 88);
  std::vector<f32> a(22, 1.0f), b(22, 2.0f);
  h.feed(1, a);
  h.feed(2, b);
  // Input 0 is started but empty: the pass waits for it; stop it and input 1 leads.
  qQueueControl(h.input(0), QUE_DISABLE_READER, h.block()->InputQueues[0].ReadPos, 0);
  h.run();
  ASSERT_EQ(h.outputs(0).size(), 1u);
  EXPECT_EQ(h.outputsAs<f32>(0)[0], a);
  EXPECT_EQ(h.control(1), 0);
}

TEST_F(GenderFilterTest, InputCountFromTheProfile) {
  SpeechBlockHarness h(ConstructGenderFilter, 2, 1, "LRGenderFilter", 37);
  h.keyU32(37, profile::GENDERFILTER_NRINPUTS, 2);
  ASSERT_EQ(h.init(hHeap), 0);
  EXPECT_EQ(h.block()->NrInputs, 2);
  EXPECT_EQ(h.output(0)->Size, 4);
}

}  // namespace
