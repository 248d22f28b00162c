// Font and text: the direct text renderer and the debug font.
#pragma once

#include "common/types.h"

void dbgFontInit(s32 a, s32 b, s32 c);
void fntapFontDataSet(s32 grpNum, s32 datNum);
void fntcgSysInit(s32 num);
void fntcgSysExit();
void dbgFontViewInit();
void dbgFontViewExit();
void dbgFontDispTypeSet(s32 type);
void dbgFontSizeSet(s32 size);
s32 dbgFontPrintf(s32 px, s32 py, s32 pz, const char* fmt, ...) __attribute__((format(printf, 4, 5)));
s32 dbgFontStrSizeGet(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
