// Player save images read back from a card: the whole image checked before any field is
// taken, and a taken image written out again.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/fuzz.h"
#include "srcApp/apgsub/gameprm.h"
#include "srcApp/apgsub/playerbuf.h"

namespace {
void ready() {
  static bool done = false;
  if (done) return;
  done = true;
  std::memset(&gamePrm, 0, sizeof gamePrm);
  gamePrm.xQuestLevel = 1;
  gamePrm.xVsGenreFlg = 2047;
  gpEtcInit();
  gpCfgDefaultVsNameSet();
  for (s32 i = 0; i < 4; ++i) pbInit(i);
}

void run(const u8* data, size_t size) {
  ready();
  const fuzz::Exact in(data, size);
  if (pbDataGet(1, in.data(), in.size()) == 0) {
    std::vector<u8> out(PB_DATA_SIZE);
    pbDataPut(1, out.data(), PB_DATA_SIZE);
    pbNameGet(1);
  }
}

std::vector<fuzz::Bytes> seeds() {
  ready();
  pbQuestionCntCalc(0, 0x123456789LL);
  pbHistorySet(2004, 3, 81);
  fuzz::Bytes img(PB_DATA_SIZE);
  pbDataPut(0, img.data(), PB_DATA_SIZE);
  return {img};
}
}  // namespace

FUZZ_TARGET(player_save, run, seeds);
