// Game speech API: initialisation, language, engine slots, modes and parameters, contexts
// with their action and parameter tables and word lists, results and notifications, the
// audio pump and session data.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/include/host.h"
#include "platform/include/m2s.h"
#include "platform/include/mic.h"
#include "platform/include/os.h"
#include "speech/gsapi/gsapidefs.h"
#include "speech/gsapi/sid/sid.h"
#include "tests/support/speech_fixture.h"
#include "tools/speechdata/speechdata.h"

namespace {

namespace sd = speechdata;

// Outside blocks are 4-byte aligned words.
std::vector<u32> aligned(const std::vector<u8>& bytes) {
  // Rounds up to whole words and adds a zero word, so data() is usable even for an empty block.
  // The size reported by bytes() is therefore 4 to 7 bytes more than the content: 276 bytes become
  // 70 words, or 280 bytes.
  std::vector<u32> w((bytes.size() + 3) / 4 + 1, 0);
  if (!bytes.empty()) std::memcpy(w.data(), bytes.data(), bytes.size());
  return w;
}
u32 bytes(const std::vector<u32>& w) { return static_cast<u32>(w.size() * 4); }

struct Notice {
  _GSAPI_NOTIFY_TYPE type;
  uintptr_t wParam;
  u32 lParam;
  // Copied inside the callback, so a test never has to follow the result pointer after the
  // callback has returned.
  std::vector<u32> firstWords;  // word ids of the best entry of an ASRRESULT
};
struct Delivery {
  u32 action;
  std::vector<std::vector<u32>> entries;  // word ids per entry
  std::vector<u16> confs;
};
// The callbacks are plain functions without access to the fixture, so SetUp points these at its
// vectors and TearDown clears them.
std::vector<Notice>* g_notices;
std::vector<Delivery>* g_deliveries;

// Walks the pNextBest chain from the best entry on, so entries[0] and confs[0] belong to the best
// one.
void onResult(void*, u32 action, _GSAPI_RESULT* pResult, u32) {
  Delivery d{action, {}, {}};
  for (const _GSAPI_RESULT* r = pResult; r; r = r->pNextBest) {
    d.entries.emplace_back(r->pWordIds, r->pWordIds + r->u16NbrWords);
    d.confs.push_back(r->u16Conf);
  }
  g_deliveries->push_back(d);
}

void onNotify(void*, _GSAPI_NOTIFY_TYPE type, uintptr_t wParam, u32 lParam) {
  Notice n{type, wParam, lParam, {}};
  // For a recognition result wParam holds the address of the best entry, or 0 when the recognizer
  // had none, so it is followed only when set.
  if (type == GSAPI_NOTIFY_ASRRESULT && wParam) {
    const _GSAPI_RESULT* r = reinterpret_cast<const _GSAPI_RESULT*>(wParam);
    n.firstWords.assign(r->pWordIds, r->pWordIds + r->u16NbrWords);
  }
  g_notices->push_back(n);
}

// A recognizer result: sentences of word ids with their confidences.
struct FakeResult {
  // The structures point into one another: sentences to words[i], words to elements of alts[i].
  // The alternatives are therefore complete before their addresses are taken, as a later push_back
  // could move them. A copy of a FakeResult would still point into the original's vectors.
  FakeResult(_ASRBASE_RESULTTYPE type, std::vector<std::vector<u32>> sentences, std::vector<s32> confs) {
    alts.resize(sentences.size());
    words.resize(sentences.size());
    for (size_t i = 0; i < sentences.size(); ++i) {
      for (u32 id : sentences[i]) alts[i].push_back({1000, 0, id});
    }
    for (size_t i = 0; i < sentences.size(); ++i) {
      for (auto& a : alts[i]) words[i].push_back({1, {0, 0}, &a});
      sents.push_back({static_cast<s32>(sentences[i].size()), confs[i], 0, {0, 0}, words[i].data()});
    }
    res = {type, static_cast<s32>(sents.size()), sents.data()};
  }
  std::vector<std::vector<_ASRBASE_ALTERNATIVE>> alts;
  std::vector<std::vector<_ASRBASE_RECWORD>> words;
  std::vector<_ASRBASE_SENTENCE> sents;
  _ASRBASE_RESULT res;
};

class GsapiTest : public SpeechTest {
 protected:
  void SetUp() override {
    SpeechTest::SetUp();
    g_notices = &notices;
    g_deliveries = &deliveries;
    MICInit();
    M2SInit();
    // The device has to be present and mounted with its ring buffer before an engine starts
    // recording from channel 1. The mount takes the buffer length in bytes, hence the * 2.
    hostMicSetDevice(1, HOST_MIC_PRESENT);
    ASSERT_EQ(MICMount(1, ring.data(), static_cast<s32>(ring.size() * 2), nullptr), 0);
    M2SSetActiveChannel(1);
    lang = aligned(sd::writeLanguage(sd::minimalLanguage()));
    ctx = aligned(sd::writeContext(sd::smallContext()));
    ASSERT_EQ(gsapi_Init(onResult, 0), 0);
    ASSERT_EQ(gsapi_NotifySetCallback(onNotify), 0);
  }
  void TearDown() override {
    // Some tests close the API themselves, so the handle is checked first. The vectors are
    // detached only after the close, because closing a listening engine still sends a
    // notification.
    if (!safeh_HandlesEqual(gGSAPI.hRsrc, g_ykNullHandle)) gsapi_Close();
    g_notices = nullptr;
    g_deliveries = nullptr;
    SpeechTest::TearDown();
  }
  // Runs the steps in the order the API demands: language, engine, then context. An empty table is
  // passed as a null pointer, which means none. The tables are kept in members so that their
  // memory outlives this call.
  void* openWithContext(const std::vector<u8>& gcd = {}, const std::vector<u8>& wrd = {}) {
    EXPECT_EQ(gsapi_LanguageLoadBuffer(lang.data(), bytes(lang), nullptr, 0), 0);
    void* h = nullptr;
    EXPECT_EQ(gsapi_EngineOpen(0, &h), 0);
    gcdWords = aligned(gcd);
    wrdWords = aligned(wrd);
    EXPECT_EQ(
        gsapi_EngineSetImmediateContext(h, ctx.data(), bytes(ctx), gcd.empty() ? nullptr : gcdWords.data(),
                                        bytes(gcdWords), wrd.empty() ? nullptr : wrdWords.data(), bytes(wrdWords)),
        0);
    return h;
  }
  // Feeds a ramp of n samples and moves the clock on by the time they take at about 11 samples a
  // millisecond, rounded up: 250 samples give 23 ms. hostPump then lets the host act on the new
  // time.
  void feed(u32 n) {
    std::vector<s16> s(n);
    for (u32 i = 0; i < n; ++i) s[i] = static_cast<s16>(i);
    hostMicFeed(s.data(), n);
    hostOsAdvanceTime(OSMillisecondsToTicks(n / 11 + 1));
    hostPump();
  }
  // An engine handle is the address of its slot, so tests can look at the state directly.
  static _GSAPI_ENGINE* engine(void* h) { return static_cast<_GSAPI_ENGINE*>(h); }
  u32 count(_GSAPI_NOTIFY_TYPE t) const {
    u32 n = 0;
    for (const Notice& x : notices) n += x.type == t;
    return n;
  }

