// Start-up: every service of the game system library in its fixed order, then the mode
// controller as task 0.
#include "platform/include/gx.h"
#include "platform/include/lyx.h"
#include "platform/include/os.h"
#include "srcSys/syssub/mvvek.h"
#include "srcSys/audsys/audsys.h"
#include "srcSys/backmem/backmem.h"
#include "srcSys/main/main.h"
#include "srcSys/syssub/cal.h"
#include "srcSys/syssub/dbg.h"
#include "srcSys/syssub/drawscr.h"
#include "srcSys/syssub/dvdrom.h"
#include "srcSys/syssub/ecd.h"
#include "srcSys/syssub/fade.h"
#include "srcSys/syssub/font.h"
#include "srcSys/syssub/gpsys.h"
#include "srcSys/syssub/mem.h"
#include "srcSys/syssub/mode.h"
#include "srcSys/syssub/objcb.h"
#include "srcSys/syssub/ovly.h"
#include "srcSys/syssub/pad.h"
#include "srcSys/syssub/task.h"
#include "srcSys/vrssys/vrssys.h"
#include "srcSys/works0/works0.h"
#include "platform/include/vi.h"

// Brings up the hardware, heap, sound, drawing and task services once and leaves the shared state
// ready for mainLoopFrame. The hooks have to be filled beforehand, because the task hook is read a
// single time, near the end. Zero initialisation leaves unset hooks null, which start-up and the
// stream manager test for.
MainUpperHooks mainUpperHooks{};

namespace {
constexpr const char* kPlatformBuild = "host build";
// In bytes, 256 KiB; gpDefaultFifo must be at least this large, since GXInit is given the full
// length.
constexpr u32 kGxFifoSize = 0x40000;
}  // namespace

void mainSysInit() {
  debugPrintf("OS VERSION = %s\n", kPlatformBuild);
  gpActivePage = 0;
  gpInfop = &gpInfo[0];

  OSInit();
  dvdromSysInit();
  VIInit();
  mainPadInit(0);

  // A restarted console with a progressive cable and progressive mode saved comes back
  // in progressive scan; otherwise the television format decides.
  if ((OSGetResetCode() & OS_RESETCODE_RESTART) != 0 && gpSysViProgChk(0) != 0) {
    gpSysViProgSystemChange();
  } else {
    gpSysRenderModeInit(nullptr);
  }

  gpSysFrameBufferMemSet();
  VIConfigure(gpRenderMode);
  gpDefaultFifoObj = GXInit(gpDefaultFifo, kGxFifoSize);
  gpSysGXInit();
  gpSysVIInit();

  memHeapAlloc();
  LYXInit();
  gpVlogoInit();
  // One step per frame: the soft-reset timer then grows by 1 a frame and its 60-step hold takes 60
  // frames; at 2.0 it would take 30.
  mainCpuFrameRate = 1.0f;
  apAudSysInit();

  ovlySysInit();
  ovlyBufAlloc(4);
  ovlyBufAllInit();
  ecdExSysInit();

  gpLightInit();
  gpViewSysInit();
  gpDrawscrInit();
  objcbSysInit();
  mvVekSysInit();
  vrsSysInit();

  calRandomInit(291);
  dbgFontInit(0, 0, 0);
  dbgJobGaugeInit();
  vibrateInit();
  bmInitialize();
  fadeUsrSysInit();

  taskframecount = 0;
  dbgPauseInit();
  dbgPauseKeySet();

  taskcbInit();
  if (mainUpperHooks.topTask) taskcbExec(0, taskFuncPtr(mainUpperHooks.topTask), 0);
  comMainMode = 0;
  // 0 makes mainResetStep wait for a button press; a value left at 3 or more would blank the
  // screen and skip the frame's work.
  mainResetFlag = 0;
}
