// Minimal stand-ins for quiz game services that are not built yet.
#include "srcApp/apgsub/myinfo.h"
#include "srcApp/apqsub/qscommand.h"
#include "srcApp/apqsub/qsmodel.h"

// Game defaults: avatars.
UMyInfo uMyInfoBuf[U_MY_INFO_NUM];
void uMyInfoAllInit() {}
void uMyModelcbAllInit() {}
void uMyInfoMotSet2(s32, s32) {}
void uMyInfoMotEndReq(s32) {}
u32 uMyInfoMotEndCk(s32) { return 0x20000000u; }

// Stage figures: nothing is loading yet.
s32 qsModelReadCheck() { return 0; }

// Avatars: the kind of each avatar record.
s32 uMyInfoKindGet(s32 no) { return no >= 0 && no < U_MY_INFO_NUM ? uMyInfoBuf[no].kind : 0; }

// Answer cursors: nobody has decided.
s32 qsCommandResultGet(s32) { return -1; }


// Quiz object helpers: camera animations are not stepped yet.
#include "srcApp/apqsub/qsview.h"
s32 qsAnimeViewUpdate(s32) { return -1; }
