// Screen fades and the per-frame fade hook.
#pragma once

void fadeUsrSysInit();
void fadeUsrCont();
