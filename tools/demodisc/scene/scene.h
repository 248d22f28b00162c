// The demo disc's scene module: one short quiz show played with the quiz services of the
// program. Started in a menu mode it sends the game to the show once, and after the show
// it idles there; started in a quiz mode it plays the round (scene_round.cpp).
#pragma once

#include "common/types.h"

// The round's record, reported when it ends.
struct SceneRound {
  s32 shown;          // questions put on the screen
  char verdicts[16];  // per question: R right, W wrong, T time-out, P pass, ? unclear
};
extern SceneRound sceneRound;

// Task 0 of the quiz mode: one step of the round per frame.
void sceneRoundStart();
void sceneRoundCtrl();
// Ends every service the round started (also from the epilog; safe to repeat).
void sceneRoundExit();

// A trace line of the round (printed when QUIZ_SCENE_TRACE is set in the environment).
void sceneTrace(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Hands the round's record to the program's summary line.
void sceneReport();
