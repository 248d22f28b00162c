// Lexical tree builder: the prefix tree of speech units over every sentence a context
// allows from its start word to its stop word, for the isolated-word tree search; its
// pruning target, the words it can recognise, and rebuilding it for a set of active words.
#pragma once

#include "common/types.h"
#include "speech/asrspi93/rec9300/engine.h"

// 0 built, 1 failed. A failed build may leave a partial tree for FreeCtxInfo.
u8 CreateCtxTree(_ENGINE* pEngine, const _ASRSPI_CONTEXT* pCtx);
// Builds the tree of the activated context with only the listed terminal words active.
u8 CreateActiveWordsCtxTree(_ENGINE* pEngine, const u32* pidWords, u32 NbrWords);
// The common builder; pidWords NULL means every word.
u8 intCreateCtxTree(_ENGINE* pEngine, const _ASRSPI_CONTEXT* pCtx, const u32* pidWords, u32 NbrWords);
// Releases the tree, the backtrace array and the user-word pseudo units.
void FreeTree(_ENGINE* pEngine);
// Pruning target of the tree search for the current tree.
u32 CalcAccuracyCtxTree(_ENGINE* pEngine);
// The words of the tree and the non-terminal words, ascending and without repeats, in a
// kit-heap array the caller releases. 0, or the code of the logged error.
s32 GetIsolatedWordDpActiveWords(_ENGINE* pEngine, u32** ppidWords, u32* pNbrWords);
// Rebuilds the tree for the given words (0 words: only the non-terminal ones) and hands it
// to the searches. 0, 1 for a failed build, or the runtime's first latched error.
s32 SetIsolatedWordDpActiveWords(_ENGINE* pEngine, const u32* pidWords, u32 NbrWords);
