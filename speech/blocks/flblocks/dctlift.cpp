// Cepstrum block (DCTLift).
#include "speech/blocks/flblocks/dctlift.h"

#include <cmath>

#include "speech/blocks/flblocks/blockio.h"
#include "speech/blocks/flblocks/simd4.h"
#include "speech/dbgspi/dbgspi.h"

static const char* const s_tagSubMod = "DCTLift";

namespace {
constexpr double kPi = 3.141592653589793;

// Where row i (a cepstrum), element j (a band) of the transform is kept: the rows in groups
// of four interleaved (element j of the group's rows side by side), so that four cepstra are
// summed at once; the rows after the last full group follow one after another.
u32 transformIndex(u32 i, u32 j, u32 n, u32 nCep) {
  const u32 grouped = nCep / 4 * 4;
  if (i < grouped) return (i / 4) * 4 * n + 4 * j + i % 4;
  return grouped * n + (i - grouped) * n + j;
}
}  // namespace

_BLOCK* ConstructDCTLift(_TOS* pTos, u8 BlockID) {
  return tosIdleBlockConstruct(pTos, BlockID, 1, 1, ProcessDCTLift, InitDCTLift, ControlDCTLift, sizeof(_DCTLIFT));
}

u8 InitDCTLift(_BLOCK* pBlock) {
  _DCTLIFT* d = reinterpret_cast<_DCTLIFT*>(pBlock);
  _OBJECT* o = &pBlock->Object;
  d->nCep = u16(_tosGetProfileU32(o, 2, "DCTLIFT_NCEP", 13));
  const s16 halfCycle = s16(_tosGetProfileU32(o, 3, "DCTLIFT_HALFCYCLE", 16));
  d->nLogPower = u16(_tosGetProfileU32(o, 1, "DCTLIFT_NLOGPOWER", 21));
  d->FirstBand = u16(_tosGetProfileU32(o, 4, "DCTLIFT_FIRSTBAND", 0));
  pBlock->InputQueues[0].Size = u16(4 * (d->nLogPower + 1));
  pBlock->OutputQueues[0].Size = u16(4 * (d->nCep + 1));
  // The transform needs at least one band after the first one used, and the lifter a period.
  if (d->FirstBand >= d->nLogPower || halfCycle == 0) return 1;
  const u32 n = d->nLogPower - d->FirstBand;
  d->Scale = float(2.0 / double(n));
  d->pTransformer = blockCallocFloats(pBlock, d->nCep > 0 ? d->nCep * n : 1);
  if (!d->pTransformer) {
    _tosErrorLog(o, ERR_ALLOC, "ERR_ALLOC");
    return 1;
  }
  const float fn = float(n);
  const float fl = float(halfCycle);
  for (u32 i = 0; i < d->nCep; i++) {
    const float fi = float(i);
    const float lift = 1.0f + 6.0f * sinf(float(kPi * double(fi) / double(fl)));
    for (u32 j = 0; j < n; j++) {
      const float arg = float(kPi * double(float(j) + 0.5f) * double(fi) / double(fn));
      d->pTransformer[transformIndex(i, j, n, d->nCep)] = lift * cosf(arg);
    }
  }
  return 0;
}

void ProcessDCTLift(_BLOCK* pBlock, void* pInputs[], int /*NbrInputs*/) {
  _DCTLIFT* d = reinterpret_cast<_DCTLIFT*>(pBlock);
  const float* x = static_cast<const float*>(pInputs[0]);
  if (!x) return;
  float* y = static_cast<float*>(blockOutElem(pBlock, 0));
  if (!y) return;
  const u32 n = d->nLogPower - d->FirstBand;
  const float* bands = x + 1 + d->FirstBand;
  y[0] = x[0];
  // Each cepstrum sums its products in band order, four cepstra at a time.
  const u32 grouped = d->nCep / 4u * 4u;
  const float* t = d->pTransformer;
  for (u32 i = 0; i < grouped; i += 4, t += 4 * n) {
    F32x4 sum = splat4(0.0f);
    for (u32 j = 0; j < n; j++) sum += load4<F32x4>(t + 4 * j) * splat4(bands[j]);
    store4(y + 1 + i, splat4(d->Scale) * sum);
  }
  for (u32 i = grouped; i < d->nCep; i++, t += n) {
    float sum = 0.0f;
    for (u32 j = 0; j < n; j++) sum += t[j] * bands[j];
    y[1 + i] = d->Scale * sum;
  }
  if (d->nCep) y[1] *= 0.5f;
  if (gv_bDBGInitialised) dbgTapFloats(s_tagSubMod, d, __func__, pBlock->Object.BlockName, "Output", y, d->nCep + 1);
}

u8 ControlDCTLift(_BLOCK* pBlock, u8 ControlId, TOSPARAM, TOSPARAM) {
  if (ControlId != CTRL_DESTRUCT) return 0;
  blockFree(pBlock, reinterpret_cast<_DCTLIFT*>(pBlock)->pTransformer);
  tosBaseBlockDestruct(pBlock);
  return 1;
}
