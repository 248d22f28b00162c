// Layout arithmetic of the language blob, shared by the accessors (native copy) and the
// checks (big-endian original). Sums are 64-bit so that the checks see overflowing counts.
#pragma once

#include "common/types.h"

namespace langlayout {

// Header field offsets.
enum : u32 {
  DataType = 0,
  Size = 4,
  VersionInfo = 8,
  NbrCodeBook = 136,
  NbrState = 140,
  NbrNonErgodicPhenomes = 144,
  NbrErgodicStates = 148,
  NbrStateErgodicStates = 152,
  NbrErgodicPhenomes = 156,
  NbrStateErgodicPhenomes = 160,
  SilencePhenome = 164,
  UWSilencePhenome = 168,
  AdaptSilState = 172,
  SingleWordGarbagePhenome = 176,
  SentenceGarbagePhenome = 180,
  AnySpeechGarbagePhenome = 184,
  NbrSpeechUnit = 188,
  NbrSpeechUnitClass = 192,
  NbrTones = 196,
  UserWordSpeechUnitClass = 200,
  NbrWarpFactors = 204,
  NbrTransWord = 208,
  NbrPhenUserWordTraining = 212,
  BitField = 216,
  RecogWTP = 220,
  SpellingWTP = 222,
  HeaderEnd = 224,
};

// `_CDBINFO` field offsets inside a code book, and its size.
enum : u32 {
  CdbDim = 0,
  CdbFirstSize = 4,
  CdbNbrInSecSearch = 8,
  CdbSecondSize = 12,
  CdbCompStart = 16,
  CdbNbrVennox = 20,
  CdbInfoSize = 24,
};

// `_EXTRAEVENTCTXINFO` field offsets and size.
enum : u32 {
  ExevLeadingPenalty = 0,
  ExevTrailingPenalty = 4,
  ExevRejectionPenalty = 8,
  ExevRejectionPathPenalty = 12,
  ExevSilencePhenome = 16,
  ExevNbrItems = 20,
  ExevNbrProns = 24,
  ExevLeadingWord = 28,
  ExevTrailingWord = 32,
  ExevRejectionWord = 36,
  ExevInfoSize = 40,
};

inline u64 round4(u64 v) { return (v + 3) & ~u64(3); }
inline u64 roundEven(u64 v) { return (v + 1) & ~u64(1); }

// Sections 1 to 7 start at positions that depend on header counts only.
struct Fixed {
  u64 Warp, Vennox, ErgodicStates, ErgodicPhenomes, ErgodicPenalty, CodeBooks;
};

inline Fixed fixedOffsets(u32 nWarp, u32 nState, u32 nCdb, u32 nErgStates, u32 nStateErgStates, u32 nErgPhen,
                          u32 nStateErgPhen) {
  Fixed f;
  f.Warp = HeaderEnd;
  f.Vennox = f.Warp + 8ull * nWarp;
  f.ErgodicStates = f.Vennox + 2ull * nState * nCdb;
  f.ErgodicPhenomes = f.ErgodicStates + 2ull * (u64(nErgStates) + 1 + nStateErgStates);
  f.ErgodicPenalty = f.ErgodicPhenomes + 2ull * (u64(nErgPhen) + 1 + nStateErgPhen);
  f.CodeBooks = round4(f.ErgodicPenalty + 2ull * nStateErgPhen);
  return f;
}

// Bytes per probability-matrix row: two columns per byte with 4-bit entries.
inline u64 probRowBytes(u32 nVennox, u32 bitField) { return (bitField & 1) ? (u64(nVennox) + 1) / 2 : nVennox; }

// Offsets of a code book's parts from its start.
struct CdbParts {
  u64 FirstCdb, IndexInSecCdb, SecondCdb, ProbMatrix, ProbEnd, SmoothMatrix, End;
};

inline CdbParts cdbParts(u32 D, u32 F, u32 N, u32 S, u32 G, u32 bitField) {
  CdbParts p;
  p.FirstCdb = CdbInfoSize;
  p.IndexInSecCdb = p.FirstCdb + 4ull * D * F;
  p.SecondCdb = p.IndexInSecCdb + 4ull * F * N;
  p.ProbMatrix = p.SecondCdb + 4ull * S * (u64(D) + 1);
  p.ProbEnd = p.ProbMatrix + u64(S) * probRowBytes(G, bitField);
  if (bitField & 2) {
    p.SmoothMatrix = round4(p.ProbEnd);
    p.End = p.SmoothMatrix + 4ull * S * S;
  } else {
    p.SmoothMatrix = p.ProbEnd;
    p.End = p.ProbEnd;
  }
  return p;
}

// Size of the transcription-word section (section 10).
inline u64 transWordSize(u32 nPhenInLex, u32 nTransWord, u32 nTransPron) {
  return 8 + 2ull * nPhenInLex + 2ull * (u64(nTransWord) + 1) + 2ull * (u64(nTransPron) + 1);
}

// Entries of the tone conversion matrix as stored: the product of the three dimensions taken
// to 16 bits, rounded up to a multiple of 4.
inline u64 toneMatrixEntries(u16 d0, u16 d1, u16 d2) { return round4(u16(u32(d0) * d1 * d2)); }

}  // namespace langlayout