  std::vector<s16> ring = std::vector<s16>(6144);
  std::vector<u32> lang, ctx, gcdWords, wrdWords;
  std::vector<Notice> notices;
  std::vector<Delivery> deliveries;
};

TEST_F(GsapiTest, InitCloseAndNotInitialised) {
  EXPECT_EQ(gsapi_Init(onResult, 0), GSAPI_ERR_ALREADYINIT);
  EXPECT_EQ(gsapi_Close(), 0);
  EXPECT_EQ(gsapi_Close(), GSAPI_ERR_NOTINIT);
  void* h = nullptr;
  EXPECT_EQ(gsapi_EngineOpen(0, &h), GSAPI_ERR_NOTINIT);
  EXPECT_EQ(gsapi_LanguageUnLoad(), GSAPI_ERR_NOTINIT);
  // A refused Init must leave the API closed, so that the valid call after it succeeds.
  EXPECT_EQ(gsapi_Init(nullptr, 0), GSAPI_ERR_NULL);
  EXPECT_EQ(gsapi_Init(onResult, 0), 0);
}

TEST_F(GsapiTest, LanguageBufferWithWrapperAndCheckedBlob) {
  EXPECT_EQ(gsapi_LanguageLoadBuffer(nullptr, 0, nullptr, 0), GSAPI_ERR_NULL);
  EXPECT_EQ(gsapi_LanguageUnLoad(), GSAPI_ERR_NOLANGUAGE);
  std::vector<u32> wrapped = aligned(sd::wrapLanguage(sd::writeLanguage(sd::minimalLanguage())));
  ASSERT_EQ(gsapi_LanguageLoadBuffer(wrapped.data(), bytes(wrapped), nullptr, 0), 0);
  // The wrapper is 16 bytes long. pLang points past it at the language itself, while pHDECLang
  // keeps the start of the wrapper.
  EXPECT_EQ(gGSAPI.pLang, reinterpret_cast<const u8*>(wrapped.data()) + 16);
  EXPECT_EQ(gGSAPI.pHDECLang, wrapped.data());
  // Loading replaces the earlier language without an unload in between, and a bare blob clears the
  // wrapper pointer.
  ASSERT_EQ(gsapi_LanguageLoadBuffer(lang.data(), bytes(lang), nullptr, 0), 0);
  EXPECT_EQ(gGSAPI.pLang, lang.data());
  EXPECT_EQ(gGSAPI.pHDECLang, nullptr);
  // A blob whose Size claims less than its own header is refused; no language stays loaded.
  std::vector<u32> bad = lang;
  // Bytes 4 to 7 are the big-endian Size field, which now reads 8.
  reinterpret_cast<u8*>(bad.data())[7] = 8;
  reinterpret_cast<u8*>(bad.data())[6] = 0;
  reinterpret_cast<u8*>(bad.data())[5] = 0;
  reinterpret_cast<u8*>(bad.data())[4] = 0;
  EXPECT_LT(gsapi_LanguageLoadBuffer(bad.data(), bytes(bad), nullptr, 0), 0);
  // The failed load also drops the good language that was loaded before it, so no engine can be
  // opened afterwards.
  EXPECT_EQ(gGSAPI.pLang, nullptr);
  void* h = nullptr;
  EXPECT_EQ(gsapi_EngineOpen(0, &h), GSAPI_ERR_NOLANGUAGE);
}

TEST_F(GsapiTest, TableGivenWithTheLanguageOverlaysTheDefaults) {
  std::array<u32, sd::kGcdParams> p{};
  p[GSAPI_PARAM_CONF_THRESHOLD] = 4000;
  p[GSAPI_PARAM_TIMEOUT] = 7;
  // Bit i of the mask marks parameter i as given. Bit 9 is the confidence threshold, so 4000 is
  // taken over, while the 7 for the timeout has no bit and the default 0 stays.
  std::vector<u32> gcd = aligned(sd::writeGcd({sd::gcdParams((1u << 9) | (1u << 17), p)}));
  ASSERT_EQ(gsapi_LanguageLoadBuffer(lang.data(), bytes(lang), gcd.data(), bytes(gcd)), 0);
  EXPECT_EQ(gGSAPI.DefaultParams.Params[GSAPI_PARAM_CONF_THRESHOLD], 4000u);
  EXPECT_EQ(gGSAPI.DefaultParams.Params[GSAPI_PARAM_TIMEOUT], 0u);  // not flagged
  EXPECT_EQ(gGSAPI.DefaultParams.Params[GSAPI_PARAM_EXTRAEVENT_ENABLE], 0u);
  // The mask of the defaults still covers bits 0 to 16, although the table also flagged bit 17.
  EXPECT_EQ(gGSAPI.DefaultParams.u32UsedParams, 0x1FFFFu);
}

TEST_F(GsapiTest, SlotsAndEngineHandles) {
  ASSERT_EQ(gsapi_LanguageLoadBuffer(lang.data(), bytes(lang), nullptr, 0), 0);
  void* h[4] = {};
  for (void*& e : h) ASSERT_EQ(gsapi_EngineOpen(0, &e), 0);
  void* fifth = nullptr;
  // There are four slots, so the fifth open fails.
  EXPECT_EQ(gsapi_EngineOpen(0, &fifth), GSAPI_ERR_NOSLOT);
  EXPECT_EQ(gsapi_EngineOpen(0, nullptr), GSAPI_ERR_NULL);
  u8* base = static_cast<u8*>(h[0]);
  // A handle must be the exact start of a slot in use. These are the address just past the fourth
  // slot, one in the middle of the first, and null.
  EXPECT_EQ(gsapi_EngineSetMode(base + 4 * sizeof(_GSAPI_ENGINE), 1), GSAPI_ERR_BADHANDLE);
  EXPECT_EQ(gsapi_EngineSetMode(base + sizeof(_GSAPI_ENGINE) / 2, 1), GSAPI_ERR_BADHANDLE);
  EXPECT_EQ(gsapi_EngineSetMode(nullptr, 1), GSAPI_ERR_BADHANDLE);
  EXPECT_EQ(gsapi_EngineClose(h[1]), 0);
  EXPECT_EQ(gsapi_EngineSetMode(h[1], 1), GSAPI_ERR_BADHANDLE);
  EXPECT_EQ(gsapi_EngineOpen(0, &fifth), 0);
  // The closed slot is the free one, so the new engine gets the same address and the old handle
  // value becomes valid again.
  EXPECT_EQ(fifth, h[1]);
}

TEST_F(GsapiTest, ModesAndParameters) {
  ASSERT_EQ(gsapi_LanguageLoadBuffer(lang.data(), bytes(lang), nullptr, 0), 0);
  void* h = nullptr;
  ASSERT_EQ(gsapi_EngineOpen(0, &h), 0);
  EXPECT_EQ(gsapi_EngineSetParam(h, GSAPI_PARAM_MAXNBEST, 5), GSAPI_ERR_NOCONTEXT);
  // Seen as bits, 0 has neither 1 nor 2, and 3 and 7 have both. 6 is 4 + 2 and is accepted.
  for (u32 m : {0u, 3u, 7u}) EXPECT_EQ(gsapi_EngineSetMode(h, m), GSAPI_ERR_BADMODE) << m;
  EXPECT_EQ(gsapi_EngineSetMode(h, 6), 0);
  EXPECT_EQ(engine(h)->Mode, 6u);
  ASSERT_EQ(gsapi_EngineSetImmediateContext(h, ctx.data(), bytes(ctx), nullptr, 0, nullptr, 0), 0);
  EXPECT_EQ(gsapi_EngineSetParam(h, static_cast<_GSAPI_PARAMID>(18), 1), GSAPI_ERR_BADPARAMID);
  EXPECT_EQ(gsapi_EngineSetParam(h, GSAPI_PARAM_CONF_THRESHOLD, 6000), 0);
  // The parameter goes into a block of the engine's own context with just its bit set, 1 << 9, so
  // the other parameters are not marked as given.
  const _GSAPI_PARAMS* p = engine(h)->TempContext.pParams;
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->u32UsedParams, 1u << 9);
  EXPECT_EQ(p->u32Size, 0u);
  EXPECT_EQ(p->Params[9], 6000u);
}

