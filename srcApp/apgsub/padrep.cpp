// Key repeat of the buttons and of both sticks' directions, one update per frame.
#include "srcApp/apgsub/padrep.h"

// The buttons and the directions of the two sticks pass through the same timer logic by way of
// uPadTbl and uRepTbl. uPadRepeatInit zeroes the state, then each uPadRepeatSet call turns the
// held and newly pressed words into repeat words and copies pad 0's results into the three single
// words.
u16 pad_rep[MAIN_PAD_MAX], pad_rep_t[MAIN_PAD_MAX], pad_rep_w[MAIN_PAD_MAX];
u16 pad_lsrep[MAIN_PAD_MAX], pad_lsrep_t[MAIN_PAD_MAX], pad_lsrep_w[MAIN_PAD_MAX];
u16 pad_rsrep[MAIN_PAD_MAX], pad_rsrep_t[MAIN_PAD_MAX], pad_rsrep_w[MAIN_PAD_MAX];
u16 padrep, padlsrep, padrsrep;

u16* const uPadTbl[3][2] = {{pad_nml, pad_pls}, {pad_lsnml, pad_lspls}, {pad_rsnml, pad_rspls}};
u16* const uRepTbl[3][3] = {
    {pad_rep, pad_rep_t, pad_rep_w}, {pad_lsrep, pad_lsrep_t, pad_lsrep_w}, {pad_rsrep, pad_rsrep_t, pad_rsrep_w}};

void uPadRepeatInit() {
  for (auto& row : uRepTbl)
    for (u16* words : row)
      for (s32 p = 0; p < MAIN_PAD_MAX; ++p) words[p] = 0;
  padrep = padlsrep = padrsrep = 0;
}

void uPadRepeatSet() {
  for (s32 g = 0; g < 3; ++g) {
    const u16* held = uPadTbl[g][0];
    const u16* pressed = uPadTbl[g][1];
    u16* rep = uRepTbl[g][0];
    u16* timer = uRepTbl[g][1];
    u16* mask = uRepTbl[g][2];
    for (s32 p = 0; p < MAIN_PAD_MAX; ++p) {
      if (pressed[p] != 0) {
        timer[p] = U_PAD_REPEAT_FIRST;
        rep[p] = pressed[p];
        // Keys already down join the new press: with A held, pressing B emits B alone now, but A
        // and B together from the first repeat.
        mask[p] = pressed[p] | held[p];
      } else if (held[p] & mask[p]) {
        // Repeat only the keys of the last press that are still held.
        mask[p] &= held[p];
        // A key pressed on frame 0 repeats on frames 20, 22 and 24.
        if (timer[p] != 0) --timer[p];
        if (timer[p] == 0) {
          timer[p] = U_PAD_REPEAT_NEXT;
          rep[p] = mask[p];
        } else {
          rep[p] = 0;
        }
      } else {
        rep[p] = 0;
      }
    }
  }
  padrep = pad_rep[0];
  padlsrep = pad_lsrep[0];
  padrsrep = pad_rsrep[0];
}
