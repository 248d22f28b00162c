// Minimal stand-ins for quiz game services that are not built yet.
#include "srcApp/apqsub/qscommand.h"
#include "srcApp/apqsub/qsmodel.h"

// Stage figures: nothing is loading yet.
s32 qsModelReadCheck() { return 0; }

// Answer cursors: nobody has decided.
s32 qsCommandResultGet(s32) { return -1; }


// Quiz object helpers: camera animations are not stepped yet.
#include "srcApp/apqsub/qsview.h"