TEST_F(GsapiTest, ActionAndParameterTablesAreCheckedWhole) {
  std::array<u32, sd::kGcdParams> p{};
  const std::vector<u8> paramsOnly = sd::writeGcd({sd::gcdParams(1, p)});
  std::vector<u8> tooBig = paramsOnly;  // type-1 block of 88 bytes
  tooBig.insert(tooBig.end(), 4, 0);
  tooBig[11] = 88;
  // The size field is big-endian, so its low byte is enough as long as the table stays below 256
  // bytes.
  tooBig[7] = static_cast<u8>(tooBig.size());
  std::vector<u8> pastEnd = paramsOnly;  // sub-block longer than the table
  pastEnd[7] = 80;
  std::vector<u8> arrayPastEnd = sd::writeGcd({sd::gcdActionArray({1, 2, 3})});
  arrayPastEnd[19] = 4;  // 4 actions in room for 3
  std::vector<u8> listOffset = sd::writeGcd({sd::gcdActionList({5}, {10})});
  listOffset[27] = 200;  // action column outside the sub-block
  std::vector<u8> typeFive = sd::writeGcd({sd::gcdActionArray({1})});
  typeFive[11] = 5;
  struct Case {
    const char* name;
    std::vector<u8> gcd;
    s32 want;
  } cases[] = {
      {"header only", sd::writeGcd({}), GSAPI_ERR_BADGCD},
      {"parameter block", paramsOnly, 0},
      {"type-1 of 88 bytes", tooBig, GSAPI_ERR_BADGCD},
      {"sub-block past the end", pastEnd, GSAPI_ERR_BADGCD},
      {"action count past the end", arrayPastEnd, GSAPI_ERR_BADGCD},
      {"action offset past the end", listOffset, GSAPI_ERR_BADGCD},
      {"type 5", typeFive, GSAPI_ERR_BADGCD},
  };
  for (const Case& c : cases) {
    std::vector<u32> w = aligned(c.gcd);
    GcdParts parts{};
    EXPECT_EQ(GcdParse(reinterpret_cast<const u8*>(w.data()), bytes(w), &parts), c.want) << c.name;
  }
  std::vector<u32> w = aligned(paramsOnly);
  GcdParts parts{};
  ASSERT_EQ(GcdParse(reinterpret_cast<const u8*>(w.data()), bytes(w), &parts), 0);
  // A part the table does not contain comes back as null, which callers have to check.
  EXPECT_EQ(parts.pEvents, nullptr);
  EXPECT_NE(parts.pParams, nullptr);
}

