// Boot sequence: a chain of task stages on task 16, each waiting for the disc load queue to
// run empty before the next begins; tasks 18 and 19 ask for the menu and set the cameras.
#include "srcCom/bootapli/bootapli.h"

#include <cstring>

#include "platform/include/os.h"
#include "srcApp/apgsub/ufade.h"
#include "srcApp/apgsub/warning.h"
#include "srcApp/apgsub2/msgctrl.h"
#include "srcApp/apgsub2/quizdvd.h"
#include "srcCom/commain/commain.h"
#include "srcSys/gimsys/gimsys.h"
#include "srcSys/main/main.h"
#include "srcSys/mapsys/mapsys.h"
#include "srcSys/syssub/boxf.h"
#include "srcSys/syssub/drawscr.h"
#include "srcSys/syssub/dtscg.h"
#include "srcSys/syssub/dvdaccess.h"
#include "srcSys/syssub/ecd.h"
#include "srcSys/syssub/fade.h"
#include "srcSys/syssub/font.h"
#include "srcSys/syssub/gimcg.h"
#include "srcSys/syssub/gpcg.h"
#include "srcSys/syssub/gpsys.h"
#include "srcSys/syssub/gpview.h"
#include "srcSys/syssub/mem.h"
#include "srcSys/syssub/mode.h"
#include "srcSys/syssub/objcb.h"
#include "srcSys/syssub/ovly.h"
#include "srcSys/syssub/pad.h"
#include "srcSys/syssub/spcg.h"
#include "srcSys/syssub/task.h"

// The system task enters bootMainEntry, which builds the display pools and starts the boot task;
// next() then swaps that task's function stage by stage. Inside a loading stage the task phase
// separates starting the work from polling it. After the last stage bootMainCont idles until
// bootCtrlCont requests mode 21 and sets mainLoopBreak, whose countdown ends in teardown and hands
// the system task back to comMainCtrl. A soft reset reaches the same teardown through
// bootMainExit.
BootCb* bootcb = nullptr;
MsgCb* progMsgCb00 = nullptr;
s32 progTime = 0;
s32 progCk = 0;

namespace {

constexpr s32 kBootTask = 16;
constexpr s32 kCtrlTask = 18;
constexpr s32 kCameraTask = 19;

// Offset-table sizes (entries) of data groups 1 to 9.
constexpr s32 kHeadSizes[9] = {417, 690, 17, 8022, 24068, 955, 1499, 1, 1247};

s32 phase() { return taskcbPhaseGet(kBootTask); }
void phaseSet(s32 p) { taskcbPhaseSet(kBootTask, p); }
// The new stage takes over from the boot task's next call. Loading stages do their starting work
// only at phase 0, so they rely on beginning there.
void next(TaskFunc stage) { taskcbFuncSet(kBootTask, taskFuncPtr(stage)); }

// The question and its results: 23-pixel glyphs, the whole text at once, white, group 0.
void openMessage(s32 msgNum) {
  progMsgCb00 = msgCtrlSetDataNum(msgNum, 105.0f, 355.0f, 0.0f);
  // With no message block the styling is skipped, and progMsgCb00 keeps whatever the call
  // returned.
  if (!msgCtrlIsBlock(progMsgCb00)) return;
  msgCtrlSetSize(23, 23, progMsgCb00);
  msgCtrlSetSize1(23, 23, progMsgCb00);
  msgCtrlSetSpeed(0, progMsgCb00);
  msgCtrlSetColor(255, 255, 255, progMsgCb00);
  msgCtrlSetDispGroup(0, progMsgCb00);
}

// Everything the boot set up for its own frames, in reverse.
void teardown() {
  // The camera and control tasks stop before the pools go, so neither runs on a half-dismantled
  // display.
  if (taskcbCheck(kCameraTask)) taskcbKill(kCameraTask);
  if (taskcbCheck(kCtrlTask)) taskcbKill(kCtrlTask);
  if (bootcb) {
    for (s32 i = 0; i < bootcbNum; ++i) {
      // The table is zeroed when allocated, so status 0 marks an entry that has no object to
      // clear.
      if (bootcb[i].status != 0) objcbClear(bootcb[i].cbp);
    }
    std::memset(bootcb, 0, sizeof(BootCb) * bootcbNum);
    memFree(bootcb);
    // Null makes a repeated teardown skip the table instead of freeing it twice.
    bootcb = nullptr;
  }
  objcbAllClear();
  mapSysExit();
  gpcgSortExit();
  fntcgSysExit();
  dtscgSysExit();
  gimcgSysExit();
  spcgSysExit();
  boxfcgSysExit();
  gpBoxfSysExit();
  objcbFree();
  gpDrawscrRunModeSet(0, nullptr, nullptr);
  softResetExecFuncSet(nullptr);
  taskcbKill(kBootTask);
}

}  // namespace

