// Matrix operations of the band-pass smoother.
#include "speech/blocks/flblocks/mtxops.h"

#include <cmath>
#include <cstring>

#include "speech/heapspi/heapspi.h"

namespace {

// Builds, fills and takes apart small matrices, and carries the orthogonal part of a least-squares
// fit over to a right-hand side. A construct call gives a zeroed record, and an init or associate
// call then sets its sizes and entries, so functions that touch entries need that second step
// first. The Owner flag set there decides whether destruction frees the entries. QrPreMult has to
// reach v before QrDeleteCol does, because the rotations of a deletion are applied to R and v but
// not stored.
template <typename T>
T* zeroedRecord(_TOS* pTos) {
  return static_cast<T*>(heap_Calloc(pTos->hHeap, 1, sizeof(T)));
}

template <typename R, typename E>
R* initEntries(R* m, u32 M, u32 N, _TOS* pTos) {
  m->M = M;
  m->N = N;
  m->MxN = M * N;
  // An empty matrix still asks for one element, so a null Entries means a failed allocation and
  // nothing else.
  m->Entries = static_cast<E*>(heap_Calloc(pTos->hHeap, m->MxN ? m->MxN : 1, sizeof(E)));
  if (!m->Entries) {
    heap_Free(pTos->hHeap, m);
    return nullptr;
  }
  m->EndEntries = m->Entries + m->MxN;
  m->Owner = 1;
  return m;
}

template <typename R>
void destruct(R* m, _TOS* pTos) {
  if (!m) return;
  if (m->Owner && m->Entries) heap_Free(pTos->hHeap, m->Entries);
  heap_Free(pTos->hHeap, m);
}

inline float& at(const MTXTag* m, u32 r, u32 c) { return m->Entries[c * m->M + r]; }

}  // namespace

MTXTag* mtxConstruct(_TOS* pTos) { return zeroedRecord<MTXTag>(pTos); }
INTMTXTag* imtxConstruct(_TOS* pTos) { return zeroedRecord<INTMTXTag>(pTos); }
void mtxDestruct(MTXTag* m, _TOS* pTos) { destruct(m, pTos); }
void imtxDestruct(INTMTXTag* m, _TOS* pTos) { destruct(m, pTos); }

MTXTag* mtxInit(MTXTag* m, u32 M, u32 N, _TOS* pTos) { return initEntries<MTXTag, float>(m, M, N, pTos); }
INTMTXTag* imtxInit(INTMTXTag* m, u32 M, u32 N, _TOS* pTos) { return initEntries<INTMTXTag, s32>(m, M, N, pTos); }

MTXTag* mtxInitCopy(MTXTag* m, const MTXTag* src, _TOS* pTos) {
  if (!mtxInit(m, src->M, src->N, pTos)) return nullptr;
  mtxFillCopy(m, src);
  return m;
}

void mtxAssociateAll(MTXTag* m, u32 M, u32 N, float* data) {
  m->M = M;
  m->N = N;
  m->MxN = M * N;
  m->Entries = data;
  m->EndEntries = data ? data + m->MxN : nullptr;
  m->Owner = 0;
}

void mtxFillCopy(MTXTag* dst, const MTXTag* src) { std::memcpy(dst->Entries, src->Entries, 4 * dst->MxN); }

void mtxFillX(MTXTag* m, float x) {
  for (u32 i = 0; i < m->MxN; i++) m->Entries[i] = x;
}

float mtxMax(const MTXTag* m) {
  float best = m->Entries[0];
  for (u32 i = 1; i < m->MxN; i++)
    if (m->Entries[i] > best) best = m->Entries[i];
  return best;
}

void mtxCompress(MTXTag* m, float c) {
  for (u32 i = 0; i < m->MxN; i++) {
    const float e = m->Entries[i];
    // An entry equal to c drops by 0.5 ln 2, about 0.347; one that is 2 above c ends about 0.009
    // below c.
    m->Entries[i] = e - 0.5f * logf(1.0f + expf(2.0f * (e - c)));
  }
}

void imtxDeleteCol(INTMTXTag* m, u32 col) {
  if (col >= m->N) return;
  // With M 2, N 3 and col 1, the 2 entries from index 4 move to index 2; for the last column the
  // length is 0.
  std::memmove(m->Entries + col * m->M, m->Entries + (col + 1) * m->M, 4 * (m->N - col - 1) * m->M);
  m->N--;
  m->MxN -= m->M;
}

s32 QrPreMult(const MTXTag* qr, const MTXTag* beta, MTXTag* v) {
  float* x = v->Entries;
  for (u32 j = 0; j < qr->N; j++) {
    // x[j] enters without a factor because the diagonal holds R, not the reflector's leading 1.
    float t = x[j];
    for (u32 i = j + 1; i < qr->M; i++) t += at(qr, i, j) * x[i];
    t *= beta->Entries[j];
    x[j] -= t;
    for (u32 i = j + 1; i < qr->M; i++) x[i] -= t * at(qr, i, j);
  }
  return 0;
}

s32 QrDeleteCol(MTXTag* qr, MTXTag* v, u32 col) {
  if (col >= qr->N) return 1;
  float* x = v->Entries;
  for (u32 j = col + 1; j < qr->N; j++) {
    const float a = at(qr, j, j);
    const float b = at(qr, j - 1, j);
    float c, s;
    // Dividing by the larger magnitude keeps t within -1 and 1. For b 3 and a 4, t is -0.75, s 0.8
    // and c -0.6: the new diagonal is -5 and s * b + c * a is 0.
    if (fabsf(a) > fabsf(b)) {
      const float t = -b / a;
      s = 1.0f / sqrtf(1.0f + t * t);
      c = s * t;
    } else {
      const float t = -a / b;
      c = 1.0f / sqrtf(1.0f + t * t);
      s = c * t;
    }
    for (u32 r = 0; r + 1 < j; r++) at(qr, r, j - 1) = at(qr, r, j);
    at(qr, j - 1, j - 1) = c * b - s * a;
    for (u32 k = j + 1; k < qr->N; k++) {
      const float p = at(qr, j - 1, k);
      const float q = at(qr, j, k);
      at(qr, j - 1, k) = c * p - s * q;
      at(qr, j, k) = s * p + c * q;
    }
    const float p = x[j - 1];
    const float q = x[j];
    x[j - 1] = c * p - s * q;
    x[j] = s * p + c * q;
  }
  qr->N--;
  qr->MxN -= qr->M;
  return 0;
}
