// Records the searches share with the recognizer: the search parameters and the result
// that a search hands over with its words-recognised control.
#pragma once

#include "common/types.h"

struct _DYNPROG_PARAM {
  u32 Accuracy;  // pruning target (active states or nodes)
  u32 MaxNBest;  // entries of the result list
  u32 TSEnable;  // end-of-speech detection on
  u32 TSCount;   // end-of-speech time in milliseconds
  u32 PremRes;
};

struct _DYNPROG_RESULT {
  void* pResult;            // the search's list of hypotheses (its own record type)
  u32 GarbageSize;          // frames the garbage arrays can hold
  u32* pSingleWordGarbage;  // GarbageSize + 1 entries: entry f + 1 covers frames 0 .. f
  u32* pSentenceGarbage;
};

// Controls the searches answer and raise.
enum : u8 {
  DYNPROG_START = 3,
  DYNPROG_STOP = 4,
  DYNPROG_IDLE = 5,
  DYNPROG_TSDETECTED = 8,
  DYNPROG_WORDRECOGNISED = 9,
  DYNPROG_NOWORDRECOGNISED = 10,
  DYNPROG_SET_PARAM_LIST = 26,
  DYNPROG_GET_PARAM_LIST = 27,
  DYNPROG_CHANGELANGUAGE = 34,
  DYNPROG_CHANGECTX = 35,
  DYNPROG_SET_DISTCALCFUNCS = 36,
  DYNPROG_START_SIL_QUEUE = 37,
  DYNPROG_STOP_SIL_QUEUE = 38,
  DYNPROG_CTXDELETED = 39,
};
