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

constexpr s32 kAudioTask = 20;   // the audio start-up task while the menu waits for it
constexpr u32 kShowMode = 2;     // quiz programme 0
constexpr s32 kRoundPlayed = 1;  // gamePrm.xVsStepNo once the show has been asked for

// The menu starts the sound system and sends the game to the show once it is up; after the
// show it stays here.
void menuCtrl() {
  if (gamePrm.xVsStepNo == kRoundPlayed) return;
  if (taskcbPhaseGet(0) == 0) {
    taskcbPhaseSet(0, 1);
    apAudInitTaskEntry(kAudioTask, 0x100);
    return;
  }
  if (apAudInitTaskChk() == 0) return;
  gamePrm.xVsStepNo = kRoundPlayed;
  comMainModeChg(kShowMode, 0);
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
  char line[64];
  std::snprintf(line, sizeof line, "questions shown %d, verdicts %s", sceneRound.shown,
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
