// Minimal stand-ins for quiz game services that are not built yet.
#include "srcApp/apgsub/dvderr.h"
#include "srcApp/apgsub/myinfo.h"
#include "srcApp/apqsub/chairmouth.h"
#include "srcApp/apqsub/qscom.h"
#include "srcApp/apqsub/qsmodel.h"
#include "srcApp/apqsub/qswin.h"

// Game defaults: avatars, disc-error screen.
UMyInfo uMyInfoBuf[U_MY_INFO_NUM];
void uMyInfoAllInit() {}
void uMyModelcbAllInit() {}
void uDvdromLoadErrorDisp() {}

// Host mouth sync: nothing follows the stream yet.
void qsChairMouthClear() {}
void qsChairMouthCheck(u32, u32, u32, u32) {}

// Question window: it stands still at the origin.
QsWinQuizDef qsWinQuizDef;

// Stage figures: nothing is loading yet.
s32 qsModelReadCheck() { return 0; }

// Computer rivals: nothing is planned; every computer keeps answer 0 at time 0.
QsComDef qsComDef;
void qsComAnswerCal() {}
void qsComAnswerCut(s32) {}