TEST_F(GsapiTest, ActionLookupByKind) {
  struct Case {
    const char* name;
    sd::GcdSub table;
    std::vector<u32> best;  // word ids of the best sentence
    u32 want;
  } cases[] = {
      {"array past its items", sd::gcdActionArray({1, 2, 3}), {0, 3}, 0},
      {"array", sd::gcdActionArray({1, 2, 3}), {0, 2}, 3},
      {"list takes the first", sd::gcdActionList({5, 7, 5}, {10, 20, 30}), {0, 5}, 10},
      {"positions, 4 words", sd::gcdActionPosList({{1, 5}, {3, 5}}, {10, 20}), {0, 5, 0, 0}, 20},
      {"positions, 2 words", sd::gcdActionPosList({{1, 5}, {3, 5}}, {10, 20}), {0, 5}, 10},
      {"one word only", sd::gcdActionArray({1, 2, 3}), {1}, 0},
  };
  for (const Case& c : cases) {
    std::vector<u32> w = aligned(sd::writeGcd({c.table}));
    _GSAPI_CONTEXT context{};
    ASSERT_EQ(ContextSetGcdData(&context, w.data(), bytes(w)), 0) << c.name;
    FakeResult r(ASRBASE_RESULTTYPE_FINAL, {c.best}, {9000});
    // Starts at 99 so that an expected 0 proves the lookup wrote it.
    u32 action = 99;
    EXPECT_EQ(ContextGetAction(&context, &r.res, &action), 0) << c.name;
    EXPECT_EQ(action, c.want) << c.name;
    // Releases what this case's table set up before the next context is built.
    ContextUnLoad(&context);
  }
  _GSAPI_CONTEXT none{};
  FakeResult r(ASRBASE_RESULTTYPE_FINAL, {{0, 1}}, {9000});
  u32 action = 99;
  EXPECT_EQ(ContextGetAction(&none, &r.res, &action), GSAPI_ERR_NOACTIONTABLE);
  // Even the failing call sets the action to 0.
  EXPECT_EQ(action, 0u);
}

