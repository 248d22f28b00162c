// The frame loop, the reduced frame of a synchronous disc wait, and the reset state
// machine. This file holds only the order of the frame; every step lives in its module.
#include "platform/include/dvd.h"
#include "platform/include/os.h"
#include "srcSys/audsys/audsys.h"
#include "srcSys/main/main.h"
#include "srcSys/syssub/dbg.h"
#include "srcSys/syssub/drawscr.h"
#include "srcSys/syssub/dvdrom.h"
#include "srcSys/syssub/fade.h"
#include "srcSys/syssub/gpsys.h"
#include "srcSys/syssub/pad.h"
#include "srcSys/syssub/task.h"
#include "srcSys/vrssys/vrssys.h"
#include "srcSys/works0/works0.h"
#include "platform/include/vi.h"

namespace {

// Frame begin shared by both loops: note the retrace, clear the soft-reset status and,
// unless the drive is in its fatal state, step the reset state machine.
void frameBegin() {
  mainCpuFrameCnt = VIGetRetraceCount();
  softResetStatusClear();
  if (dvdromLoadErrorChkEx2() == 0) mainResetStep();
}

}  // namespace

void mainResetStep() {
  switch (mainResetFlag) {
    case 0:
      if (OSGetResetButtonState() == 1) mainResetFlag = 1;
      break;
    case 1:
      if (OSGetResetButtonState() == 0) mainResetFlag = 2;
      break;
    case 2:
      if (mainMemCardAccessFlag == 0) mainResetFlag = 3;
      break;
    default: break;
  }
  if (mainResetFlag < 3) return;
  mainResetFlag += 1;
  VISetBlack(1);
  if (mainResetFlag >= 5) {
    apAudMusicStop(0);
    apAudSeAllStop();
    apAudStreamStop();
    mainPadInit(1);
    vibrateExit();
    vrsSysReset();
    OSResetSystem(0, 0, 0);
  }
}

void mainLoopFrame() {
  frameBegin();
  gpSysRenderBefore();
  if (mainResetFlag < 3) {
    gpInfop = &gpInfo[gpActivePage];
    dbgJobGaugeCPUCheckStart();
    if (dvdromLoadErrorChkEx() == 0) {
      mainPadRead();
      dbgPauseCont();
      vrsSysContBefore();  // applies engine and context changes asked for last frame
      taskcbCont();
      gpDrawscrCont();
      fadeUsrCont();
      vrsSysContAfter();  // the speech engine consumes the buffered samples last
      taskframecount += 1;
    } else {
      dvdromLoadErrorDisp();
    }
    vibrateCont();
    apAudSysCont();
    dbgJobGaugeCont();
  }
  gpSysRenderAfter();
}

void mainloopDvdWait(DVDFileInfo* fileInfo) {
  while (DVDGetCommandBlockStatus(&fileInfo->cb) != 0) {
    frameBegin();
    gpSysRenderBefore();
    if (mainResetFlag < 3) {
      gpInfop = &gpInfo[gpActivePage];
      if (dvdromLoadErrorChkEx() != 0) dvdromLoadErrorDisp();
    }
    gpSysRenderAfter();
  }
}
