// Game parameter helpers over gamePrm: loaded-save summary, console-wide event flags,
// versus-opponent names, and player record 0's configuration brought back after a load.
#include "srcApp/apgsub/gameprm.h"

#include <cstring>

#include "srcSys/syssub/cal.h"

const char* const uDefaultNameAsciiTbl[GP_VS_NAME_NUM] = {
    "\x82\xAF\x82\xF1\x82\xBD",          // kenta
    "\x82\xB3\x82\xAD\x82\xE7",          // sakura
    "\x82\xBE\x82\xA2\x82\xB7\x82\xAF",  // daisuke
    "\x82\xA0\x82\xE2",                  // aya
    "\x82\xD0\x82\xC5\x82\xAB",          // hideki
    "\x82\xDD\x82\xD9",                  // miho
    "\x82\xDD\x82\xCC\x82\xE9",          // minoru
    "\x82\xB3\x82\xBF\x82\xB1",          // sachiko
    "\x82\xBD\x82\xAF\x82\xBC\x82\xA4",  // takezou
    "\x83\x74\x83\x7E",                  // fumi
    "\x8D\x5D\x8C\xCB\x90\xEC",          // edogawa
};

namespace {
bool flagInRange(s32 cnt) { return cnt >= 0 && cnt < GP_EVENT_FLG_NUM; }
u32 flagBit(s32 cnt) { return 1u << (cnt % 32); }
bool nameInRange(s32 no) { return no >= 0 && no < GP_VS_NAME_NUM; }
}  // namespace

void gpEventFlgBitSet(u32* words, s32 cnt) {
  if (flagInRange(cnt)) words[cnt / 32] |= flagBit(cnt);
}

void gpEventFlgBitClr(u32* words, s32 cnt) {
  if (flagInRange(cnt)) words[cnt / 32] &= ~flagBit(cnt);
}

s32 gpEventFlgBitCk(const u32* words, s32 cnt) {
  return flagInRange(cnt) && (words[cnt / 32] & flagBit(cnt)) != 0 ? 1 : 0;
}

LoadInfo* gpLoadInfopGet() { return &gamePrm.xLoadInfoBuf; }

void gpLoadInfoClear() { std::memset(&gamePrm.xLoadInfoBuf, 0, sizeof gamePrm.xLoadInfoBuf); }

void gpEtcInit() { gpLoadInfoClear(); }

void gpLoadInfoSet(u8* namep, s32 year, s32 month, s32 day, s32 hour, s32 minute, s32 second, s32 index) {
  LoadInfo& l = gamePrm.xLoadInfoBuf;
  std::memcpy(l.name, namep, sizeof l.name);
  l.year = year;
  l.month = month;
  l.day = day;
  l.hour = hour;
  l.minute = minute;
  l.second = second;
  l.index = index;
}

void gpCfgEventFlgSet(s32 cnt) { gpEventFlgBitSet(gamePrm.xEventFlg, cnt); }

s32 gpCfgEventFlgCk(s32 cnt) { return gpEventFlgBitCk(gamePrm.xEventFlg, cnt); }

void gpCfgEventFlgUpdate() {
  for (s32 w = 0; w < 3; ++w) gamePrm.xEventFlg[w] |= playerBuf[0].cfgEventFlg[w];
}

void gpCfgDefaultVsNameSet() {
  for (s32 i = 0; i < GP_VS_NAME_NUM; ++i)
    calSprintf(reinterpret_cast<s8*>(gamePrm.xVsName[i]), GP_NAME_SIZE, "%s", uDefaultNameAsciiTbl[i]);
}

void gpCfgVsNameCopy(s32 no, u8* wp) {
  if (nameInRange(no)) std::memcpy(wp, gamePrm.xVsName[no], GP_NAME_SIZE);
}

s32 gpCfgVsNameComp(s32 no, u8* wp) {
  if (!nameInRange(no)) return 1;
  return std::memcmp(gamePrm.xVsName[no], wp, GP_NAME_SIZE) != 0 ? 1 : 0;
}

void gpCfgVsNameInsert(s32 no, u8* wp) {
  if (nameInRange(no)) std::memcpy(gamePrm.xVsName[no], wp, GP_NAME_SIZE);
}

// The names come from a record that may have been loaded from a card: each one keeps its
// terminator inside its 20 bytes so that xVsName stays a table of strings.
void gpCfgVsNameUpdate() {
  std::memcpy(gamePrm.xVsName, playerBuf[0].cfgVsName, sizeof gamePrm.xVsName);
  for (auto& n : gamePrm.xVsName)
    if (!std::memchr(n, 0, GP_NAME_SIZE)) n[GP_NAME_SIZE - 1] = 0;
}

void gpCfgVsLevelUpdate() { gamePrm.xQuestLevel = playerBuf[0].cfgQuestLevel; }

void gpCfgVsGenreUpdate() { gamePrm.xVsGenreFlg = playerBuf[0].cfgVsGenreFlg; }
