// Game mode variable and the clean slate before a scene-module load.
#include "srcSys/syssub/mode.h"

#include "srcSys/syssub/mem.h"
#include "srcSys/syssub/objcb.h"

u32 comMainMode = 0;
u8 comMainInFlag = 0;

void comMainSysInit() {
  memHeapAdrsDefaultSet();
  memHeapInit1();
  objcbSysInit();  // the display-object pool lived in heap 1
}

void comMainModeChg(u32 mode, u8 inFlag) {
  comMainMode = mode;
  comMainInFlag = inFlag;
}

u32 comMainModeRead() { return comMainMode; }
u32 comMainModeInFlagRead() { return comMainInFlag; }
void comMainModeInit() { comMainInFlag = 0; }
