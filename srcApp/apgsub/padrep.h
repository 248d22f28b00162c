// Quiz services' key repeat on top of the per-frame pad read.
#pragma once

void uPadRepeatInit();  // clears every repeat word, timer and held mask
void uPadRepeatSet();   // one update, right after the pads are read