TEST_F(GsapiTest, WordListStringsAndBounds) {
  void* h = openWithContext({}, sd::writeWrd({"a", "bc", ""}));
  const char* s[3] = {};
  for (u32 i = 0; i < 3; ++i) ASSERT_EQ(gsapi_GetResultString(h, i, &s[i]), 0);
  EXPECT_STREQ(s[0], "a");
  EXPECT_STREQ(s[1], "bc");
  EXPECT_STREQ(s[2], "");
  // The strings lie back to back with their terminators, so the empty one starts 3 bytes after
  // "bc": two letters and a NUL.
  EXPECT_EQ(s[2], s[1] + 3);
  const char* x = nullptr;
  EXPECT_EQ(gsapi_GetResultString(h, 3, &x), GSAPI_ERR_BADWORDID);
  EXPECT_EQ(gsapi_GetResultString(h, 0, nullptr), GSAPI_ERR_NULL);
  // More words than the context has: every string is listed.
  std::vector<u32> four = aligned(sd::writeWrd({"a", "b", "c", "d"}));
  ASSERT_EQ(gsapi_EngineSetImmediateContext(h, ctx.data(), bytes(ctx), nullptr, 0, four.data(), bytes(four)), 0);
  ASSERT_EQ(gsapi_GetResultString(h, 3, &x), 0);
  EXPECT_STREQ(x, "d");
  ASSERT_EQ(gsapi_EngineSetImmediateContext(h, ctx.data(), bytes(ctx), nullptr, 0, nullptr, 0), 0);
  // A new context without a word list does not keep the list of the one before.
  EXPECT_EQ(gsapi_GetResultString(h, 0, &x), GSAPI_ERR_NOWRD);
}

// Every item is read only inside the size it came with: a language, context, table or word
// list cut short of what its own fields say is refused.
TEST_F(GsapiTest, ItemsCutShortOfTheirOwnSizeAreRefused) {
  const std::vector<u8> langBytes = sd::writeLanguage(sd::minimalLanguage());
  EXPECT_LT(gsapi_LanguageLoadBuffer(lang.data(), static_cast<u32>(langBytes.size()) - 4, nullptr, 0), 0);
  // Six bytes end in the middle of the Size field at 4 to 7, so the field must not be read at all.
  EXPECT_LT(gsapi_LanguageLoadBuffer(lang.data(), 6, nullptr, 0), 0);
  EXPECT_EQ(gGSAPI.pLang, nullptr);
  std::vector<u32> gcd = aligned(sd::writeGcd({sd::gcdActionArray({1, 2})}));
  EXPECT_EQ(gsapi_LanguageLoadBuffer(lang.data(), bytes(lang), gcd.data(), 12), GSAPI_ERR_BADGCD);
  ASSERT_EQ(gsapi_LanguageLoadBuffer(lang.data(), bytes(lang), nullptr, 0), 0);
  void* h = nullptr;
  ASSERT_EQ(gsapi_EngineOpen(0, &h), 0);
  // The true blob size, not bytes(ctx): that one includes padding, and 4 bytes less would still
  // hold the whole blob.
  const u32 ctxBytes = static_cast<u32>(sd::writeContext(sd::smallContext()).size());
  EXPECT_LT(gsapi_EngineSetImmediateContext(h, ctx.data(), ctxBytes - 4, nullptr, 0, nullptr, 0), 0);
  EXPECT_EQ(gsapi_EngineSetImmediateContext(h, ctx.data(), bytes(ctx), gcd.data(), 4, nullptr, 0), GSAPI_ERR_BADGCD);
  std::vector<u8> wrdBytes = sd::writeWrd({"a", "bc"});
  std::vector<u32> wrd = aligned(wrdBytes);
  const u32 lastNul = 8 + 4;  // offset of the terminator of "bc", after the header and "a\0bc"
  // A size of 12 ends just before the last terminator at offset 12, so "bc" would run past the
  // end. A size of 13 includes it and is accepted below.
  EXPECT_EQ(gsapi_EngineSetImmediateContext(h, ctx.data(), bytes(ctx), nullptr, 0, wrd.data(), lastNul),
            GSAPI_ERR_BADWRD);
  // Seven bytes do not even hold the 8-byte header.
  EXPECT_EQ(gsapi_EngineSetImmediateContext(h, ctx.data(), bytes(ctx), nullptr, 0, wrd.data(), 7), GSAPI_ERR_BADWRD);
  EXPECT_EQ(gsapi_EngineSetImmediateContext(h, ctx.data(), bytes(ctx), nullptr, 0, wrd.data(), lastNul + 1), 0);
}

