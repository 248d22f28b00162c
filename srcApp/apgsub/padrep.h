// Quiz services' key repeat on top of the per-frame pad read: a new press at once, again
// after 20 frames, then every 2 frames, for the buttons and both sticks' directions.
#pragma once

#include "common/types.h"
#include "srcSys/syssub/pad.h"

constexpr u16 U_PAD_REPEAT_FIRST = 20;  // frames from a press to its first repeat
constexpr u16 U_PAD_REPEAT_NEXT = 2;    // frames between later repeats

// Per pad: the repeated word of the frame, the timer and the held mask of each group.
extern u16 pad_rep[MAIN_PAD_MAX], pad_rep_t[MAIN_PAD_MAX], pad_rep_w[MAIN_PAD_MAX];
extern u16 pad_lsrep[MAIN_PAD_MAX], pad_lsrep_t[MAIN_PAD_MAX], pad_lsrep_w[MAIN_PAD_MAX];
extern u16 pad_rsrep[MAIN_PAD_MAX], pad_rsrep_t[MAIN_PAD_MAX], pad_rsrep_w[MAIN_PAD_MAX];
extern u16 padrep, padlsrep, padrsrep;  // pad 0's repeated words

// The groups' sources (held, newly pressed) and outputs (repeated, timer, held mask).
extern u16* const uPadTbl[3][2];
extern u16* const uRepTbl[3][3];

void uPadRepeatInit();  // clears every repeat word, timer and held mask
void uPadRepeatSet();   // one update, right after the pads are read
