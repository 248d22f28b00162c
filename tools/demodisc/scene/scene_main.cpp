// The scene module's entry points and its menu mode.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "platform/include/host.h"
#include "platform/include/vi.h"
#include "srcCom/bootapli/bootapli.h"
#include "srcCom/commain/commain.h"
#include "srcCom/worku0/worku0.h"
#include "srcSys/audsys/audsys.h"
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

// The menu starts the sound system and, once it is up, sends the game to the next show;
// after the last it stays here.
void menuCtrl() {
  if (gamePrm.xVsStepNo >= kShows) return;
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
