// The lexical tree that the tree builder makes for the isolated-word tree search: nodes of
// speech units with their followers in one array per node, the word history of sentences of
// several words, and the pseudo-unit tables of user words.
#pragma once

#include "common/types.h"
#include "speech/fastallo/fastallo.h"

struct _ISOWORD_TOKEN;

struct _ISOWORD_NODE {
  union {
    _ISOWORD_NODE* pFol;  // inner node: the NrFol followers
    s32 WordID;           // leaf: word id (>= 0) or ~index into the backtrace array
  } u;
  _ISOWORD_TOKEN* pToken;  // the search's token on this node, NULL when inactive
  u16 PhoID;               // speech unit; user-word pseudo units above the language's
  u16 NrFol;
};

struct _ISOWORD_BACKTRACE {
  s32 s32WordID;
  u32 u32PrevWordIdx;  // previous word of the sentence, ISOWORD_NO_PREV for the first
};
constexpr u32 ISOWORD_NO_PREV = 0xFFFFFFFFu;

struct ISOWORD_USERWORD_LNG {
  u16* pUserWordLngSpeechUnitLex;         // phenoms of the pseudo units
  u32* pFirstPhenomOfUserWordSpeechUnit;  // unit k: entries [k] .. [k+1] - 1
};

// Follower arrays of up to this many nodes live on the small-block allocator's free lists.
constexpr u32 ISOWORD_SMALL_ARRAY = 8;

constexpr u16 isowordArrayWords(u32 nodes) { return fastallo_Words(nodes * static_cast<u32>(sizeof(_ISOWORD_NODE))); }
