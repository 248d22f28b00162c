// Map object streaming.
#pragma once

void mapSysInit();
void mapSysExit();
