// The demo disc's scene module: two short quiz shows played with the quiz services of the
// program, the top show and then a bingo game. Started in a menu mode it sends the game to
// the next show, and after the last it idles there; started in a quiz mode it plays that
// show's round (scene_round.cpp; the bingo game's own pieces in scene_bingo.cpp).
#pragma once

#include "common/types.h"

// The round's record, reported when it ends (after the first round's, for the bingo game).
struct SceneRound {
  s32 shown;  // questions put on the screen
  // Per question: R right, W wrong, P pass, T time-out; a voice answer whose time ran out
  // after an answer too loud or unclear, L or ?.
  char verdicts[16];
  char before[64];  // the first round's report
};
extern SceneRound sceneRound;

// Task 0 of the quiz mode: one step of the round per frame.
void sceneRoundStart();
void sceneRoundCtrl();
// Ends every service the round started (also from the epilog; safe to repeat).
void sceneRoundExit();

// The host's spoken lines, streams of the disc (tools/demodisc/host_lines.txt): the greeting,
// and from kSceneQuestionLine on one per question record, in record order.
constexpr s32 kSceneGreetingLine = 1, kSceneQuestionLine = 2;

// The bingo game's song (its arrangement: data group 2 item 650 + kSceneSong) and the
// effect a reach plays; the disc's sound data hold them (tools/demodisc/sound.cpp).
constexpr s32 kSceneSong = 1, kSceneSeReach = 20;

// Mode of the bingo game (quiz programme 1).
constexpr u32 kSceneBingoMode = 5;

// The bingo game (scene_bingo.cpp): started with the round, set up once its pictures are in.
void sceneBingoStart();
bool sceneBingoReady();  // the song's data is in
void sceneBingoSetUp(bool voice);
void sceneBingoMusic();  // once the screen has faded in
void sceneBingoCtrl();   // every frame
s32 sceneBingoBuzz();    // the human seat whose A takes the question, -1 none yet
void sceneBingoExpand(s32 seat);
void sceneBingoShrink(s32 seat);
bool sceneBingoMoving();  // an expand or shrink runs
void sceneBingoVerdict(s32 seat, char verdict);
void sceneBingoMusicEnd();
bool sceneBingoMusicPlays();
void sceneBingoExit();

// The studio's backdrop colour: behind the stage, and the closing screen's ground.
struct SceneColour {
  u8 r, g, b;
};
constexpr SceneColour kSceneBackdrop{18, 26, 58};

// The stage (scene_stage.cpp): camera, light, backdrop and the host's place and look, set up
// once the host is loaded; the host's toon look every frame.
void sceneStageStart();
void sceneStageCtrl();

// A trace line of the round (printed when QUIZ_SCENE_TRACE is set in the environment).
void sceneTrace(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Hands the round's record to the program's summary line.
void sceneReport();
