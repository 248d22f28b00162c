// Sliding peak histogram of the speech trigger: bin counts of the last FifoLength segment
// peaks, kept with a ring of their bin indices so that the oldest can be uncounted.
#include <cmath>
#include <cstring>

#include "speech/blocks/flblocks/blockio.h"
#include "speech/blocks/flblocks/triggerlr.h"

namespace {

constexpr s32 kEmptySlot = -1;

s32 whichBin(const _TRIGGERLR* t, float e) {
  if (e > t->BinMin + t->BinRng) return t->NbBinsm1;
  if (!(e >= t->BinMin)) return 0;  // below the range (or not a number)
  return s32(floorf((0.5f * t->BinsWidth + (e - t->BinMin)) / t->BinsWidth));
}

void histoAdd(_TRIGGERLR* t, s32 bin) {
  t->pHisto[bin]++;
  t->NbInHisto++;
}

void histoRemove(_TRIGGERLR* t, s32 bin) {
  t->pHisto[bin]--;
  t->NbInHisto--;
}

// Writes bin into the slot of the oldest entry and advances; returns what was there.
s32 fifoPushPop(_TRIGGERLR* t, s32 bin) {
  const s32 old = *t->pOldestEntry;
  *t->pOldestEntry = bin;
  if (++t->pOldestEntry == t->pFifoEnd) t->pOldestEntry = t->pFifoStart;
  return old;
}

s32 loadS32(const u8* p, u32 index) {
  s32 v;
  std::memcpy(&v, p + 4 * index, 4);
  return v;
}

}  // namespace

u8 SlidingHisto_Init(_TRIGGERLR* t) {
  _OBJECT* o = &t->BaseBlock.Object;
  const float low = _tosGetProfileFloat(o, 12, "TRIGGERLR_LOGELOW", 6.5f);
  const float high = _tosGetProfileFloat(o, 13, "TRIGGERLR_LOGEHIGH", 27.0f);
  t->NbBins = _tosGetProfileU32(o, 14, "TRIGGERLR_NBHISTOBINS", 150);
  t->FifoLength = _tosGetProfileU32(o, 11, "TRIGGERLR_HISTOSPAN", 20);
  t->BinMin = low;
  t->BinRng = high - low;
  t->NbBinsm1 = s32(t->NbBins) - 1;
  t->BinsWidth = t->BinRng / float(t->NbBinsm1);
  void* hHeap = o->pTos->hHeap;
  t->pHisto = static_cast<u32*>(heap_Calloc(hHeap, t->NbBins, sizeof(u32)));
  t->pFifoStart = static_cast<s32*>(heap_Calloc(hHeap, t->FifoLength, sizeof(s32)));
  if (!t->pHisto || !t->pFifoStart) {
    _tosErrorLog(o, ERR_ALLOC, "ERR_ALLOC");
    return 1;
  }
  t->pFifoEnd = t->pFifoStart + t->FifoLength;
  t->pOldestEntry = t->pFifoStart;
  SlidingHisto_Clear(t);
  return 0;
}

void SlidingHisto_Clear(_TRIGGERLR* t) {
  for (u32 i = 0; i < t->NbBins; i++) t->pHisto[i] = 0;
  t->NbInHisto = 0;
  for (s32* p = t->pFifoStart; p < t->pFifoEnd; p++) *p = kEmptySlot;
}

void SlidingHisto_NewItem(_TRIGGERLR* t, float Energy) {
  const s32 bin = whichBin(t, Energy);
  histoAdd(t, bin);
  const s32 old = fifoPushPop(t, bin);
  if (old != kEmptySlot) histoRemove(t, old);
}

float SlidingHisto_LowerQuantile(_TRIGGERLR* t, float q) {
  const float product = q * float(t->NbInHisto);
  const u32 quantThr = u32(ceilf(float(double(product) + 0.001)));
  // A quantile the counts never reach (q of 1 or more, an empty histogram) stops at the
  // last bin rather than reading past it.
  u32 sum = 0;
  s32 bin = 0;
  for (; bin < t->NbBinsm1; bin++) {
    sum += t->pHisto[bin];
    if (sum >= quantThr) break;
  }
  return t->BinMin + t->BinsWidth * float(bin);
}

u32 SlidingHisto_sizeof_SessionData(const _TRIGGERLR* t) { return 4 + 4 * t->FifoLength; }

void SlidingHisto_GetSession(const _TRIGGERLR* t, u8* p) {
  const s32 oldest = s32(t->pOldestEntry - t->pFifoStart);
  std::memcpy(p, &oldest, 4);
  std::memcpy(p + 4, t->pFifoStart, 4 * t->FifoLength);
}

bool SlidingHisto_PutSession(_TRIGGERLR* t, const u8* p) {
  SlidingHisto_Clear(t);
  // The record comes back from outside the engine: its ring position and every bin index
  // must fit before anything is counted.
  const s32 oldest = loadS32(p, 0);
  if (oldest < 0 || u32(oldest) >= t->FifoLength) return false;
  for (u32 i = 0; i < t->FifoLength; i++) {
    const s32 bin = loadS32(p, 1 + i);
    if (bin < kEmptySlot || bin > t->NbBinsm1) return false;
  }
  t->pOldestEntry = t->pFifoStart + oldest;
  std::memcpy(t->pFifoStart, p + 4, 4 * t->FifoLength);
  for (s32* e = t->pFifoStart; e < t->pFifoEnd; e++)
    if (*e >= 0) histoAdd(t, *e);
  return true;
}

void SlidingHisto_Free(_TRIGGERLR* t) {
  blockFree(&t->BaseBlock, t->pHisto);
  blockFree(&t->BaseBlock, t->pFifoStart);
  t->pHisto = nullptr;
  t->pFifoStart = t->pFifoEnd = t->pOldestEntry = nullptr;
}
