// Small helpers shared by the quiz services and the scene modules.
#include "srcApp/apgsub/usub.h"

#include <bit>

#include "srcSys/syssub/cal.h"
#include "srcSys/syssub/dtscg.h"
#include "srcSys/syssub/gimcg.h"
#include "srcSys/works0/works0.h"

// Independent helpers that keep no state of their own; the record of drawn indices lives in the
// caller's bit set.
void uMemset(s8* adrs, s8 data, u32 size) {
  for (u32 i = 0; i < size; ++i) adrs[i] = data;
}

void uMemcpy(s8* wadrs, s8* radrs, u32 size) {
  for (u32 i = 0; i < size; ++i) wadrs[i] = radrs[i];
}

s32 uStrlen(s8* rdp) {
  s32 n = 0;
  while (rdp[n] != 0) n += (static_cast<u8>(rdp[n]) & 0x80) ? 2 : 1;
  return n;
}

s32 uCalRandomEx(s16 cntMax, u64* initFlg) {
  if (cntMax > 256) cntMax = 256;
  if (cntMax <= 0) return 0;
  // A cntMax of 64 already reads two words, so the caller's set must hold both; marks at or above
  // cntMax also lower the free count.
  s32 words = cntMax / 64 + 1;
  if (words > 4) words = 4;
  s32 free = cntMax;
  for (s32 j = 0; j < words; ++j) free -= std::popcount(initFlg[j]);
  // Index 0 is also a valid draw, so the return value alone does not reveal an exhausted set.
  if (free <= 0) return 0;
  // r counts the free indices to pass over: with 0 and 2 marked, r = 1 passes 1 and takes 3.
  s32 r = calRandom(static_cast<s16>(free));
  for (s32 i = 0; i < cntMax; ++i) {
    const u64 bit = u64{1} << (i % 64);
    if (initFlg[i / 64] & bit) continue;
    if (r-- == 0) {
      initFlg[i / 64] |= bit;
      return i;
    }
  }
  return 0;
}

s32 uGimcgMotEndChk(ObjCb* cbp, s32 index) {
  return gimcgMotTimeGet(cbp, index) >= gimcgMotMaxTimeGet(cbp, index) - mainCpuFrameRate ? 1 : 0;
}

s32 uDtsAnmcgTimeEndChk(ObjCb* cbp, s32 index) {
  const f32 key = static_cast<f32>(dtsAnmcgDatacntGet(cbp, index));
  return key >= static_cast<f32>(dtsAnmcgDatacntKosuGet(cbp, index)) - mainCpuFrameRate ? 1 : 0;
}
