// A recognition context compiled for the n-best search: one flat state dictionary over every
// pronunciation, the compiled begin table, per-word penalties, the syntax and the active-word
// mask; the per-pronunciation information of the second pass; and the rejection-word
// dictionary of the extra-event search.
#pragma once

#include "common/types.h"

// One entry of a state dictionary. In the n-best dictionary an entry is a phoneme state
// (phoneme x 4), a phoneme state with the end-backtrace mark (phoneme x 4 + 2, last phoneme
// of a pronunciation), a pronunciation end (silence phoneme x 4 + 1), or one of the two
// halves of the word number that follow a pronunciation end (low half first).
struct _DICTSTATE {
  u16 StateIndex;
};

constexpr u16 DICT_PRON_END = 1;         // bit 0: word-final silence state, marks the word end
constexpr u16 DICT_ENDBACKTRACE = 2;     // bit 1: a boundary backtrace is made leaving this state
constexpr u32 DICT_MAX_PHONEME = 16384;  // phoneme numbers must fit bits 2 to 15

struct _DYNPROG_CTXINFO {
  s32 iOptionalSilence;  // 1: the word-final silence is optional
  u32 uNbrOfWords;
  u32 uNrStatesInDict;
  const u16* pWordProps;  // not owned (context blob) in the main record
  _DICTSTATE* pStateInDict;
  s16* pWordPenalties;
  const u32* pSyntax;  // not owned (context blob) in the main record
  u32* pBeginOfWords;  // word begins, then NbrPron + 1 dictionary indexes
  u8* pucMenuMasks;    // active-word mask, most significant bit first
};

// Which dictionary entries the second pass keeps of one pronunciation.
struct _SECONDPASSINFO {
  u32 StateDictIndex;
  u16 Size;
  u8 LeftSpeechUnitClass;
  u8 RightSpeechUnitClass;
};

// The rejection word of the extra-event search: silence, the phonemes of each pronunciation,
// silence again (plain phoneme numbers).
struct _DYNPROG_EXEV_CTXINFO {
  u32 uNrStatesInDict;
  _DICTSTATE* pStateInDict;
  u16* pBeginOfPronunciationsInDict;  // NbrOfPronunciations_RejectionWord + 2 entries
  u32 NbrOfPronunciations_RejectionWord;
  s32 Rejection_NBS_penalty;
  s32 Rejection_NBS_path_penalty;
};

// The word of the dictionary entry at index i: scan to the pronunciation end and read the two
// halves behind it. The dictionary always ends with a word number.
inline u32 dictWordOf(const _DICTSTATE* pDict, u32 i) {
  while ((pDict[i].StateIndex & DICT_PRON_END) == 0) ++i;
  return u32(pDict[i + 1].StateIndex) | (u32(pDict[i + 2].StateIndex) << 16);
}

// Active-word mask bit of word w.
inline bool menuMaskBit(const u8* pMask, u32 w) { return (pMask[w >> 3] & (0x80u >> (w & 7))) != 0; }