void bootMainEntry() {
  // Every pool opened from here on has its exit in teardown, in mirrored order; a new one needs
  // its counterpart there.
  gpDrawscrRunModeSet(1, taskFuncPtr(bootDrawInit), taskFuncPtr(bootDrawDisp));
  objcbAlloc(1, 128);
  objcbAllInit();
  gpBoxfSysInit(32);
  boxfcgSysInit(32);
  spcgSysInit(128);
  gimcgSysInit(128);
  dtscgSysInit(16, 128);
  fntcgSysInit(128);
  gpcgSortInit(1024);
  gimInitSystem();
  mapSysInit();
  dbgPadInit();
  // This entry is still the system task's function. Sleeping keeps the set-up from being repeated
  // until bootMainCont installs comMainCtrl.
  taskcbSysSleep();
  taskcbExec(kBootTask, taskFuncPtr(bootMainInit), 0x1000);
}

void bootMainInit() {
  mainLoopBreak = 0;
  softResetEnable();
  fadeScrColSet(255, 255, 255);
  fadeScrInMake();
  bootcb = static_cast<BootCb*>(memMalloc(1, 32, sizeof(BootCb) * bootcbNum));
  // The allocation may fail; the boot goes on without the table, and teardown checks for that.
  if (bootcb) std::memset(bootcb, 0, sizeof(BootCb) * bootcbNum);
  mainCpuFrameRateSet(1);
  softResetExecFuncSet(taskFuncPtr(bootMainExit));
  next(bootMainInit_OvlStringTblLoad);
}

void bootMainInit_OvlStringTblLoad() {
  if (phase() == 0) {
    ovlyStringTableLoadSyncStart();
    // A start the reader refused is made again next frame, not polled.
    if (ovlyStringTableInfop) phaseSet(1);
    return;
  }
  if (ovlyStringTableLoadSyncChk() == 0) next(bootMainInit_etc);
}

void bootMainInit_etc() {
  if (phase() == 0) {
    phaseSet(1);
    ecdExHeadBufAlloc(10);
    ecdExHeadBufAllInit();
    ecdExLoadBufAlloc(512);
    ecdExLoadBufAllInit();
    // Groups count from 1 but the table from 0: group 1 takes 417 entries, group 9 takes 1247.
    for (s32 g = 1; g <= 9; ++g) dvdAccessSetAddHead(g, kHeadSizes[g - 1]);
    return;
  }
  if (dvdAccessEndChk() == 0) next(bootMainInit_lang);
}

void bootMainInit_lang() {
  if (phase() == 0) {
    phaseSet(1);
    dvdAccessSetAddData(5, 0, 0, dvdromBufCode(2));
    dvdAccessSetAddData(5, 1, 3, dvdromBufCode(2));
    dvdAccessSetAddData(1, 57, 64, dvdromBufCode(2));
    return;
  }
  if (dvdAccessEndChk() != 0) return;
  uWarningEntry();
  const s32 bHeld = (padnml & 0x0200) != 0 ? 1 : 0;
  // The question is put only on a start that is not a restart, and only if the video check, given
  // the B button's state, allows it. Otherwise the boot goes straight to the logo stage.
  if ((OSGetResetCode() & OS_RESETCODE_RESTART) == 0 && gpSysViProgChk(bHeld) != 0) {
    ufadeSet(0);
    fadeScrColSet(0, 0, 0);
    fadeScrTimeSet(30);
    msgCtrlEntry();
    next(bootMainInit_prog);
  } else {
    next(bootMainInit_logo);
  }
}

