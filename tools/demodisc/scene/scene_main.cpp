// The scene module's entry points and its menu mode.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "platform/include/host.h"
#include "platform/include/vi.h"
#include "srcCom/bootapli/bootapli.h"
#include "srcCom/commain/commain.h"
#include "srcCom/worku0/worku0.h"
#include "srcApp/apgsub/ufade.h"
#include "srcSys/audsys/audsys.h"
#include "srcSys/syssub/font.h"
#include "srcSys/syssub/gpview.h"
#include "srcSys/syssub/mode.h"
#include "srcSys/syssub/task.h"
#include "tools/demodisc/scene/scene.h"

SceneRound sceneRound;

namespace {

constexpr s32 kAudioTask = 20;  // the audio start-up task while the menu waits for it
// The shows in turn: quiz programme 0 (the top show), then the bingo game. gamePrm.xVsStepNo
// counts the shows asked for.
constexpr u32 kShowModes[] = {2, kSceneBingoMode};
constexpr s32 kShows = sizeof kShowModes / sizeof kShowModes[0];

// After the last show the menu fades in on the studio's backdrop with a closing line; the
// shows leave the screen faded out, and a fade outlives the scene that made it.
constexpr const char* kClosing[] = {
    "\x82\xB1\x82\xEA\x82\xC5\x81\x40\x82\xA8\x82\xB5\x82\xDC\x82\xA2\x82\xC5\x82\xB7",  // これで　おしまいです
    "\x82\xB2\x82\xB3\x82\xF1\x82\xA9\x81\x40\x82\xA0\x82\xE8\x82\xAA\x82\xC6\x82\xA4\x82\xB2\x82\xB4\x82"
    "\xA2\x82\xDC\x82\xB5\x82\xBD",  // ごさんか　ありがとうございました
};

void closingScreen() {
  if (taskcbPhaseGet(0) == 0) {
    taskcbPhaseSet(0, 1);
    ufadeSet(0);
    sceneTrace("closing screen");
  }
  gpView2DInit();
  gpView2DScreenFill(kSceneBackdrop.r, kSceneBackdrop.g, kSceneBackdrop.b, 255);
  gpView2DExit();
  dbgFontViewInit();
  dbgFontDispTypeSet(0);
  dbgFontSizeSet(22);
  for (s32 i = 0; i < static_cast<s32>(sizeof kClosing / sizeof kClosing[0]); ++i) {
    dbgFontPrintf((640 - dbgFontStrSizeGet("%s", kClosing[i])) / 2, 209 + 22 * i, 0, "%s", kClosing[i]);
  }
  dbgFontViewExit();
}

// The menu starts the sound system and, once it is up, sends the game to the next show;
// after the last it stays here, on the closing screen.
void menuCtrl() {
  if (gamePrm.xVsStepNo >= kShows) {
    closingScreen();
    return;
  }
  if (taskcbPhaseGet(0) == 0) {
    taskcbPhaseSet(0, 1);
    if (apAudInitFlag == 0) apAudInitTaskEntry(kAudioTask, 0x100);
    return;
  }
  if (apAudInitTaskChk() == 0) return;
  comMainModeChg(kShowModes[gamePrm.xVsStepNo++], 0);
  taskcbSysFuncSet(taskFuncPtr(comMainCtrl));
}

bool inMenuMode() {
  const u32 m = comMainModeRead();
  return (m >= 10 && m <= 17) || m == 21;
}

}  // namespace

void sceneTrace(const char* fmt, ...) {
  if (!std::getenv("QUIZ_SCENE_TRACE")) return;
  std::va_list ap;
  va_start(ap, fmt);
  std::fprintf(stderr, "scene: [%u] ", VIGetRetraceCount());
  std::vfprintf(stderr, fmt, ap);
  std::fputc('\n', stderr);
  va_end(ap);
}

void sceneReport() {
  char line[128];
  std::snprintf(line, sizeof line, "%s%squestions shown %d, verdicts %s", sceneRound.before,
                sceneRound.before[0] ? "; bingo: " : "", sceneRound.shown,
                sceneRound.verdicts[0] ? sceneRound.verdicts : "none");
  hostSummaryNoteSet(line);
}

extern "C" void _prolog() {
  mainLoopBreak = 0;
  if (inMenuMode()) {
    taskcbSysFuncSet(taskFuncPtr(menuCtrl));
    return;
  }
  sceneRoundStart();
  taskcbSysFuncSet(taskFuncPtr(sceneRoundCtrl));
}

extern "C" void _epilog() {
  sceneRoundExit();
  sceneTrace("epilog");
}
