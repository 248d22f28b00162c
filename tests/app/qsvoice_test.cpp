// Voice answer judge: verdicts from the three best results, failures, pass-on words and the
// forced verdict after the third unclear answer.
#include <gtest/gtest.h>

#include <vector>

#include "srcApp/apgsub/uvrs.h"
#include "srcApp/apgsub2/questread.h"
#include "srcApp/apqsub/qsvoice.h"

namespace {

// Pass-on words 0 and 1, answer words 2 to 4.
QuestWork question() {
  QuestWork q{};
  q.addbnfcount = 2;
  // The two ranges lie end to end and stop at word 4, so words 8 and 9 in the cases below are
  // neither pass-on words nor answers.
  q.bnfbingocount = 3;
  return q;
}

// An outcome of (word, confidence) results, best first, or of failure bits alone.
void outcome(std::vector<std::pair<s32, s32>> results, u32 failure = 0) {
  uVrsBuf = UVrsBuf{};
  // READY without a pending request is what makes the judge treat the buffer as a finished
  // outcome; the failure bits come on top of it.
  uVrsBuf.flg = UVRS_FLG_MIC | UVRS_FLG_READY | failure;
  for (size_t i = 0; i < results.size(); ++i) {
    uVrsBuf.resultBuf[i] = {static_cast<s32>(results.size()), 2, results[i].first, results[i].second};
  }
}

class QsVoiceTest : public ::testing::Test {
 protected:
  // The tallies of unclear answers live in the global qsVicAnsDef and carry over from call to
  // call, so they are cleared before each test.
  void SetUp() override { qsVoiceAnswerReset(); }
  QuestWork q = question();
};

TEST_F(QsVoiceTest, Verdicts) {
  struct Case {
    const char* name;
    std::vector<std::pair<s32, s32>> results;
    s32 type;
    s32 want;
    // Expected tallies in the order total, A, B, C, D. Only a verdict of 0x10 fills them: a second
    // word at 3000 gives {1, 1, 0, 0, 0}, while at 2999 the answer is accepted and they stay zero.
    QsVicAnsDef counts;
  } cases[] = {
      {"answer at 6000", {{3, 6000}, {0, 5900}, {9, 5800}}, 900, 1, {}},
      {"all answers at 3600", {{2, 3600}, {3, 3000}, {4, 100}}, 900, 1, {}},
      {"CorrectC", {{2, 5000}, {0, 2999}, {3, 100}}, 900, 1, {}},
      {"other word at 3000", {{2, 5000}, {0, 3000}, {3, 100}}, 900, 0x10, {1, 1, 0, 0, 0}},
      {"answer second at 6000", {{9, 7000}, {3, 6000}, {0, 100}}, 900, 0x10, {1, 0, 1, 0, 0}},
      {"answer second at 5999", {{9, 7000}, {3, 5999}, {0, 100}}, 900, 2, {}},
      {"pass-on, type 910", {{0, 6000}, {9, 100}, {8, 50}}, 910, 4, {}},
      {"pass-on, type 900", {{0, 6000}, {9, 100}, {8, 50}}, 900, 2, {}},
      {"pass-on second", {{9, 7000}, {1, 6000}, {8, 50}}, 910, 0x10, {1, 0, 0, 1, 0}},
      {"pass-on on top, others heard", {{1, 4500}, {9, 4400}, {8, 50}}, 910, 0x10, {1, 0, 0, 0, 1}},
      {"other type judges like 900", {{0, 6000}, {9, 100}, {8, 50}}, 0, 2, {}},
  };
  for (const Case& c : cases) {
    // Four of the cases are unclear. Without this reset the third of them, "pass-on second", would
    // be forced to a verdict instead of returning 0x10.
    qsVoiceAnswerReset();
    outcome(c.results);
    EXPECT_EQ(qsVoiceAnswerCheck(&q, c.type), c.want) << c.name;
    const QsVicAnsDef& d = qsVicAnsDef;
    EXPECT_EQ(d.unknownCnt, c.counts.unknownCnt) << c.name;
    EXPECT_EQ(d.unknownA, c.counts.unknownA) << c.name;
    EXPECT_EQ(d.unknownB, c.counts.unknownB) << c.name;
    EXPECT_EQ(d.unknownC, c.counts.unknownC) << c.name;
    EXPECT_EQ(d.unknownD, c.counts.unknownD) << c.name;
  }
}

TEST_F(QsVoiceTest, FailuresAndNoOutcome) {
  uVrsBuf = UVrsBuf{};
  uVrsBuf.flg = UVRS_FLG_MIC | UVRS_FLG_REQ;
  EXPECT_EQ(qsVoiceAnswerCheck(&q, 900), 0);
  outcome({}, UVRS_FLG_TIMEOUT);
  EXPECT_EQ(qsVoiceAnswerCheck(&q, 900), 0x40);
  outcome({}, UVRS_FLG_OVERLOAD);
  EXPECT_EQ(qsVoiceAnswerCheck(&q, 900), 0x20);
  outcome({}, UVRS_FLG_TIMEOUT | UVRS_FLG_OVERLOAD);
  EXPECT_EQ(qsVoiceAnswerCheck(&q, 900), 0x10);
  // Both failure bits together return 0x10 just as an unclear answer does, yet the tally stays at
  // 0, so failures never bring the forced verdict closer.
  EXPECT_EQ(qsVicAnsDef.unknownCnt, 0);
  // Listening restarted after a re-plugged microphone: a fresh request, no verdict.
  outcome({{3, 9000}}, UVRS_FLG_REPLUG);
  EXPECT_EQ(qsVoiceAnswerCheck(&q, 900), 0);
  EXPECT_NE(uVrsReqCk(), 0u);
  // The buffer held a ready result for word 3 at 9000, which would have been a clear answer, but
  // the re-plug bit makes the judge drop it.
  EXPECT_EQ(uVrsResultCk() | uVrsProbeInCk(), 0u);
}

TEST_F(QsVoiceTest, ThirdUnclearAnswerIsForced) {
  const std::vector<std::pair<s32, s32>> unknownA = {{2, 5000}, {0, 3000}, {3, 100}};
  const std::vector<std::pair<s32, s32>> unknownB = {{9, 7000}, {3, 6000}, {0, 100}};
  struct Case {
    const char* name;
    std::vector<std::vector<std::pair<s32, s32>>> answers;
    s32 want;
  } cases[] = {
      {"two of kind A", {unknownA, unknownB, unknownA}, 1},
      {"one of kind A", {unknownA, unknownB, unknownB}, 2},
  };
  for (const Case& c : cases) {
    qsVoiceAnswerReset();
    s32 got = 0;
    for (const auto& a : c.answers) {
      outcome(a);
      // Only the verdict on the last answer survives the loop. That answer is tallied before the
      // verdict is forced: both cases begin A, B, and the third decides between two of kind A,
      // giving 1, and one, giving 2.
      got = qsVoiceAnswerCheck(&q, 900);
    }
    EXPECT_EQ(got, c.want) << c.name;
  }
  // A time-out once the count is reached is forced too; type 910 prefers kind D for a pass.
  outcome({}, UVRS_FLG_TIMEOUT);
  // There is deliberately no reset before this call: the three unclear answers of the last case
  // still stand, so the time-out returns 2 and not its usual 0x40.
  EXPECT_EQ(qsVoiceAnswerCheck(&q, 900), 2);
  qsVoiceAnswerReset();
  const std::vector<std::pair<s32, s32>> unknownD = {{1, 4500}, {9, 4400}, {8, 50}};
  for (s32 i = 0; i < 2; ++i) {
    outcome(unknownD);
    EXPECT_EQ(qsVoiceAnswerCheck(&q, 910), 0x10);
  }
  outcome({}, UVRS_FLG_TIMEOUT);
  EXPECT_EQ(qsVoiceAnswerCheck(&q, 910), 0x40);  // failures are not counted
  outcome(unknownB);
  // This is the third unclear answer, after two of kind D. The time-out in between left the tally
  // at 2, and the two D entries turn the forced verdict into a pass.
  EXPECT_EQ(qsVoiceAnswerCheck(&q, 910), 4);
}

}  // namespace
