// Recognizer engine: the network built at open, the control table's state machine, the
// parameter list, language, session data and context activation.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "speech/asrspi93/rec9300/engine.h"
#include "speech/blocks/dynprogctx.h"
#include "speech/heapspi/heapspi.h"
#include "tests/speech/tree_support.h"
#include "tests/support/speech_fixture.h"
#include "tools/speechdata/speechdata.h"

namespace {

// Collects what the engine reports through its callbacks, one vector per kind of event in order of
// arrival. stateResult is the answer hostState gives back to the engine, 0 unless a test sets it.
struct HostLog {
  std::vector<u32> states;
  std::vector<u32> starts, ends, abnorm;
  std::vector<_CASRRESULTTYPE> results;
  s32 stateResult = 0;
};
// The callbacks are plain functions without access to the fixture, so they reach the log through
// this pointer. They dereference it unchecked, so it must be set before casrOpen and stay set
// until casrClose has returned.
HostLog* g_log = nullptr;

s32 hostTS(u32 t, _USERDATA*) {
  g_log->ends.push_back(t);
  return 0;
}
s32 hostStart(u32 t, _USERDATA*) {
  g_log->starts.push_back(t);
  return 0;
}
s32 hostResult(_CASRRESULT* r, _USERDATA*) {
  g_log->results.push_back(r->Type);
  return 0;
}
s32 hostState(u32 s, u32, _USERDATA*) {
  g_log->states.push_back(s);
  return g_log->stateResult;
}
s32 hostTrain(u32, _USERDATA*) { return 0; }
// Packs code and time into one number: code 3 at time 250 is logged as 300250. The two can be told
// apart only while the time stays below 100000.
s32 hostAbnorm(u32 c, u32 t, _USERDATA*) {
  g_log->abnorm.push_back(c * 100000 + t);
  return 0;
}

// Filled by position, so the order must follow the members of _CRECOGCALLBACKS. The last two
// entries are left null.
const _CRECOGCALLBACKS kCallbacks = {hostTS, hostStart, hostResult, hostState, hostTrain, hostAbnorm, nullptr, nullptr};

class RecognizerTest : public SpeechTest {
 protected:
  // The base set-up runs first because casrOpen takes hHeap, and g_log is set before the open so
  // that a callback raised during it finds a log.
  void SetUp() override {
    SpeechTest::SetUp();
    g_log = &log;
    e = casrOpen(hHeap, &kCallbacks, 0x1234);
    ASSERT_NE(e, nullptr);
  }
  // The engine goes first, since it may still hold the active context and language that are closed
  // after it. The close is checked with EXPECT, so a failure there does not keep the rest from
  // being released.
  void TearDown() override {
    if (e != nullptr) {
      EXPECT_EQ(casrClose(e), 0);
    }
    if (ctx) casrCloseContext(ctx);
    if (lang) casrCloseData(lang);
    g_log = nullptr;
    SpeechTest::TearDown();
  }
  // The written bytes stay in langBlob, so they live as long as the handle made from them. A
  // failed ASSERT here leaves only this helper, and the calling test runs on.
  void loadLanguage(const speechdata::Language& l = treeLanguage()) {
    langBlob = speechdata::writeLanguage(l);
    lang = casrImportData(hHeap, langBlob.data());
    ASSERT_NE(lang, nullptr);
    ASSERT_EQ(casrActivateData(e, lang), 0);
  }
  // Returns the activation's code instead of asserting, so tests can also check refusals. It
  // closes the context held in ctx before importing the new one; a test that needs the old one to
  // survive must first move it out of ctx.
  s32 activate(const speechdata::Context& c, s32 optimal = 0) {
    ctxBlob = speechdata::writeContext(c);
    if (ctx) casrCloseContext(ctx);
    ctx = casrImportContext(hHeap, ctxBlob.data());
    EXPECT_NE(ctx, nullptr);
    return casrActivateContext(e, ctx, optimal);
  }
  u16 state() const { return e->Tos.ActiveState; }
  // Sends a control as if the block with id source had raised it; source 0 is used for controls
  // that come from no numbered block. The return value is the code of _tosControl,
  // ERR_CONTROLTABLE when the state has no matching reaction.
  u8 raise(u8 source, u8 control, TOSPARAM p1 = 0, TOSPARAM p2 = 0) {
    _OBJECT o{&e->Tos, source, {0}};
    return _tosControl(&o, control, "test", p1, p2);
  }