// Phases: 0 asks, 1 waits for an answer or the time limit, 2 pauses, 3 shows the result, 4 fades
// out and closes the message system.
void bootMainInit_prog() {
  switch (phase()) {
    case 0:
      openMessage(31);
      progTime = 600;
      progCk = 0;
      phaseSet(1);
      break;
    case 1: {
      if (ufadeChk() != 0) break;
      // Time runs only after the fade has ended and while the message is open, so the player gets
      // the full 600 frames.
      if (msgCtrlCheck(progMsgCb00) != 0) progTime -= 1;
      const bool running = msgCtrlCheck(progMsgCb00) != 0;
      if (running && progTime != 0) break;
      // On timeout the message is still open and the choice under the cursor counts; otherwise the
      // player closed it and the stored result is taken.
      progCk = running ? progMsgCb00->selPosNo : msgCtrlSelResultGet(progMsgCb00);
      msgCtrlSetClearForce(progMsgCb00);
      progTime = 90;
      phaseSet(2);
      // Choice 0 switches progressive scan on and later shows message 32; any other choice
      // switches it off and shows 33.
      gpSysViProgSet(progCk == 0 ? 1 : 0);
      break;
    }
    case 2:
      // The decrement comes before the test, so 90 gives 89 waiting frames and the 90th call opens
      // the result.
      if (--progTime > 0) break;
      openMessage(progCk == 0 ? 32 : 33);
      phaseSet(3);
      progTime = 120;
      break;
    case 3:
      if (--progTime > 0) break;
      ufadeSet(1);
      phaseSet(4);
      break;
    case 4:
      if (ufadeChk() != 0) break;
      msgCtrlSetClearForce(progMsgCb00);
      msgCtrlExit();
      next(bootMainInit_logo);
      break;
    default: break;
  }
}

// Phase 0 only lets one call pass; the control task starts once the load queue is empty, because
// its first steady call already asks to leave the boot.
void bootMainInit_logo() {
  if (phase() == 0) {
    phaseSet(1);
    return;
  }
  if (dvdAccessEndChk() != 0) return;
  taskcbExec(kCtrlTask, taskFuncPtr(bootCtrlInit), 0x1100);
  quizDvdAccessEntry();
  next(bootMainCont);
}

void bootMainCont() {
  dbgPadRead(0);
  // From 32, 31 calls bring the count down to 1 and the next one tears down, leaving frames for
  // the fade to play. At 0 nothing happens.
  if (mainLoopBreak > 1) {
    mainLoopBreak -= 1;
  } else if (mainLoopBreak == 1) {
    teardown();
    taskcbSysFuncSet(taskFuncPtr(comMainCtrl));
  }
}

void bootMainExit() { teardown(); }

void bootCtrlInit() {
  taskcbExec(kCameraTask, taskFuncPtr(bootCameraInit), 0x2000);
  taskcbFuncSet(kCtrlTask, taskFuncPtr(bootCtrlCont));
}

void bootCtrlCont() {
  // A nonzero count means the request was already made; without this test each frame would restart
  // the fade and the countdown.
  if (mainLoopBreak != 0) return;
  comMainModeChg(21, 0);
  ufadeSet(1);
  mainLoopBreak = 32;
}

void bootCameraInit() {
  gpLightPosSet(0, 0.0f, 0.0f, 5000.0f);
  // Views 0 to 4 all look at the origin from a distance of 1000, which lies between the near and
  // far planes set in bootDrawInit.
  for (s32 i = 0; i <= 4; ++i) {
    GpView& v = gpViewBuf[i];
    v.atx = v.aty = v.atz = 0.0f;
    v.rotx = v.roty = v.rotz = 0.0f;
    v.dist = 1000.0f;
  }
  taskcbFuncSet(kCameraTask, taskFuncPtr(bootCameraCont));
}

void bootCameraCont() {}

void bootDrawInit() {
  gpDrawscrActiveSet(0, 1);
  gpDrawscrViewportSet(0, 0.0f, 0.0f, 1.0f, 1.0f);
  gpDrawscrScissorSet(0, 0.0f, 0.0f, 1.0f, 1.0f);
  gpDrawscrProjMtxPerspSet(0, 0, 45.0f, 1.3333334f, 20.0f, 20000.0f);
}

void bootDrawDisp() {}
