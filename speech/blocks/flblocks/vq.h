// Vector quantiser block (Vq): one label byte per code book for every stacked feature vector,
// by a two-stage nearest-code-word search in the language's code books. Also the two-stage
// code book record that the gender selection uses.
#pragma once

#include "common/types.h"
#include "speech/langdata/langdata.h"
#include "speech/blocks/flblocks/simd4.h"
#include "speech/tos/tos.h"

// One two-stage code book, its tables read in place in the language's native copy.
struct _CODEBOOK {
  u8 CodeBookDim;             // D, floats per code word
  u8 FirstCdbSize;            // first-stage code words
  u8 NbrInSecSearch;          // second-stage candidates per first-stage word
  u8 SecondCdbSize;           // second-stage code words (low byte; not used by the search)
  u16 CompStart;              // first feature element the book quantises
  const float* pFirstCdb;     // FirstCdbSize x D floats
  const u32* pIndexInSecCdb;  // FirstCdbSize x NbrInSecSearch float offsets into pSecondCdb
  const float* pSecondCdb;    // words of D floats, each followed by a u32 whose low byte is its label
};

struct _VQ9100 {
  _BLOCK BaseBlock;
  u8 NbrOfCodeBooks;
  _CODEBOOK* pTheCodeBooks;  // NbrOfCodeBooks records (kit heap)
};

enum : u8 { VQ_LOADCODEBOOKS = 1 };

// Observer of the quantiser's input: when set, it sees every stacked feature vector (the
// input element's floats) before it is quantised. Host tools set it (the language trainer
// takes its features from here); the game leaves it null.
typedef void (*VqInputTap)(const float* pVector, u32 NbrFloats);
extern VqInputTap g_vqInputTap;

_BLOCK* ConstructVq(_TOS* pTos, u8 BlockID);
u8 InitVq9100Process(_BLOCK* pBlock);
void IdleVq9100Process(_BLOCK* pBlock, void* pInputs[], int NbrInputs);
void Vq9100Process(_BLOCK* pBlock, void* pInputs[], int NbrInputs);
u8 ControlVq9100Process(_BLOCK* pBlock, u8 ControlId, TOSPARAM CParam1, TOSPARAM CParam2);

// Fills *pCdb from the language's code book pBook.
void cdbFillCodeBook(const _LANGUAGE* pLang, const void* pBook, _CODEBOOK* pCdb);

// Squared distance of x to the D floats at w, summed while it stays at or below Best; false
// when the sum was cut short (it exceeded Best).
inline bool cdbDistance(const float* x, const float* w, u32 D, float Best, float* pDist) {
  float d = 0.0f;
  for (u32 j = 0; j < D; ++j) {
    const float e = x[j] - w[j];
    d += e * e;
    if (d > Best) return false;
  }
  *pDist = d;
  return true;
}

// Squared distances of x to four code words at once, one word per lane (the words read four
// elements at a time and turned into lanes), each summed in the element order of cdbDistance
// but without its early stop. A sum cut short already exceeds
// the best so far, so a search that takes a word only below the best (GetLabel) picks the
// same word with the same distance.
inline F32x4 distances4(const float* x, const float* w0, const float* w1, const float* w2, const float* w3, u32 D) {
  F32x4 d = splat4(0.0f);
  u32 j = 0;
  for (; j + 4 <= D; j += 4) {
    F32x4 r0, r1, r2, r3;
    transpose4(w0 + j, w1 + j, w2 + j, w3 + j, r0, r1, r2, r3);
    const F32x4 e0 = splat4(x[j]) - r0, e1 = splat4(x[j + 1]) - r1;
    const F32x4 e2 = splat4(x[j + 2]) - r2, e3 = splat4(x[j + 3]) - r3;
    d += e0 * e0;
    d += e1 * e1;
    d += e2 * e2;
    d += e3 * e3;
  }
  for (; j < D; ++j) {
    const F32x4 w = {w0[j], w1[j], w2[j], w3[j]};
    const F32x4 e = splat4(x[j]) - w;
    d += e * e;
  }
  return d;
}

// Label of the nearest code word to x (the vector from the book's CompStart on): the first
// stage picks the nearest first-stage word (the lowest index among equals), the second stage
// searches that word's candidate list and gives the label byte of the nearest candidate; the
// first-stage index when there is no second stage.
u8 GetLabel(const _CODEBOOK* pCodeBook, const float* pVector);
