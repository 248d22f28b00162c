// Minimal stand-ins for services of the game system library that are not built yet.
// Each does the least its callers need to go on; the real module replaces it.
#include <cstdarg>

#include "gx.h"
#include "os.h"
#include "srcCom/commain/commain.h"
#include "srcSys/VEKSimple/VEKSimple.h"
#include "srcSys/main/main.h"
#include "srcSys/syssub/drawscr.h"
#include "srcSys/syssub/dvdrom.h"
#include "srcSys/syssub/ecd.h"
#include "srcSys/syssub/font.h"
#include "srcSys/syssub/gpsys.h"
#include "srcSys/syssub/mode.h"
#include "srcSys/syssub/objcb.h"
#include "srcSys/syssub/ovly.h"
#include "srcSys/vrssys/vrssys.h"
#include "srcSys/works0/works0.h"
#include "vi.h"

// Cameras and lights.
GpInfo* gpInfop = &gpInfo[0];
void gpLightInit() {}
void gpViewSysInit() {}
void gpDrawscrInit() {}
void gpDrawscrCont() {}
void objcbSysInit() {}
void objcbAlloc(s32, s32) {}
void objcbFree() {}
void objcbAllInit() {}
void objcbClear(ObjCb*) {}
void objcbAllClear() {}
void gpDrawscrRunModeSet(s32, void*, void*) {}
void gpDrawscrActiveSet(s32, s32) {}
void gpDrawscrViewportSet(s32, f32, f32, f32, f32) {}
void gpDrawscrScissorSet(s32, f32, f32, f32, f32) {}
void gpDrawscrProjMtxPerspSet(s32, s32, f32, f32, f32, f32) {}
GpView gpViewBuf[GP_VIEW_NUM];
void gpLightPosSet(s32, f32, f32, f32) {}
void gpBoxfSysInit(u32) {}
void gpBoxfSysExit() {}
void boxfcgSysInit(s32) {}
void boxfcgSysExit() {}
void spcgSysInit(s32) {}
void spcgSysExit() {}
void dtscgSysInit(s32, s32) {}
void dtscgSysExit() {}
void gimcgSysInit(s32) {}
void gimcgSysExit() {}
void fntcgSysInit(s32) {}
void fntcgSysExit() {}
void fntapFontDataSet(s32, s32) {}
void gpcgSortInit(u32) {}
void gpcgSortExit() {}
void gimInitSystem() {}
void mapSysInit() {}
void mapSysExit() {}
void dbgFontInit(s32, s32, s32) {}
void dbgFontViewInit() {}
void dbgFontViewExit() {}
void dbgFontDispTypeSet(s32) {}
void dbgFontSizeSet(s32) {}
s32 dbgFontPrintf(s32, s32, s32, const char*, ...) { return 0; }
s32 dbgFontStrSizeGet(const char*, ...) { return 0; }
void gpView2DInit() {}
void gpView2DExit() {}
void gpView2DScreenFill(u8, u8, u8, u8) {}
void mvVekSysInit() {}


// Voice.
void vrsSysInit() {}
void vrsSysContBefore() {}
void vrsSysContAfter() {}
void vrsSysReset() {}
