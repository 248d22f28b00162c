// Context compiler of the n-best search: turns an activated recognition context into the
// flat state dictionary the search walks, derives the second-pass information and the
// single-word copy of spelling contexts, builds the rejection-word dictionary of the
// extra-event search, gives the pruning target, and releases everything compiled.
#pragma once

#include "common/types.h"
#include "speech/asrspi93/rec9300/engine.h"
#include "speech/blocks/dynprogctx.h"

// Recognizer parameter that enables the second pass.
constexpr u32 CASR_PARAM_SECONDPASS = 15;

// 0 compiled, 1 failed (nothing compiled is left behind).
u8 CreateCtxInfo(_ENGINE* pEngine, const _ASRSPI_CONTEXT* pCtx);
// Allocates pCtxInfo->pucMenuMasks with every one of uNbrOfWords words on. 0, or 1 without memory.
u8 CreateMenuMasks(_ENGINE* pEngine, _DYNPROG_CTXINFO* pCtxInfo, u32 uNbrOfWords);
u8 CreateSecondPassInfo(_ENGINE* pEngine, const u16* pCtxLexicon, const u32* pCtxPronBegin, const u32* pDictPronBegin,
                        u32 NbrPron);
u8 CreateSecondPassInfo_ForChinese(_ENGINE* pEngine, const u16* pCtxLexicon, const u32* pCtxPronBegin);
// The rejection-word dictionary of the extra-event search. 0, or 1 (everything compiled is gone).
u8 CreateExEvCtxInfo(_ENGINE* pEngine);
// Pruning target (wanted active states) of the compiled context.
u32 CalcAccuracyCtxInfo(_ENGINE* pEngine);
