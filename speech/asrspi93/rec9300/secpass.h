// Second-pass contexts: the words of the first pass's hypotheses, merged into a prefix tree
// of (word, pronunciation) nodes and flattened into a small compiled context that the n-best
// search rescores by label replay, with a map from its word ids back to the first pass's.
// Builders for the n-best and the tree first pass, and their tonal forms, which split every
// pronunciation into items and swap finals through the language's tone conversion matrix.
#pragma once

#include "common/types.h"
#include "speech/asrspi93/rec9300/engine.h"
#include "speech/blocks/dynprogctx.h"

#include "speech/blocks/nbestdp.h"

// Second-pass word -> first-pass word and pronunciation index.
struct _NEWID2OLDID {
  u32 OldWordID;
  u32 OldPronID;
};
constexpr u32 SECPASS_TRANSWORD = 0xFFFFFFFFu;  // inserted junction word (both fields)
constexpr u32 SECPASS_SILENCE = 0xFFFFFFFEu;    // tonal: optional silence taken by the first pass
constexpr u32 SECPASS_INNERITEM = 0xFFFFFFFCu;  // tonal: item before the last of a pronunciation

// After the n-best first pass (pEngine->pRes). 0 built, 1 failed (nothing left behind).
u8 CreateSecondPassContext(_ENGINE* pEngine);
// After the tree first pass (pEngine->pRes with pEngine->NBest entries).
u8 CreateSecondPassTreeContext(_ENGINE* pEngine);
// Releases the second-pass context and the word map, each when present.
void FreeSecondPassContext(_ENGINE* pEngine);

// Size and outer classes of pronunciation PronID of the context (StateDictIndex unused).
// 0, or 1 for a pronunciation kind other than speech units or phonemes.
u8 GetSecondPassInfo(_ENGINE* pEngine, const _ASRSPI_CONTEXT* pCtx, _SECONDPASSINFO* pSecondPassInfo, u32 PronID);

// Copies the kept entries of a first-pass pronunciation, marks the last as the word end and
// appends WordID (low half, high half).
void putWordInDict(const _SECONDPASSINFO* pSecondPassInfo, u32* pDictIndex, _DICTSTATE** ppState,
                   const _DICTSTATE* pOldDict, u32 WordID);
// The same from the context's lexicon (phoneme x 4).
void putWordInDict(_ENGINE* pEngine, const _ASRSPI_CONTEXT* pCtx, u32 PronID, u32* pDictIndex, _DICTSTATE** ppState,
                   u32 WordID);
// Writes the pronunciations of a transcription word, one begin entry each.
void putTransWordInDict(u32** ppBeginOfPron, u32* pDictIndex, _DICTSTATE** ppState, u32 WordID, const u16* pIndex,
                        const u16* pIndexEnd, const u16* pTransWordLex);

// Tonal languages.
u8 CreateSecondPassContext_ForChinese(_ENGINE* pEngine);
u8 CreateSecondPassTreeContext_ForChinese(_ENGINE* pEngine);
void FreeSecondPassContext_ForChinese(_ENGINE* pEngine);
void FreeSecondPassContext_ForChinese_TreeCtx(_ENGINE* pEngine);
// A final whose tone is known: neither 0 nor UnknownTone or above.
u8 Tone_Of_Final(u16 Tone, u16 UnknownTone);

// The recognizer's passes over the stored labels of utterance 0, when a second pass is due:
// 0, 1 for a failure, or 27 when the host's result callback failed (spelling).
u8 casrDoNormalSecondPass(_ENGINE* pEngine);
u8 casrDoIsoWordSecondPass(_ENGINE* pEngine);
u8 casrDoSpelling(_ENGINE* pEngine);
// Confidence of a letter alternative of probability p among alternatives summing to Sum:
// 2000 x -log10(p / Sum), rounded; 6000 from a share of 0.001 down.
s32 SpellingConfidence(f32 p, f32 Sum);