  HostLog log;
  _ENGINE* e = nullptr;
  std::vector<u8> langBlob, ctxBlob;
  _DATAIMPORT* lang = nullptr;
  _CTXIMPORT* ctx = nullptr;
};

// Keeps the context type treeContext gives it, which activates as an isolated-word context with a
// tree. The n-best tests use the same two words but set ContextType to 0.
speechdata::Context isoContext() { return treeContext({{{1, {1}}}, {{1, {2}}}}); }

TEST_F(RecognizerTest, OpenBuildsTheMarkedBlocksAndQueues) {
  // Blocks 3 to 5 and queues 44 to 46 are absent here: they belong to the gender branches, which
  // need a language and are checked in LanguageContextAndGenders.
  const std::vector<u8> builtBlocks = {1, 2, 6, 7, 11, 12, 19, 20, 29, 30, 31, 32, 35, 36, 37, 38, 39};
  for (u8 id = 1; id <= 39; ++id) {
    const bool want = std::find(builtBlocks.begin(), builtBlocks.end(), id) != builtBlocks.end();
    _BLOCK* b = tosGetBlockPtr(&e->Tos, id);
    EXPECT_EQ(b != nullptr, want) << "block " << int(id);
    if (b) {
      EXPECT_EQ(b->Enabled, 1) << int(id);
    }
  }
  const std::vector<u8> builtQueues = {40, 41, 42, 43, 47, 48, 58, 59, 60, 64, 65, 66, 67, 68, 69, 80, 84, 85};
  for (u8 id = 40; id <= 86; ++id) {
    const bool want = std::find(builtQueues.begin(), builtQueues.end(), id) != builtQueues.end();
    EXPECT_EQ(tosGetQueuePtr(&e->Tos, id) != nullptr, want) << "queue " << int(id);
  }
  // Blocks and queues share one range of ids, 1 to 39 and 40 to 86. Queue 40 exists, yet asking
  // for it as a block must give null.
  EXPECT_EQ(tosGetBlockPtr(&e->Tos, 40), nullptr);
  EXPECT_EQ(state(), CASR_BOOT);
  EXPECT_EQ(e->ValidEngine, CASR_VALID_ENGINE);
  EXPECT_EQ(e->UserData.dwEngineUserData, 0x1234u);
  EXPECT_NE(e->pSignalLevel, nullptr);
  EXPECT_NE(e->pBeginTime, nullptr);
}

TEST_F(RecognizerTest, EngineSlotsAndReaderPositions) {
  EXPECT_EQ(e->SampleOutQueue.pQ, tosGetQueuePtr(&e->Tos, 40));
  EXPECT_EQ(e->SilOutQueue.pQ, tosGetQueuePtr(&e->Tos, 48));
  EXPECT_EQ(e->CepstraOutQueue.pQ, tosGetQueuePtr(&e->Tos, 67));
  EXPECT_EQ(e->LabelOutQueue.pQ, tosGetQueuePtr(&e->Tos, 69));
  EXPECT_EQ(e->LabelInQueue.pQ, tosGetQueuePtr(&e->Tos, 69));
  // Reader positions count from 0, so the five readers of queue 69 hold 0 to 4. The engine itself
  // is the one at 2, beside block 36 at 0 and block 32 at 4.
  EXPECT_EQ(e->LabelInQueue.ReadPos, 2);
  EXPECT_EQ(tosGetQueuePtr(&e->Tos, 48)->NbrReaders, 6);
  EXPECT_EQ(tosGetQueuePtr(&e->Tos, 69)->NbrReaders, 5);
  EXPECT_EQ(tosGetQueuePtr(&e->Tos, 69)->Size, 5);
  // Queue 48: block 31 reads at position 2, block 32 at 1, block 35 at 0.
  auto posOf = [&](u8 block, u8 queue) {
    // Gives the read position of the first input of the block that is attached to the queue, or -1
    // if none is. The block must exist, as the pointer is not tested.
    _BLOCK* b = tosGetBlockPtr(&e->Tos, block);
    for (u32 k = 0; k < b->NrInputs; ++k)
      if (b->InputQueues[k].pQ == tosGetQueuePtr(&e->Tos, queue)) return int(b->InputQueues[k].ReadPos);
    return -1;
  };
  EXPECT_EQ(posOf(31, 48), 2);
  EXPECT_EQ(posOf(32, 48), 1);
  EXPECT_EQ(posOf(35, 48), 0);
  EXPECT_EQ(posOf(32, 69), 4);
  EXPECT_EQ(posOf(36, 69), 0);
  _OBJECT q52{&e->Tos, 52, {0}}, q60{&e->Tos, 60, {0}};
  // The last argument is the default. Queue 52 has its own entry, 45, which can be read although
  // the queue is not built at open; queue 60 has none and gives back the 7 passed in.
  EXPECT_EQ(_tosGetProfileU32(&q52, 4, "QUE_NBR_TO_JUMPBACK", 7), 45u);
  EXPECT_EQ(_tosGetProfileU32(&q60, 4, "QUE_NBR_TO_JUMPBACK", 7), 7u);
}

TEST_F(RecognizerTest, BadHandlesAndOpenWithoutCallbacks) {
  EXPECT_EQ(casrOpen(hHeap, nullptr, 0), nullptr);
  EXPECT_EQ(casrCheckHandle(nullptr), 6);
  // A zeroed engine lacks the CASR_VALID_ENGINE mark, so it is refused with 11 where a null handle
  // gives 6. casrGetLastError answers 11 for null too.
  _ENGINE fake{};
  EXPECT_EQ(casrCheckHandle(&fake), 11);
  EXPECT_EQ(casrClose(&fake), 11);
  EXPECT_EQ(casrGetLastError(nullptr), 11);
  _CASRSTATE s;
  EXPECT_EQ(casrGetState(e, nullptr), ERR_NULL_POINTER);
  EXPECT_EQ(casrGetState(e, &s), 0);
  EXPECT_EQ(s, CASR_BOOT);
}

TEST_F(RecognizerTest, ControlTableTransitions) {
  // Table of (state, source, control, expected state or -1 for refused).
  struct Case {
    u16 from;
    u8 source, control;
    // The same control can be legal in one state and refused in another: 200 from block 39 is
    // refused in CASR_RUN but taken in CASR_RECOVER.
    int to;
  };
  const Case cases[] = {
      {CASR_IDLE, 0, ARCHI_FLUSH, CASR_IDLE},
      {CASR_RECOVER, 32, 8, CASR_RECOVER},
      {CASR_DATAREADY, 0, 36, CASR_IDLE},
      {CASR_RECOVER, 0, ARCHI_GOTONEXTSTATE, CASR_SECONDPASS},
      {CASR_SPELLRECOVER, 0, ARCHI_GOTONEXTSTATE, CASR_SPELLSECONDPASS},
      {CASR_ISOWORDRECOVER, 0, ARCHI_GOTONEXTSTATE, CASR_ISOWORDSECONDPASS},
      {CASR_RUN, 39, 200, -1},
      {CASR_RECOVER, 39, 200, CASR_RECOVER},
      {CASR_BOOT, 11, 10, CASR_BOOT},
      {CASR_SLEEP, 11, 10, -1},
      {CASR_IDLE, 11, 12, -1},
      {CASR_SLEEP, 11, 12, CASR_SLEEP},
      {CASR_ISOWORDRUN, 32, 8, -1},
      {CASR_SLEEP, 0, ARCHI_GOTONEXTSTATE, CASR_RUN},
      {CASR_IDLE, 0, 7, -1},
      {CASR_RECOVER, 0, 7, CASR_IDLE},
  };
  for (const Case& c : cases) {
    // The state is forced, not reached by real events, and the error log is cleared, so no row
    // depends on the one before it.
    e->Tos.ActiveState = c.from;
    e->Tos.ErrorLog = 0;
    const u8 r = raise(c.source, c.control);
    if (c.to < 0) {
      EXPECT_EQ(r, ERR_CONTROLTABLE) << c.from << " " << int(c.source) << ":" << int(c.control);
      // A refused control must leave the state as it was.
      EXPECT_EQ(state(), c.from);
    } else {
      // For accepted rows only the resulting state is compared, not the code in r.
      EXPECT_EQ(state(), c.to) << c.from << " " << int(c.source) << ":" << int(c.control);
    }
  }
}

TEST_F(RecognizerTest, ControlTableShape) {
  const _STATE* std = ControlTable[0];
  ASSERT_EQ(ControlTable[1], nullptr);
  for (u16 i = 0; i <= 20; ++i) EXPECT_EQ(std[i].StateID, i);
  EXPECT_EQ(std[21].pState, nullptr);
  // States 14 and 6 share one source list, so a change to the reactions of one changes the other
  // as well.
  EXPECT_EQ(std[14].pState, std[6].pState);
  // Control 23 in DATAREADY runs the set reaction, which stands first.
  const _INBLOCK* dr = std[1].pState;
  for (const _CNTRL* const* r = dr[0].ppInControl; *r; ++r)
    if ((*r)->ControlID == 23) {
      // The loop stops at the first reaction to 23, because order decides between reactions with
      // the same control; a later one is not looked at.
      EXPECT_EQ((*r)->OutputControl[0].ControlID, 5);
      break;
    }
}

TEST_F(RecognizerTest, ParametersByIdAndState) {
  u32 v = 0;
  EXPECT_EQ(casrSetParam(e, 5, 3), 0);
  // Stored a hundredfold, 3 becoming 300, and scaled back by casrGetParam.
  EXPECT_EQ(e->ParamList.ArchiParam.TimeOut, 300u);
  EXPECT_EQ(casrGetParam(e, 5, &v), 0);
  EXPECT_EQ(v, 3u);
  EXPECT_EQ(casrSetParam(e, 7, 20), 0);
  // The penalty is stored as 50 minus the value, so 20 gives 30, and reading it back undoes the
  // subtraction.
  EXPECT_EQ(e->ParamList.DistParam.RejectionPenalty, 30);
  EXPECT_EQ(casrGetParam(e, 7, &v), 0);
  EXPECT_EQ(v, 20u);
  // Any value a context carries is taken, the penalty kept to 16 bits.
  EXPECT_EQ(casrSetParam(e, 7, 0x80000000u), 0);
  // The low 16 bits of 0x80000000 are 0, hence 50 - 0 = 50. For 0x7FFFFFFF below they are 0xFFFF,
  // which is -1 as a signed number, hence 50 + 1 = 51.
  EXPECT_EQ(e->ParamList.DistParam.RejectionPenalty, 50);
  EXPECT_EQ(casrSetParam(e, 8, 0x7FFFFFFFu), 0);
  EXPECT_EQ(e->ParamList.DistParam.AnySpeechPenalty, 51);
  EXPECT_EQ(casrSetParam(e, 4, 30), 0);
  // One parameter feeds two blocks: the trigger gets the 30 itself, the search gets 60.
  EXPECT_EQ(e->ParamList.TriggerParam.TSCount, 30u);
  EXPECT_EQ(e->ParamList.DynProgParam.TSCount, 60u);
  EXPECT_EQ(casrSetParam(e, 19, 1), ERR_UNKNOWN_PARAM);
  EXPECT_EQ(casrSetParam(e, 0, 1), ERR_UNKNOWN_PARAM);
  EXPECT_EQ(casrGetParam(e, 19, &v), ERR_UNKNOWN_PARAM);
  EXPECT_EQ(casrGetParam(e, 1, nullptr), ERR_NULL_POINTER);
  EXPECT_EQ(casrSetParam(e, 14, 1), ERR_NOLANGACTIVE);
  // Forced only to show the refusal while running, then put back to CASR_BOOT for the calls that
  // follow.
  e->Tos.ActiveState = CASR_RUN;
  EXPECT_EQ(casrSetParam(e, 5, 1), ERR_WRONG_STATE);
  e->Tos.ActiveState = CASR_BOOT;
  // The no-clear variant keeps the error already latched.
  e->Tos.ErrorLog = 0;
  EXPECT_EQ(casrGetParam(e, 19, &v), ERR_UNKNOWN_PARAM);
  EXPECT_EQ(casrGetParamNoClearErrorLog(e, 2, &v), 0);
  // Reading the last error also clears it, so the second call gives 0.
  EXPECT_EQ(casrGetLastError(e), ERR_UNKNOWN_PARAM);
  EXPECT_EQ(casrGetLastError(e), 0);
}

TEST_F(RecognizerTest, LanguageContextAndGenders) {
  loadLanguage();
  EXPECT_EQ(state(), CASR_DATAREADY);
  EXPECT_EQ(e->ParamList.GenderParam.EnabledGendersMask, 0x7FFFFFFFu);
  EXPECT_EQ(e->AnySpeechPhenom, 1u);
  // Gender masks: 0 fails, all bits build every branch, one bit leaves one branch.
  EXPECT_EQ(casrSetParam(e, 14, 0), ERR_INVALID_GENDER);
  EXPECT_EQ(casrSetParam(e, 14, 0xFFFFFFFF), 0);
  for (u8 g = 0; g < 3; ++g) {
    EXPECT_EQ(e->GenderActive[g], 1);
    EXPECT_NE(tosGetBlockPtr(&e->Tos, u8(3 + g)), nullptr);
    EXPECT_NE(tosGetQueuePtr(&e->Tos, u8(44 + g)), nullptr);
  }
  // Mask 2 has only bit 1 set, so gender 1 keeps its branch and gender 0 loses its own: block 9
  // stays, block 8 goes.
  EXPECT_EQ(casrSetParam(e, 14, 2), 0);
  EXPECT_EQ(e->GenderActive[0], 0);
  EXPECT_EQ(e->GenderActive[1], 1);
  EXPECT_EQ(tosGetBlockPtr(&e->Tos, 8), nullptr);
  EXPECT_NE(tosGetBlockPtr(&e->Tos, 9), nullptr);
  EXPECT_EQ(casrSetParam(e, 14, 8), ERR_INVALID_GENDER);  // no warp entry has bit 3

  ASSERT_EQ(activate(isoContext()), 0);
  EXPECT_EQ(state(), CASR_IDLE);
  EXPECT_EQ(e->IsActiveContextIsoWord, 1);
  EXPECT_NE(e->CtxInfo.pCtxTree, nullptr);
  EXPECT_EQ(e->WordPenalty, -120);
  // Another language version: refused, the context stays.
  speechdata::Context other = isoContext();
  other.Version = "another language";
  _CTXIMPORT* keep = ctx;
  // Emptied so that activate does not close the context the engine still uses. Afterwards the
  // refused one is closed and keep goes back into ctx, for TearDown to close.
  ctx = nullptr;
  EXPECT_EQ(activate(other), ERR_LANGUAGE_MISMATCH);
  EXPECT_EQ(e->ActivatedContext, keep);
  casrCloseContext(ctx);
  ctx = keep;
  // Removing the context returns to DATAREADY, removing the language to BOOT.
  EXPECT_EQ(casrActivateContext(e, nullptr, 0), 0);
  EXPECT_EQ(state(), CASR_DATAREADY);
  EXPECT_EQ(casrActivateData(e, nullptr), 0);
  EXPECT_EQ(state(), CASR_BOOT);
  EXPECT_EQ(e->pLang, nullptr);
}

TEST_F(RecognizerTest, SessionDataExportAndImport) {
  void* data = nullptr;
  // Starts at 7 so that the check for 0 proves a failed export writes the size, not just leaves it
  // alone.
  u32 size = 7;
  EXPECT_EQ(casrExportData(e, 4, &data, &size), ERR_WRONG_STATE);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(size, 0u);
  // A reset block works even without a language.
  u32 reset[2] = {4, 8};
  _DATAIMPORT* r = casrImportData(hHeap, reset);
  EXPECT_EQ(casrActivateData(e, r), 0);
  loadLanguage();
  ASSERT_EQ(casrSetParam(e, 14, 3), 0);
  EXPECT_EQ(casrExportData(e, 5, &data, &size), ERR_WRONG_DATA);
  ASSERT_EQ(casrExportData(e, 4, &data, &size), 0);
  ASSERT_GE(size, CASR_SESSION_HEADER);
  u32 head[6];
  std::memcpy(head, data, sizeof(head));
  EXPECT_EQ(head[0], 4u);
  EXPECT_EQ(head[1], size);
  // Words 2 to 4 flag the genders held in the block. Mask 3 enabled genders 0 and 1, hence 1, 1,
  // 0. The language version follows as text at byte 24, after six words.
  EXPECT_EQ(head[2], 1u);
  EXPECT_EQ(head[3], 1u);
  EXPECT_EQ(head[4], 0u);
  EXPECT_STREQ(static_cast<char*>(data) + 24, "test language 1.0");
  _DATAIMPORT* s = casrImportData(hHeap, data);
  EXPECT_EQ(casrActivateData(e, s), 0);
  // A block cut short, or of another language, is refused before any block reads it.
  std::vector<u8> cut(static_cast<u8*>(data), static_cast<u8*>(data) + size);
  const u32 shorter = size - 4;
  // Only the size stated at byte 4 shrinks; the buffer keeps its length. The same handle is
  // activated again after further edits and must give another error, so it reads this buffer
  // directly and cut must stay in place until the handle is closed.
  std::memcpy(cut.data() + 4, &shorter, 4);
  _DATAIMPORT* c = casrImportData(hHeap, cut.data());
  EXPECT_EQ(casrActivateData(e, c), ERR_INCOMPATIBLESESSIONDATA);
  // The true size is put back first, otherwise the size check would refuse the block before the
  // version is compared.
  std::memcpy(cut.data() + 4, &size, 4);
  cut[24] = 'X';
  EXPECT_EQ(casrActivateData(e, c), ERR_LANGUAGE_MISMATCH);
  casrCloseData(c);
  casrCloseData(s);
  casrCloseData(r);
  // The exported block comes from the heap and is the caller's to free, after the handle imported
  // from it is closed.
  heap_Free(hHeap, data);
}

// The n-best search's result nodes as the engine reads them.
struct Node {
  // The test passes these nodes as the search's own, so field order and types must match what the
  // engine reads. Score and ExitTime run on from the start of the sentence: a word's own share is
  // its value minus that of the word before.
  u32 StateNbr, Score, ExitTime;
  // Leads from a sentence to its first word and is null in words, while pNext links word to word
  // and sentence to sentence.
  Node* pInfo;
  Node* pNext;
};

TEST_F(RecognizerTest, NBestResultRemovesTheShortestSilences) {
  loadLanguage();
  speechdata::Context c = treeContext({{{1, {1}}}, {{1, {2}}}});
  c.ContextType = 0;
  ASSERT_EQ(activate(c), 0);
  ASSERT_EQ(e->IsActiveContextIsoWord, 0);
  const _DYNPROG_CTXINFO* ci = e->CtxInfo.pDynProgCtxInfo;
  ASSERT_NE(ci, nullptr);
  // Finds the state that ends word w: an entry marked DICT_PRON_END is followed by one holding the
  // word id. For an unknown word it records a failure and returns 0.
  auto endOf = [&](u32 w) {
    for (u32 i = 0; i + 2 < ci->uNrStatesInDict; ++i)
      if ((ci->pStateInDict[i].StateIndex & DICT_PRON_END) && ci->pStateInDict[i + 1].StateIndex == w) return i;
    ADD_FAILURE() << "no word end for " << w;
    return 0u;
  };
  // start, A, stop and start, B, stop: the shorter start word is H2's, the shorter stop H1's.
  Node h1w[3] = {{endOf(0), 100, 10, nullptr, &h1w[1]},
                 {endOf(1), 300, 30, nullptr, &h1w[2]},
                 {endOf(3), 350, 40, nullptr, nullptr}};
  Node h2w[3] = {{endOf(0), 90, 8, nullptr, &h2w[1]},
                 {endOf(2), 320, 32, nullptr, &h2w[2]},
                 {endOf(3), 400, 45, nullptr, nullptr}};
  Node h2{0, 400, 45, h2w, nullptr};
  Node h1{0, 350, 40, h1w, &h2};
  // One array of 51 entries serves both pointers, so index 50, the number given in res, is still
  // inside it.
  std::vector<u32> garbage(51, 0);
  _DYNPROG_RESULT res{&h1, 50, garbage.data(), garbage.data()};
  _CASRRESULT* r = nullptr;
  ASSERT_EQ(casrCreateResult(e, &r, &res, 1), 0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Type, CASRRESULTTYPE_FINAL);
  ASSERT_EQ(r->iNbr, 2);
  const _SENTENCE& s1 = r->pSentences[0];
  ASSERT_EQ(s1.iNbrWords, 3);
  EXPECT_EQ(s1.pWords[1].pAlternatives[0].idWord, 1u);
  EXPECT_EQ(s1.lScore, 350 + 120);  // one penalised word, the penalty being -120
  EXPECT_EQ(s1.iConf, 5844);        // (470 - 90 - 50) / (40 - 8 - 10) per frame
  EXPECT_EQ(r->pSentences[1].iConf, 5915);
  EXPECT_EQ(s1.pWords[1].pAlternatives[0].iConf, 6229);
  // The word's own score is 300 - 100 = 200, from its node and the start silence's, and taking off
  // the penalty of -120 adds 120.
  EXPECT_EQ(s1.pWords[1].pAlternatives[0].lScore, 200 + 120);
  const u32 off = *e->pBeginTime;
  // The word begins where the start silence ends, at frame 10, shifted by the engine's begin time.
  // With an offset of 0 that is 10 * 110 = 1100.
  EXPECT_EQ(s1.pWords[1].TimeInfo.TimeBegin, (off + 10) * 110);
  EXPECT_EQ(s1.TimeInfo.TimeEnd, (off + 40) * 110);
  casrFreeResult(e, r);
  // A time-out outweighs the words found.
  e->ParamList.ArchiParam.TimeOut = 300;
  // One frame past the limit of 300. The search result is the same as before, so only the frame
  // count changes the type.
  e->FrameCount = 301;
  ASSERT_EQ(casrCreateResult(e, &r, &res, 0), 0);
  EXPECT_EQ(r->Type, CASRRESULTTYPE_TIMEOUT);
  casrFreeResult(e, r);
}

TEST_F(RecognizerTest, SecondPassSwitchMarksTonalPronunciationEnds) {
  speechdata::Language l = treeLanguage();
  l.BitField |= LANG_BIT_TONAL;
  l.NbrTones = 2;
  l.Tones = {4, 4, 2, 1, std::vector<u16>(32, 2)};
  loadLanguage(l);
  speechdata::Context c = treeContext({{{1, {1}}}, {{1, {2}}}});
  c.ContextType = 0;
  ASSERT_EQ(activate(c), 0);
  const _DYNPROG_CTXINFO* ci = e->CtxInfo.pDynProgCtxInfo;
  ASSERT_NE(ci, nullptr);
  // Counts the pronunciation ends whose preceding state carries DICT_ENDBACKTRACE. Reading entry i
  // - 1 relies on entry 0 not being an end.
  auto marked = [&]() {
    u32 n = 0;
    for (u32 i = 0; i < ci->uNrStatesInDict; ++i)
      if (ci->pStateInDict[i].StateIndex & DICT_PRON_END)
        n += (ci->pStateInDict[i - 1].StateIndex & DICT_ENDBACKTRACE) ? 1 : 0;
    return n;
  };
  const u32 prons = 4;         // start, A, B, stop: one pronunciation each
  EXPECT_EQ(marked(), prons);  // compiled with the second pass on
  // The switch must change the marks in the dictionary already active: ci was fetched once and is
  // read again after each change.
  EXPECT_EQ(casrSetParam(e, 15, 0), 0);
  EXPECT_EQ(marked(), 0u);
  EXPECT_EQ(casrSetParam(e, 15, 1), 0);
  EXPECT_EQ(marked(), prons);
}

TEST_F(RecognizerTest, ActiveWordsOfAnNBestContext) {
  loadLanguage();
  speechdata::Context c = treeContext({{{1, {1}}}, {{1, {2}}}});
  c.ContextType = 0;
  ASSERT_EQ(activate(c), 0);
  // The context has words 0 to 3, so 4 is the first id out of range, and one bad id is enough to
  // refuse the list although 1 is valid.
  const u32 bad[] = {1, 4};
  EXPECT_EQ(casrSetActiveWords(e, bad, 2), ERR_INVALID_WORDID);
  EXPECT_EQ(casrSetActiveWords(e, nullptr, 1), ERR_NULL_POINTER);
  u32 n = 0;
  EXPECT_EQ(casrGetActiveWords(e, nullptr, &n), ERR_NULL_POINTER);
}

}  // namespace
