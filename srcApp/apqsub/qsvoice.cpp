// Voice answer judge: the three best results against the question's answer and pass-on word
// ranges, with fixed confidence thresholds; the third unclear answer forces a verdict.
#include "srcApp/apqsub/qsvoice.h"

#include "srcApp/apgsub2/questread.h"

// Judges one finished recognition request by running a table of tests in order, the first that
// holds giving the verdict. The answer words are tried first and, for the type that allows
// passing, the pass-on words next. Unclear verdicts are counted in qsVicAnsDef across calls, and
// from the third on the counts decide instead, so qsVoiceAnswerReset has to run before each new
// question.
QsVicAnsDef qsVicAnsDef;

namespace {

// The end is exclusive: with addbnfcount 5 and bnfbingocount 3 the answer words are 5 to 7 and the
// pass-on words 0 to 4. An empty range matches nothing.
bool inRange(const UVrsResult* r, s32 wordSrt, s32 wordEnd) { return r->wordID >= wordSrt && r->wordID < wordEnd; }

s32 clampCount(s32 recCnt) { return recCnt < 0 ? 0 : recCnt > UVRS_RESULT_NUM ? UVRS_RESULT_NUM : recCnt; }

// Whether a result is out of range, and the highest confidence among those.
bool anyOutOfRange(UVrsResult** vrp, s32 recCnt, s32 wordSrt, s32 wordEnd, s32* best = nullptr) {
  bool any = false;
  for (s32 i = 0; i < clampCount(recCnt); ++i) {
    if (inRange(vrp[i], wordSrt, wordEnd)) continue;
    // The first result out of range replaces whatever best held; without one, best stays
    // untouched, so the caller has to set it beforehand.
    if (best && (!any || vrp[i]->conf > *best)) *best = vrp[i]->conf;
    any = true;
  }
  return any;
}

// A test with a counter is an unclear one: when it holds, both its counter and unknownCnt go up.
struct Test {
  s32 kind;  // 0 CorrectA, 1 CorrectB, 2 CorrectC, 3 UnknownA, 4 UnknownB
  s32 score;
  s32 verdict;
  s32* counter;
};

s32 runTest(const Test& t, UVrsResult** vrp, s32 recCnt, s32 wordSrt, s32 wordEnd) {
  switch (t.kind) {
    case 0: return qsVoiceAnswerCorrectA(vrp, wordSrt, wordEnd, t.score);
    case 1: return qsVoiceAnswerCorrectB(vrp, recCnt, wordSrt, wordEnd, t.score);
    case 2: return qsVoiceAnswerCorrectC(vrp, recCnt, wordSrt, wordEnd, t.score);
    case 3: return qsVoiceAnswerUnknownA(vrp, recCnt, wordSrt, wordEnd, t.score);
    default: return qsVoiceAnswerUnknownB(vrp, recCnt, wordSrt, wordEnd, t.score);
  }
}

// Order matters. With the answer on top at 5000 and another word at 2500, CorrectC gives right;
// with the other word at 3200 it fails, and UnknownA, needing only 3600, gives unknown.
s32 runTests(const Test* tests, s32 n, UVrsResult** vrp, s32 recCnt, s32 wordSrt, s32 wordEnd) {
  for (s32 i = 0; i < n; ++i) {
    if (!runTest(tests[i], vrp, recCnt, wordSrt, wordEnd)) continue;
    if (tests[i].counter) {
      qsVicAnsDef.unknownCnt += 1;
      *tests[i].counter += 1;
    }
    return tests[i].verdict;
  }
  return QS_VOICE_NONE;
}

}  // namespace

void qsVoiceAnswerReset() { qsVicAnsDef = QsVicAnsDef{}; }

void qsVoiceAnswerDebugClear() {}

s32 qsVoiceAnswerCorrectA(UVrsResult** vrp, s32 wordSrt, s32 wordEnd, s32 score) {
  return inRange(vrp[0], wordSrt, wordEnd) && vrp[0]->conf >= score ? 1 : 0;
}

s32 qsVoiceAnswerCorrectB(UVrsResult** vrp, s32 recCnt, s32 wordSrt, s32 wordEnd, s32 score) {
  return qsVoiceAnswerCorrectA(vrp, wordSrt, wordEnd, score) && !anyOutOfRange(vrp, recCnt, wordSrt, wordEnd) ? 1 : 0;
}

