// User-word training: the segmentation table of the three transcriptions in the three
// repetitions, the choice of the transcription that becomes the word (agreement of lengths
// and scores), its duration modelling, and scoring transcriptions against repetitions
// through label replay into the scoring block.
#pragma once

#include "common/types.h"
#include "speech/asrspi93/rec9300/engine.h"

constexpr u32 UW_NBRUTT = 3;  // repetitions, and so transcriptions, of a word in training

// Segment (t, u) holds, for transcription t in repetition u, UserWordUtt[t].NbrPhenoms + 2
// exit frames of the scoring block's backtrace, the last state first.
// Lays the table out anew for the current phoneme counts; 0, or 1 when memory is short.
s32 casrInitSegmentation(_ENGINE* pEngine);
u16* casrGetSegmStart(_ENGINE* pEngine, u32 t, u32 u);
// Exit frames of the backtrace from its last node (at most the segment's length); a NULL
// backtrace writes one 65535.
void casrStoreSegmentation(_ENGINE* pEngine, u32 t, u32 u, const _SCOREUWBACKTRACE* pBacktrace);
void casrFreeSegmentation(_ENGINE* pEngine);

// Agreement of lengths and scores ([transcription][repetition]); replaces *pBest by the best
// agreeing candidate when *pBest agrees poorly. 0.
s32 FindBestTranscription(_ENGINE* pEngine, const float NormScore[3][3], const float Len[3][3], u32* pBest);
// Repeats each phoneme of transcription t about half its shortest duration in frames and
// splits its segments to match. 0, or 1 when memory is short.
s32 DoDurationModeling(_ENGINE* pEngine, u32 t);

// Scores every transcription on every repetition: normalised scores and speech lengths,
// the transcription of lowest total score, and the repetitions to record again. Shortens a
// transcription whose phonemes two repetitions skip alike. 0, or 1 when a control or the
// replay failed.
s32 ScoreTranscriptions(_ENGINE* pEngine, float NormScore[3][3], float Len[3][3], u32* pBest, u8 Rejected[3],
                        u8* pAnyRejected);
// Scores the final transcription t on every repetition and rejects repetitions whose
// confidence against the garbage model is too poor. 0, or 1 when a control or the replay
// failed.
s32 CheckConsistency(_ENGINE* pEngine, u32 t, u8 Rejected[3], u8* pAnyRejected);

// ---- The training flow ----
// Decisions of casrAcknowledge.
enum : u32 { UW_DECISION_OK = 1, UW_DECISION_NOTOK = 2, UW_DECISION_CANCEL = 3 };

// The host's answer to a prompt, in CASR_PROMPT, CASR_ACCEPT or CASR_CONFIRM; a pending
// prompt is delivered afterwards (a refusing host gives ERR_CALLBACK_ERROR).
s32 casrAcknowledge(_ENGINE* pEngine, u32 Decision);
// The controls a decision raises; their results ORed.
u8 userwordAcknowledge(_ENGINE* pEngine, u32 Decision);
// After the last repetition was confirmed: scores, chooses, lengthens and trains the word and
// hands it to the host, or asks for rejected repetitions again. 0, or 1 on failure.
s32 DoUserWordTraining(_ENGINE* pEngine);
// Drops the flagged repetitions (all of them when more than one is flagged) and moves the
// kept ones to the front.
void RejectTrainUtters(_ENGINE* pEngine, const u8 Rejected[3]);
// Everything training keeps between calls: the transcriptions, the segmentation table and
// the count matrices (for an engine closed while training).
void casrFreeUserWordTraining(_ENGINE* pEngine);
// Frees the repetitions' transcriptions and the segmentation table, prompts the end and removes the training blocks.
// 0, or 1 when a control was refused.
u8 ExitUserWordTraining(_ENGINE* pEngine);
