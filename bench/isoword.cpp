// Cost of the isolated-word tree search per 10 ms frame on a vocabulary of 600 words of three
// to five speech units, with the active nodes held near the pruning target; distances come
// from a stand-in that answers from a table, so the search's own work is measured.
#include <benchmark/benchmark.h>

#include "bench/bench_host.h"

#include <vector>

#include "platform/include/host.h"
#include "platform/include/os.h"
#include "speech/asrspi93/rec9300/creatree.h"
#include "speech/blocks/isoword.h"
#include "speech/heapspi/heapspi.h"
#include "speech/tos/tos.h"
#include "tools/speechdata/speechdata.h"

namespace {

constexpr u32 kUnits = 40;  // unit 0 silence, 1 .. 39 of three phenoms each
constexpr u32 kPhenoms = 120;
constexpr u32 kWords = 600;

// Phenoms 0 and 1 lie outside the non-ergodic count, hence the two subtractions of 2, which must
// agree. Unit 0 repeats phenom 2 three times; unit u takes 3u to 3u + 2, so unit 1 has 3, 4, 5 and
// unit 39 ends at 119, the last one.
speechdata::Language benchLanguage() {
  speechdata::Language l = speechdata::minimalLanguage();
  l.NbrNonErgodicPhenomes = kPhenoms - 2;
  l.TiedStates.assign(kPhenoms - 2, {0, 0});
  l.SpeechUnits = {{0, 0, {2, 2, 2}}};
  for (u16 u = 1; u < kUnits; ++u) l.SpeechUnits.push_back({0, 0, {u16(3 * u), u16(3 * u + 1), u16(3 * u + 2)}});
  return l;
}

// A three-layer word graph: word 0 leads to words 1 to 600, and each of those leads to word 601,
// which has no followers. The fixed seed gives the same vocabulary in each run.
speechdata::Context benchContext() {
  speechdata::Context c;
  c.ContextType = 2;
  c.Words.push_back({0x01, {{1, {0}}}, {}});
  u32 seed = 7;
  for (u32 w = 0; w < kWords; ++w) {
    std::vector<u16> units;
    const u32 n = 3 + w % 3;
    // The remainder by 39 plus 1 gives units 1 to 39, never silence. With 600 words and 39
    // possible first units, many words must share their beginning.
    for (u32 k = 0; k < n; ++k) units.push_back(u16(((seed = seed * 1103515245u + 12345u) >> 16) % (kUnits - 1) + 1));
    // Word w is stored at index w + 1, after the opening word. Words[0] is looked up anew each
    // time because the push_back below may move the array.
    c.Words[0].Followers.push_back(w + 1);
    c.Words.push_back({0x80, {{1, units}}, {kWords + 1}});
  }
  c.Words.push_back({0x02, {{1, {0}}}, {}});
  return c;
}

// The functions are static so that they fit a table of plain function pointers; the void pointer
// passed first is the TableDist itself.
struct TableDist {
  std::vector<s16> cache = std::vector<s16>(kPhenoms);
  std::vector<s16> frame = std::vector<s16>(kPhenoms);
  s32 offset = 0;
  static TableDist* of(void* p) { return static_cast<TableDist*>(p); }
  static s16 calc(void* p, u32 ph) { return s16(of(p)->frame[ph] - of(p)->offset); }
  // Stores the offset that later calc calls subtract, and writes the distances of phenoms 0 and 1
  // itself. With offset 30, a table value of 120 comes out as 90.
  static void init(void* p, s16* d, u8*, u8, s32 off) {
    of(p)->offset = off;
    d[0] = s16(of(p)->frame[0] - off);
    d[1] = s16(of(p)->frame[1] - off);
  }
  static s16* cachePtr(void* p) { return of(p)->cache.data(); }
  static s32 offsetOf(void* p) { return of(p)->offset; }
};

void BM_TreeSearchPerFrame(benchmark::State& state) {
  void* hHeap = benchOpenSpeechHeap();

  const std::vector<u8> lblob = speechdata::writeLanguage(benchLanguage());
  const std::vector<u8> cblob = speechdata::writeContext(benchContext());
  void *lnative = nullptr, *cnative = nullptr;
  if (langImportNative(hHeap, lblob.data(), u32(lblob.size()), &lnative, nullptr) != DATACHECK_OK ||
      contextImportNative(hHeap, cblob.data(), u32(cblob.size()), &cnative, nullptr) != DATACHECK_OK) {
    state.SkipWithError("data refused");
    return;
  }
  _LANGUAGE lang;
  FillLanguageVirtualTable(&lang);
  lang.pLang = lnative;
  _ASRSPI_CONTEXT ctx;
  FillContextV2VirtualTable(&ctx);
  ctx.pCtx = cnative;

  // Static, so it is zeroed once although this function runs several times; the heap, language and
  // allocator are therefore set again below on each run.
  static _ENGINE eng{};
  eng.hHeap = hHeap;
  eng.Object.pTos = &eng.Tos;
  eng.pLang = &lang;
  eng.IsActiveContextIsoWord = 1;
  fastallo_Init(&eng.Tos.FastAllocHeap, hHeap, TOS_FASTALLO_CHUNKSIZE);
  // The tree is left in eng.CtxInfo.pCtxTree, from where it is handed to the block further down.
  if (CreateCtxTree(&eng, &ctx) != 0) {
    state.SkipWithError("tree not built");
    return;
  }

  const u32 target = u32(state.range(0));
  static _KEYVAL_U32 keys[] = {{9, 0}, {0, 0}};
  // ini points at this array, so the target has to be in place before the block is constructed and
  // initialised. The keys sit in row 1 to match the block id 1 given to the constructor.
  keys[0].Val = target;
  static const _KEYVALS ini[] = {{nullptr, nullptr, 0}, {nullptr, keys, 1}};
  // The block alone, driven by hand as the runtime would.
  _TOS tos{};
  tos.hHeap = hHeap;
  tos.IniArray = ini;
  fastallo_Init(&tos.FastAllocHeap, hHeap, TOS_FASTALLO_CHUNKSIZE);
  _BLOCK* b = ConstructIsoWordTokenDp(&tos, 1);
  if (b == nullptr || b->Init(b) != 0) {
    state.SkipWithError("block did not build");
    return;
  }
  auto* s = reinterpret_cast<_ISOWORDTOKENDP*>(b);
  TableDist dist;
  _DISTCALCFUNCS f{&dist, TableDist::calc, TableDist::init, TableDist::cachePtr, TableDist::offsetOf};
  ISOWORD_USERWORD_LNG uw{nullptr, nullptr};
  b->Control(b, DYNPROG_CHANGELANGUAGE, TOSPARAM(&lang), 0);
  b->Control(b, DYNPROG_SET_DISTCALCFUNCS, TOSPARAM(&f), 0);
  if (!b->Control(b, DYNPROG_CHANGECTX, TOSPARAM(eng.CtxInfo.pCtxTree), TOSPARAM(&uw))) {
    state.SkipWithError("context refused");
    return;
  }
  u32 seed = 3, frames = 0;
  u64 active = 0;
  u8 labels[5] = {};
  // The first input stays null: distances reach the search through the functions in f.
  void* inputs[2] = {nullptr, labels};
  for (auto _ : state) {
    // New distances from 20 to 219 for all 120 phenoms each frame. Drawing them falls inside the
    // timed part, a small fixed cost on top of the search.
    for (s16& d : dist.frame) d = s16(20 + ((seed = seed * 1103515245u + 12345u) >> 16) % 200);
    b->Process(b, inputs, 2);
    active += s->Wheel.NbrFrom;
    // 300 frames of 10 ms make the 3 s. The restart is kept out of the timing, so the figures
    // cover frames alone.
    if (++frames == 300) {  // an utterance of 3 s, then the next
      state.PauseTiming();
      b->Control(b, DYNPROG_STOP, 0, 0);
      b->Control(b, DYNPROG_START, 0, 0);
      frames = 0;
      state.ResumeTiming();
    }
  }
  // The mean number of active nodes after a frame, to be held against the requested target.
  state.counters["active_nodes"] = double(active) / double(state.iterations());
  state.counters["frames_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  // Teardown goes from user to used: the block before its allocator, the tree before the engine's,
  // then the imported data, and the heap under them all last.
  b->Control(b, CTRL_DESTRUCT, 0, 0);
  fastallo_Terminate(&tos.FastAllocHeap);
  FreeTree(&eng);
  fastallo_Terminate(&eng.Tos.FastAllocHeap);
  heap_Free(hHeap, lnative);
  heap_Free(hHeap, cnative);
  heap_Close(hHeap);
}
// Runs with a pruning target of 300 and of 3000, to show how the cost grows with the active nodes.
BENCHMARK(BM_TreeSearchPerFrame)->Arg(300)->Arg(3000);

}  // namespace
