// Vector quantiser block: two-stage nearest code word, label bytes, loading and idling.
#include <memory>
#include <vector>

#include "speech/blocks/flblocks/vq.h"
#include "tests/speech/blocks/flblocks/codebook_lang.h"
#include "tests/speech/profile_keys.h"
#include "tests/support/speech_block_harness.h"
#include "tests/support/speech_fixture.h"

namespace {

using speechdata::CodeBook;

std::vector<f32> fill(u32 dim, f32 v) { return std::vector<f32>(dim, v); }

// Two first-stage words (all 0 and all 6) over four second-stage words 0, 1, 3, 5 whose
// labels are not their positions; word 0 searches words 0 and 1, word 1 words 2 and 3.
CodeBook twoStageBook(u32 dim, u32 compStart) {
  return explicitBook(dim, compStart, {fill(dim, 0.0f), fill(dim, 6.0f)}, {{0, 1}, {2, 3}},
                      {fill(dim, 0.0f), fill(dim, 1.0f), fill(dim, 3.0f), fill(dim, 5.0f)}, {2, 3, 0, 1});
}

class VqTest : public SpeechTest {
 protected:
  void SetUp() override {
    SpeechTest::SetUp();
    hp = std::make_unique<SpeechBlockHarness>(ConstructVq, 1, 1, "Vq", 30);
  }
  void TearDown() override {
    hp.reset();
    SpeechTest::TearDown();
  }
  void init(u32 dim = 43, u32 books = 5) {
    hp->keyU32(30, profile::VQ_MAX_INPUTDIMENSION, dim);
    hp->keyU32(30, profile::VQ_MAX_NBRCODEBOOKS, books);
    ASSERT_EQ(hp->init(hHeap), 0);
  }
  std::vector<u8> label(const std::vector<f32>& v) {
    hp->clearOutputs();
    EXPECT_TRUE(hp->feed(0, v));
    hp->run();
    return hp->outputs(0).empty() ? std::vector<u8>{} : hp->outputs(0)[0];
  }
  std::unique_ptr<SpeechBlockHarness> hp;
};

TEST_F(VqTest, DeclaresItsSizesFromTheKeysWithTheirDefaults) {
  ASSERT_EQ(hp->init(hHeap), 0);
  EXPECT_EQ(hp->input(0)->Size, 4 * 38);
  EXPECT_EQ(hp->output(0)->Size, 4);
}

TEST_F(VqTest, NoLabelsBeforeALanguageIsLoaded) {
  init();
  EXPECT_TRUE(label(std::vector<f32>(43, 0.0f)).empty());
  EXPECT_EQ(qQueueNbrElements(hp->input(0)), 0u);  // consumed all the same
}

TEST_F(VqTest, TwoStageSearchGivesTheLabelByteOfTheNearestCandidate) {
  init();
  NativeLang lang(writeLanguage(languageWithBooks({twoStageBook(12, 0), twoStageBook(12, 12)})));
  EXPECT_EQ(hp->control(VQ_LOADCODEBOOKS, TOSPARAM(&lang.Table_)), 1);
  struct Case {
    f32 a, b;  // book 0 sees a, book 1 sees b
    u8 la, lb;
  };
  // 1.0 equals second-stage word 1 (label 3); 3.4 is nearer first-stage word 1 and then
  // second-stage word 2 (label 0); 2.9 goes to first-stage word 0, whose candidates do not
  // include word 2 although it is nearer: word 1 wins.
  for (const Case& c : {Case{1.0f, 3.4f, 3, 0}, Case{2.9f, 5.0f, 3, 1}, Case{0.2f, 4.2f, 2, 1}}) {
    std::vector<f32> v(43, 9.0f);
    std::fill(v.begin(), v.begin() + 12, c.a);
    std::fill(v.begin() + 12, v.begin() + 24, c.b);
    const std::vector<u8> got = label(v);
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0], c.la) << c.a;
    EXPECT_EQ(got[1], c.lb) << c.b;
  }
}

