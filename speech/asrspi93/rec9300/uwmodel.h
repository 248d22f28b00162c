// User-word model training: each state of the word's final transcription gets, per code
// book, a discrete distribution counted from the vector-quantiser labels of its frames in the
// three repetitions, smoothed and turned into byte log-probabilities; then each state is
// replaced by the language state whose distributions are closest to it.
#pragma once

#include "common/types.h"
#include "speech/asrspi93/rec9300/engine.h"

// Probability bytes: b stands for p = e^(-b / s), s = 255 / 9.2230597.
// p_Log_p[b] = 2^24 x p x (-ln p), rounded.
const u32* uwPLogP();
// The byte of the mean of the probabilities of bytes x and y is x + uwLogPAverage()[y - x],
// for y - x from -255 to 255.
const s16* uwLogPAverage();

// Count matrices and work arrays for NbrStates states. 0, or 1 when memory is short.
s32 TrainInit(_ENGINE* pEngine);
// Counts, smoothing, probabilities and state selection for transcription t (its segments in
// the segmentation table), then frees what TrainInit made.
void TrainModels(_ENGINE* pEngine, u32 t);

// The steps of TrainModels.
void TrainCountsFromAcq(_ENGINE* pEngine, u32 u, u32 t);
void TrainSmoothCounts(_ENGINE* pEngine);
void TrainProbsFromCounts(_ENGINE* pEngine);
void TrainSelectPhenom(_ENGINE* pEngine, u32 t);
void TrainFree(_ENGINE* pEngine);