s32 qsVoiceAnswerCorrectC(UVrsResult** vrp, s32 recCnt, s32 wordSrt, s32 wordEnd, s32 score) {
  if (!qsVoiceAnswerCorrectA(vrp, wordSrt, wordEnd, score)) return 0;
  s32 best = 0;
  return anyOutOfRange(vrp, recCnt, wordSrt, wordEnd, &best) && best < 3000 ? 1 : 0;
}

s32 qsVoiceAnswerUnknownA(UVrsResult** vrp, s32 recCnt, s32 wordSrt, s32 wordEnd, s32 score) {
  return qsVoiceAnswerCorrectA(vrp, wordSrt, wordEnd, score) && anyOutOfRange(vrp, recCnt, wordSrt, wordEnd) ? 1 : 0;
}

// The results come best first, so the first one in range is also the strongest. With none in range
// conf stays 0, which fails a positive score.
s32 qsVoiceAnswerUnknownB(UVrsResult** vrp, s32 recCnt, s32 wordSrt, s32 wordEnd, s32 score) {
  if (inRange(vrp[0], wordSrt, wordEnd)) return 0;
  s32 conf = 0;
  for (s32 i = 0; i < clampCount(recCnt); ++i) {
    if (inRange(vrp[i], wordSrt, wordEnd)) {
      conf = vrp[i]->conf > 0 ? vrp[i]->conf : 0;
      break;
    }
  }
  return conf >= score ? 1 : 0;
}

// QS_VOICE_NONE means no result yet and is returned only by the two early exits; a result that
// passes no test ends as wrong.
s32 qsVoiceAnswerCheck(QuestWork* context, s32 type) {
  qsVoiceAnswerDebugClear();
  if (uVrsProbeInCk()) {
    uVrsStop();
    uVrsReq();
    return QS_VOICE_NONE;
  }
  if (!uVrsResultCk()) return QS_VOICE_NONE;
  QsVicAnsDef& d = qsVicAnsDef;
  const s32 wordSrt = context->addbnfcount;
  const s32 wordEnd = context->addbnfcount + context->bnfbingocount;
  s32 result = QS_VOICE_NONE;
  // Without a first result the flag alone picks the verdict, and the unclear counters stay as they
  // are.
  if (!uVrsResultGet(0)) {
    const u32 f = uVrsResultFlgGet();
    result = f == UVRS_FLG_TIMEOUT ? QS_VOICE_TIMEOUT : f == UVRS_FLG_OVERLOAD ? QS_VOICE_LOUD : QS_VOICE_UNKNOWN;
  } else {
    UVrsResult* vrp[UVRS_RESULT_NUM] = {uVrsResultGet(0), uVrsResultGet(1), uVrsResultGet(2)};
    // The front end keeps three results whatever the recognizer delivered.
    const s32 recCnt = clampCount(vrp[0]->max);
    const Test answer[] = {
        {0, 6000, QS_VOICE_RIGHT, nullptr},       {1, 3600, QS_VOICE_RIGHT, nullptr},
        {2, 4800, QS_VOICE_RIGHT, nullptr},       {3, 3600, QS_VOICE_UNKNOWN, &d.unknownA},
        {4, 6000, QS_VOICE_UNKNOWN, &d.unknownB},
    };
    result = runTests(answer, 5, vrp, recCnt, wordSrt, wordEnd);
    if (result == QS_VOICE_NONE && type == QS_VOICE_ANSWER_PASS) {
      const Test pass[] = {
          {0, 6000, QS_VOICE_PASS, nullptr},        {1, 4000, QS_VOICE_PASS, nullptr},
          {2, 5000, QS_VOICE_PASS, nullptr},        {4, 6000, QS_VOICE_UNKNOWN, &d.unknownC},
          {3, 4000, QS_VOICE_UNKNOWN, &d.unknownD},
      };
      result = runTests(pass, 5, vrp, recCnt, 0, context->addbnfcount);
    }
  }
  // Two of the same kind decide. With passing allowed, unclear answers A, A, D give right, A, D, D
  // give pass and A, B, D give wrong; B and C add only to the total.
  if (d.unknownCnt >= 3) {
    if (type == QS_VOICE_ANSWER) {
      result = d.unknownA >= 2 ? QS_VOICE_RIGHT : QS_VOICE_WRONG;
    } else if (type == QS_VOICE_ANSWER_PASS) {
      result = d.unknownA >= 2 ? QS_VOICE_RIGHT : d.unknownD >= 2 ? QS_VOICE_PASS : QS_VOICE_WRONG;
    }
  }
  return result == QS_VOICE_NONE ? QS_VOICE_WRONG : result;
}
