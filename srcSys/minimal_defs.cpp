// Minimal stand-ins for services of the game system library that are not built yet.
// Each does the least its callers need to go on; the real module replaces it.
#include <cstdarg>

#include "gx.h"
#include "os.h"
#include "srcCom/commain/commain.h"
#include "srcSys/gimsys/gimsys.h"
#include "srcSys/main/main.h"
#include "srcSys/syssub/dvdrom.h"
#include "srcSys/syssub/ecd.h"
#include "srcSys/syssub/gimcg.h"
#include "srcSys/syssub/gpsys.h"
#include "srcSys/syssub/mode.h"
#include "srcSys/syssub/objcb.h"
#include "srcSys/syssub/ovly.h"
#include "srcSys/works0/works0.h"
#include "vi.h"

// Graphics.
// Display slot kinds: their pools and draw routines.

// gim model system.