TEST_F(GsapiTest, BrokenContextBlobIsRefused) {
  ASSERT_EQ(gsapi_LanguageLoadBuffer(lang.data(), bytes(lang), nullptr, 0), 0);
  void* h = nullptr;
  ASSERT_EQ(gsapi_EngineOpen(0, &h), 0);
  std::vector<u32> bad = ctx;
  // The low byte of the big-endian word count at 156, which now claims 200 words.
  reinterpret_cast<u8*>(bad.data())[159] = 200;  // NbrWord far beyond the blob
  EXPECT_LT(gsapi_EngineSetImmediateContext(h, bad.data(), bytes(bad), nullptr, 0, nullptr, 0), 0);
  // Refusal leaves the engine without a current context, so later calls report that none is set.
  EXPECT_EQ(engine(h)->pCurrentContext, nullptr);
  EXPECT_EQ(gsapi_EngineSetParam(h, GSAPI_PARAM_MAXNBEST, 5), GSAPI_ERR_NOCONTEXT);
}

TEST_F(GsapiTest, FinalResultAtTheThresholdIsDeliveredWithItsAction) {
  void* h = openWithContext(sd::writeGcd({sd::gcdActionArray({0, 42, 0})}));
  ASSERT_EQ(gsapi_EngineStart(h), 0);
  FakeResult r(ASRBASE_RESULTTYPE_FINAL, {{0, 1}, {0, 2, 1}, {2}}, {5000, 3000, 1000});
  // The tests call the recognizer's result callback directly, with the engine handle as its user
  // value, so no speech is needed.
  asrspi_cbResult(&r.res, reinterpret_cast<uintptr_t>(h));
  ASSERT_EQ(deliveries.size(), 1u);
  // The best confidence, 5000, equals the default threshold and is enough. Word 1 at index 1
  // selects entry 1 of the array, 42. The weaker alternatives are delivered too, as only the best
  // one is compared.
  EXPECT_EQ(deliveries[0].action, 42u);
  EXPECT_EQ(deliveries[0].entries, (std::vector<std::vector<u32>>{{0, 1}, {0, 2, 1}, {2}}));
  EXPECT_EQ(deliveries[0].confs, (std::vector<u16>{5000, 3000, 1000}));
  EXPECT_EQ(count(GSAPI_NOTIFY_ASRRESULT), 0u);
  EXPECT_EQ(engine(h)->bDelayedRestart, 0);  // mode 1: no restart
}

TEST_F(GsapiTest, ResultBlockLayout) {
  void* h = openWithContext();
  // Static because a lambda used as a plain callback cannot capture locals, and cleared in case
  // the test is repeated.
  static std::vector<size_t> offsets;
  offsets.clear();
  gGSAPI.cbResult = [](void*, u32, _GSAPI_RESULT* p, u32) {
    const u8* base = reinterpret_cast<const u8*>(p);
    for (const _GSAPI_RESULT* r = p; r; r = r->pNextBest) {
      offsets.push_back(static_cast<size_t>(reinterpret_cast<const u8*>(r->pWordIds) - base));
    }
  };
  FakeResult r(ASRBASE_RESULTTYPE_FINAL, {{0, 1}, {0, 2, 1}, {2}}, {9000, 3000, 1000});
  asrspi_cbResult(&r.res, reinterpret_cast<uintptr_t>(h));
  // The three result heads come first, rounded up to 4 bytes, then the word ids without gaps: 2
  // ids take 8 bytes and the next 3 take 12, which gives head + 8 and head + 20.
  const size_t head = (3 * sizeof(_GSAPI_RESULT) + 3) & ~size_t(3);
  EXPECT_EQ(offsets, (std::vector<size_t>{head, head + 8, head + 20}));
}