TEST_F(VqTest, EqualDistancesGoToTheLowerIndex) {
  // Without a second stage the first-stage index is the label.
  const CodeBook flat =
      explicitBook(2, 0, {{2.0f, 0.0f}, {0.0f, 0.0f}, {5.0f, 0.0f}}, {}, {{0, 0}, {0, 0}, {0, 0}}, {0, 1, 2});
  const CodeBook tie = explicitBook(2, 2, {{0.0f, 0.0f}}, {{0, 1}}, {{1.0f, 0.0f}, {-1.0f, 0.0f}}, {1, 0});
  init();
  NativeLang lang(writeLanguage(languageWithBooks({flat, tie})));
  hp->control(VQ_LOADCODEBOOKS, TOSPARAM(&lang.Table_));
  std::vector<f32> v(43, 0.0f);
  v[0] = 1.0f;  // at distance 1 from first-stage words 0 and 1
  std::vector<u8> got = label(v);
  EXPECT_EQ(got[0], 0);
  EXPECT_EQ(got[1], 1);  // both candidates at distance 1: the first listed
  v[0] = 1.1f;
  EXPECT_EQ(label(v)[0], 0);
  v[0] = 0.9f;
  EXPECT_EQ(label(v)[0], 1);
}

TEST_F(VqTest, FourBooksFillFourBytesAndANewLoadReplacesTheBooks) {
  init();
  const f32 kFour[4] = {1.0f, 3.5f, 5.0f, 7.0f};  // second-stage words 1, 2, 3, 3
  std::vector<CodeBook> four;
  for (u32 i = 0; i < 4; ++i) four.push_back(twoStageBook(8, 8 * i));
  NativeLang lang4(writeLanguage(languageWithBooks(four)));
  hp->control(VQ_LOADCODEBOOKS, TOSPARAM(&lang4.Table_));
  std::vector<f32> v(43, 0.0f);
  for (u32 i = 0; i < 4; ++i) std::fill(v.begin() + 8 * i, v.begin() + 8 * i + 8, kFour[i]);
  std::vector<u8> got = label(v);
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(std::vector<u8>(got.begin(), got.begin() + 4), (std::vector<u8>{3, 0, 1, 1}));

  NativeLang lang2(writeLanguage(languageWithBooks({twoStageBook(12, 0), twoStageBook(12, 12)})));
  hp->control(VQ_LOADCODEBOOKS, TOSPARAM(&lang2.Table_));
  got = label(std::vector<f32>(43, 0.0f));
  EXPECT_EQ(got[0], 2);
  EXPECT_EQ(got[1], 2);
}

TEST_F(VqTest, BooksThatDoNotFitTheAgreedElementsLeaveTheBlockIdle) {
  std::vector<CodeBook> five;
  for (u32 i = 0; i < 5; ++i) five.push_back(twoStageBook(8, 8 * i));
  NativeLang lang5(writeLanguage(languageWithBooks(five)));
  {
    SpeechBlockHarness d(ConstructVq, 1, 1, "Vq", 30);  // defaults: 38 floats in, 4 labels out
    ASSERT_EQ(d.init(hHeap), 0);
    EXPECT_EQ(d.control(VQ_LOADCODEBOOKS, TOSPARAM(&lang5.Table_)), 1);
    EXPECT_EQ(d.errorLog(), 30u * 65536 + ERR_WRONG_DATA);
    d.feed(0, std::vector<f32>(38, 0.0f));
    d.run();
    EXPECT_TRUE(d.outputs(0).empty());
  }
  {
    SpeechBlockHarness d(ConstructVq, 1, 1, "Vq", 30);
    d.keyU32(30, profile::VQ_MAX_INPUTDIMENSION, 38);  // the last book reads elements 32 to 39
    d.keyU32(30, profile::VQ_MAX_NBRCODEBOOKS, 5);
    ASSERT_EQ(d.init(hHeap), 0);
    d.control(VQ_LOADCODEBOOKS, TOSPARAM(&lang5.Table_));
    EXPECT_EQ(d.errorLog(), 30u * 65536 + ERR_WRONG_DATA);
    d.feed(0, std::vector<f32>(38, 0.0f));
    d.run();
    EXPECT_TRUE(d.outputs(0).empty());
  }
  init();
  EXPECT_EQ(hp->control(VQ_LOADCODEBOOKS, 0), 1);  // no language table
  EXPECT_TRUE(label(std::vector<f32>(43, 0.0f)).empty());
  hp->control(VQ_LOADCODEBOOKS, TOSPARAM(&lang5.Table_));
  EXPECT_EQ(label(std::vector<f32>(43, 0.0f)).size(), 5u);
  EXPECT_EQ(hp->control(7), 0);
}

}  // namespace
