// Mode controller and game defaults.
#include "srcCom/commain/commain.h"

#include <cstring>

#include "srcApp/apgsub/dvderr.h"
#include "srcApp/apgsub/gameprm.h"
#include "srcApp/apgsub/playerbuf.h"
#include "srcApp/apgsub/myinfo.h"
#include "srcApp/apgsub/padrep.h"
#include "srcApp/apgsub/ufade.h"
#include "srcApp/apgsub4/pause.h"
#include "srcApp/apqsub/chairmouth.h"
#include "srcCom/bootapli/bootapli.h"
#include "srcCom/worku0/worku0.h"
#include "srcSys/main/main.h"
#include "srcSys/syssub/dbg.h"
#include "srcSys/syssub/dvdaccess.h"
#include "srcSys/syssub/dvdrom.h"
#include "srcSys/syssub/font.h"
#include "srcSys/syssub/mode.h"
#include "srcSys/syssub/ovly.h"
#include "srcSys/syssub/task.h"

// Task 0 runs comMainCtrl, which turns the current mode into action: mode 0 sets the defaults and
// moves to mode 1, mode 1 hands the task to the boot, and later modes are mapped to a module name
// for moduleStep. Task 0's phase is shared between them: 0 means ready to start a module, 1 means
// a read is being polled. Soft reset stays disabled from phase 0 until the module has been
// started.
const s32 comMainVsModelInitTbl[4] = {2, 6, 3, 7};

namespace {

// Indexed by mode; -1 leaves xQuizNo alone. Mode 5, for example, selects programme 1.
constexpr s32 kQuizNoOfMode[10] = {-1, -1, 0, 2, -1, 1, 3, -1, -1, 4};  // modes 2, 3, 5, 6, 9

void moduleStep(const char* name) {
  ovlyModuleUnLinkReset(name);
  const s32 p = taskcbPhaseGet(0);
  ovlyModuleAutoReset();
  bool ready = false;
  if (p == 0) {
    // A module still in a buffer is started in this same call, without a read.
    if (ovlyBufNameSearch(name)) {
      ready = true;
    } else {
      comMainSysInit();
      // The phase advances only if the read was accepted; a refused start is tried again on the
      // next call.
      if (ovlyModuleLoadSyncStart(name)) taskcbPhaseSet(0, 1);
    }
  } else if (p == 1) {
    ready = ovlyModuleLoadSyncChk(name) == 0;
  }
  if (!ready) return;
  ovlyBufDebugDisp();
  ovlyModuleUnLinkSet(name);
  // The read is over: a prolog that asks for another mode without taking task 0 over
  // must find the controller ready to start the next module, not polling this one.
  taskcbPhaseSet(0, 0);
  ovlyModuleFuncCall(name, 0);
  softResetEnable();
}

}  // namespace

// Not a pure lookup: modes 2, 3, 5, 6 and 9 also write xQuizNo, while the other quiz modes keep
// its last value.
const char* comMainModuleNameGet(u32 mode) {
  if (mode < 10 && kQuizNoOfMode[mode] >= 0) {
    gamePrm.xQuizNo = kQuizNoOfMode[mode];
    return "quiz.rel";
  }
  if (mode == 7 || mode == 8 || mode == 20 || mode == 22 || mode == 23) return "quiz.rel";
  if ((mode >= 10 && mode <= 17) || mode == 21) return "menu.rel";
  if (mode == 43) return "gimview.rel";
  if (mode >= 44 && mode <= 48) return "dbgtest.rel";
  if (mode == 49) return "dbgmenu.rel";
  return nullptr;
}

void comMainCtrl() {
  const s32 phase = taskcbPhaseGet(0);
  if (comMainModeRead() == 0) {
    comMainModeInit();
    comMainBootInit();
    comMainModeChg(1, 0);
    softResetEntry();
    dvdAccessEntry(2, 1);
    dvdromLoadCoverOpenChkEnable();
  }
  if (phase == 0) {
    debugPrintf("comMainCtrl: mode %u\n", comMainModeRead());
    softResetDisable();
  }
  // Read afresh, since the first-run block above may just have changed the mode.
  const u32 mode = comMainModeRead();
  if (mode == 1) {
    taskcbSysFuncSet(taskFuncPtr(bootMainEntry));
    return;
  }
  if (const char* name = comMainModuleNameGet(mode)) moduleStep(name);
}

void comMainBootInit() {
  fntapFontDataSet(0, 0);
  dvdromLoadErrorFuncSet(reinterpret_cast<void*>(uDvdromLoadErrorDisp));
  dbgJobGaugeDispSet(0);
  ufadeInit();
  GamePrm& g = gamePrm;
  g.xDebugMode = 0;
  g.xrnkInitMode = 0;
  g.xTitleOptLnkMode = 0;
  g.xGameMode = 0;
  g.xQuizMode = 0;
  g.xVibrateMode = 0;
  // 14 is binary 1110: players 1 to 3 are computers and player 0 is human.
  g.xVsModeFlg = 14;
  // 2047 sets the low eleven bits, as many as there are genres.
  g.xVsGenreFlg = 2047;
  g.xQuestLevel = 1;
  g.xVsQuizNo = 0;
  gpEtcInit();
  g.xQuizNo = 0;
  g.xVsProgNo = 0;
  g.xQuizProgNo = 0;
  g.xBaseMenuCursor = 0;
  g.xIconCursor = 0;
  g.xGameCursor = 0;
  g.xSingleCursor = 0;
  g.xOptCursor = 0;
  g.xSaveCnt = 0;
  g.xTelop = 0;
  gpCfgDefaultVsNameSet();
  std::memset(g.xEventFlg, 0, sizeof g.xEventFlg);
  for (s32 i = 0; i < 4; ++i) {
    pbInit(i);
    g.xVsModelBuf[i] = comMainVsModelInitTbl[i];
    g.xVsComLevel[i] = 1;
  }
  uMyInfoAllInit();
  uMyModelcbAllInit();
  uPauseFirstClear();
}

void comMainHooksInstall() {
  // The initialiser is positional, so the order must match the members of mainUpperHooks.
  mainUpperHooks = {comMainCtrl, uPadRepeatInit, uPadRepeatSet, qsChairMouthClear, qsChairMouthCheck};
}