TEST_F(GsapiTest, ResultsBelowTheThresholdOrNotFinalAreNotifiedAndListeningResumes) {
  // 4999 is one below the threshold. The other two have enough confidence but are not final, so
  // the type alone keeps them from being delivered.
  struct Case {
    _ASRBASE_RESULTTYPE type;
    s32 conf;
  } cases[] = {
      {ASRBASE_RESULTTYPE_FINAL, 4999}, {ASRBASE_RESULTTYPE_TIMEOUT, 9000}, {ASRBASE_RESULTTYPE_REJECTED, 9000}};
  void* h = openWithContext();
  for (const Case& c : cases) {
    ASSERT_EQ(gsapi_EngineStart(h), 0);
    FakeResult r(c.type, {{0, 1}}, {c.conf});
    // The recognizer ends the utterance: the stream stops, then the result comes.
    SidStop(engine(h)->hSid);
    asrspi_Stop(engine(h)->hAsrSpiEngine);
    // Drops the notification of the first start, so the one counted after gsapi_ExecServer can
    // only come from the restart.
    notices.clear();
    asrspi_cbResult(&r.res, reinterpret_cast<uintptr_t>(h));
    EXPECT_TRUE(deliveries.empty());
    ASSERT_EQ(count(GSAPI_NOTIFY_ASRRESULT), 1u);
    // For a result that was not accepted, lParam carries the threshold it was held against.
    EXPECT_EQ(notices[0].lParam, 5000u);
    EXPECT_EQ(notices[0].firstWords, (std::vector<u32>{0, 1}));
    EXPECT_EQ(engine(h)->bDelayedRestart, 1);  // even in mode 1
    // The callback only sets the restart flag. Listening starts again here, in the next server
    // call.
    gsapi_ExecServer();
    EXPECT_EQ(count(GSAPI_NOTIFY_STARTLISTENING), 1u);
    EXPECT_EQ(engine(h)->asrspiState, ASRBASE_RECOGNIZING);
    // The restart left the engine listening, so it is stopped before the next case starts it.
    ASSERT_EQ(gsapi_EngineStop(h), 0);
  }
}

TEST_F(GsapiTest, EmptyResultRestartsOnlyInMode2) {
  void* h = openWithContext();
  for (u32 mode : {1u, 2u}) {
    notices.clear();
    ASSERT_EQ(gsapi_EngineSetMode(h, mode), 0);
    asrspi_cbResult(nullptr, reinterpret_cast<uintptr_t>(h));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].type, GSAPI_NOTIFY_ASRRESULT);
    EXPECT_EQ(notices[0].wParam, 0u);
    EXPECT_EQ(notices[0].lParam, 0u);
    EXPECT_EQ(engine(h)->bDelayedRestart, mode == 2 ? 1 : 0) << mode;
    // No server call runs here to use up the flag, so it is cleared by hand and mode 2 cannot be
    // mixed up with what mode 1 left.
    engine(h)->bDelayedRestart = 0;
  }
}

TEST_F(GsapiTest, Mode2ListensAgainAfterAFinalResultWithinExecServer) {
  void* h = openWithContext();
  ASSERT_EQ(gsapi_EngineSetMode(h, 2), 0);
  ASSERT_EQ(gsapi_EngineStart(h), 0);
  // Both the sample stream and the recognizer are stopped first, as at the end of an utterance, so
  // recording afterwards shows that the server call restarted them.
  SidStop(engine(h)->hSid);
  asrspi_Stop(engine(h)->hAsrSpiEngine);
  FakeResult r(ASRBASE_RESULTTYPE_FINAL, {{0, 1}}, {9000});
  asrspi_cbResult(&r.res, reinterpret_cast<uintptr_t>(h));
  EXPECT_EQ(deliveries.size(), 1u);
  gsapi_ExecServer();
  EXPECT_EQ(SidIsRecording(engine(h)->hSid), 1);
  EXPECT_EQ(engine(h)->asrspiState, ASRBASE_RECOGNIZING);
}

TEST_F(GsapiTest, ResultDuringStopNeverRestarts) {
  void* h = openWithContext();
  ASSERT_EQ(gsapi_EngineStart(h), 0);
  ASSERT_EQ(gsapi_EngineStop(h), 0);
  // A confidence of 100 would normally ask for a restart, but the engine has been stopped by the
  // caller, and that has to win.
  FakeResult r(ASRBASE_RESULTTYPE_FINAL, {{0, 1}}, {100});
  asrspi_cbResult(&r.res, reinterpret_cast<uintptr_t>(h));
  EXPECT_EQ(engine(h)->bDelayedRestart, 0);
  EXPECT_EQ(count(GSAPI_NOTIFY_STOPLISTENING), 1u);
}

