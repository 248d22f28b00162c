// Movie files: opened from the disc, their memory carved, preloaded and decoded frame by
// frame with the sound mixed.
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz.h"
#include "platform/include/gx.h"
#include "platform/include/os.h"
#include "srcSys/VEKSimple/VEKSimple.h"
#include "srcSys/syssub/dvdrom.h"
#include "srcSys/syssub/gpsys.h"
#include "srcSys/syssub/gpview.h"
#include "srcSys/syssub/mvvek.h"
#include "tests/support/video_start.h"
#include "tools/vekmake/vekwrite.h"
#include "platform/include/vi.h"

namespace {
const std::string& disc() { return fuzz::hostGameOnOwnDisc("movie"); }

void ready() {
  static bool done = false;
  if (done) return;
  done = true;
  disc();
  startVideo();
  dvdromSysInit();
  mvVekSysInit();
}

void run(const u8* data, size_t size) {
  ready();
  fuzz::writeFile(disc() + "/m.vek", data, size);
  if (!VEKSimpleInit(0)) return;
  if (VEKSimpleOpen("m.vek")) {
    const u32 need = VEKSimpleCalcNeedMemory();
    // The game carves the player's memory from its heaps: a movie asking for more than
    // main memory cannot be played there.
    if (need > 0 && need <= 16u * 1024u * 1024u) {
      std::vector<u8> memory(need + 32);
      VEKSimpleSetBuffer(reinterpret_cast<u8*>((reinterpret_cast<uintptr_t>(memory.data()) + 31) & ~uintptr_t{31}));
      if (VEKSimplePreLoad(0)) {
        VEKSimpleAudioStart();
        for (int i = 0; i < 6; ++i) {
          VEKSimpleDecode(0);
          VIWaitForRetrace();
        }
        VEKSimpleAudioStop();
      }
      VEKSimpleLoadStop();
      for (int i = 0; i < 4 && !VEKSimpleClose(); ++i) VIWaitForRetrace();
    } else {
      VEKSimpleClose();
    }
  }
  VEKSimpleQuit();
}

std::vector<fuzz::Bytes> seeds() {
  return {vekwrite::write(vekwrite::pattern(32, 16, 4, 1, 534)), vekwrite::write(vekwrite::pattern(16, 8, 2, 0, 100))};
}
}  // namespace

FUZZ_TARGET(movie_file, run, seeds);