TEST_F(GsapiTest, PumpFeedsWholeChunksWithWaveData) {
  void* h = openWithContext();
  // In mode 5 the pump also reports the audio it hands on.
  ASSERT_EQ(gsapi_EngineSetMode(h, 5), 0);
  ASSERT_EQ(gsapi_EngineStart(h), 0);
  EXPECT_EQ(count(GSAPI_NOTIFY_STARTLISTENING), 1u);
  feed(250);
  ASSERT_EQ(SidGetSamplesLeft(engine(h)->hSid), 250);
  gsapi_ExecServer();
  // Samples go out in chunks of 110: 250 - 2 * 110 = 30 stay in the stream until more arrive.
  EXPECT_EQ(SidGetSamplesLeft(engine(h)->hSid), 30);
  ASSERT_EQ(count(GSAPI_NOTIFY_WAVEDATA), 2u);
  for (const Notice& n : notices) {
    if (n.type == GSAPI_NOTIFY_WAVEDATA) {
      // lParam is in bytes: 110 samples of 2 bytes each.
      EXPECT_EQ(n.lParam, 220u);
    }
  }
  EXPECT_EQ(gGSAPI.ykError, 0);
}

TEST_F(GsapiTest, FailingSampleSourceEndsThePump) {
  void* h = openWithContext();
  ASSERT_EQ(gsapi_EngineStart(h), 0);
  // The device goes away while the engine is listening, so the next read of samples fails. The
  // pump then has to end and keep the error in ykError.
  hostMicSetDevice(1, HOST_MIC_NONE);
  testing::internal::CaptureStdout();
  gsapi_ExecServer();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error retrieving samples\n");
  EXPECT_EQ(gGSAPI.ykError, GSAPI_ERR_SAMPLES);
}

TEST_F(GsapiTest, SessionDataCarriesOverFromTheSecondContext) {
  void* h = openWithContext();
  EXPECT_EQ(gGSAPI.NumSessionDataBuffersLoaded, 0);
  // The first context has nothing to carry over yet, but from here on the engine saves its session
  // data when the context changes.
  EXPECT_EQ(engine(h)->DoSessionDataSave, 1);
  ASSERT_EQ(gsapi_EngineSetImmediateContext(h, ctx.data(), bytes(ctx), nullptr, 0, nullptr, 0), 0);
  EXPECT_EQ(gGSAPI.NumSessionDataBuffersLoaded, 0);  // exported, imported and freed
  _GSAPI_SESSIONDATA* pData = nullptr;
  ASSERT_EQ(gsapi_EngineSessionDataExport(h, &pData), 0);
  ASSERT_NE(pData, nullptr);
  // Header and data are one block, with the data right behind the header.
  EXPECT_EQ(pData->pData, pData + 1);
  EXPECT_EQ(gGSAPI.NumSessionDataBuffersLoaded, 1);
  // Imported only as far as its DataSize says.
  pData->DataSize -= 1;
  EXPECT_EQ(gsapi_EngineSessionDataImport(h, pData, 0), static_cast<s32>(0x8004000Au));
  // Restores the true size, or the next import would be refused as well.
  pData->DataSize += 1;
  // A last argument of 1 also frees the buffer, so the count falls from 1 to 0 and pData must not
  // be used any more.
  EXPECT_EQ(gsapi_EngineSessionDataImport(h, pData, 1), 0);
  EXPECT_EQ(gGSAPI.NumSessionDataBuffersLoaded, 0);
  EXPECT_EQ(gsapi_EngineSessionDataExport(h, nullptr), GSAPI_ERR_NULL);
  EXPECT_EQ(gsapi_EngineSessionDataImport(h, nullptr, 0), GSAPI_ERR_NULL);
  EXPECT_EQ(gsapi_EngineSessionDataFree(nullptr), GSAPI_ERR_NULL);
}

TEST_F(GsapiTest, CloseReleasesEverythingAndPrintsTheHeapLine) {
  void* h = openWithContext(sd::writeGcd({sd::gcdActionArray({1})}), sd::writeWrd({"a"}));
  ASSERT_EQ(gsapi_EngineSetParam(h, GSAPI_PARAM_MAXNBEST, 5), 0);
  // The engine is left listening with tables and a parameter of its own, so the close has to stop
  // it and free everything itself.
  ASSERT_EQ(gsapi_EngineStart(h), 0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(gsapi_Close(), 0);
  // rfind with position 0 tests for a prefix: both counters must be 0, while the figure after the
  // prefix is left open.
  EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("CP: 0 - CM: 0 - MP: ", 0), 0u);
  // Closing stops the engine through the usual path, so the caller still hears of it once.
  EXPECT_EQ(count(GSAPI_NOTIFY_STOPLISTENING), 1u);
}

}  // namespace
