// What the sound targets share (see sound.h).
#include "fuzz/sound.h"

#include <cstdlib>

#include "common/sndbank.h"
#include "platform/include/ai.h"
#include "platform/include/ar.h"
#include "platform/include/arq.h"
#include "platform/include/snd.h"

namespace fuzz {

// The first call starts the layers below once; later calls only undo the last sndInit, quitting
// the sound system before freeing the memory it used.
void soundStart() {
  static bool started = false;
  if (!started) {
    started = true;
    hostGame();  // the items sit in heap blocks, as loaded items do
    AIInit(nullptr);
    // Static because ARInit goes on using the array to record the blocks it hands out.
    static u32 stack[2];
    ARInit(stack, 2);
    ARQInit();
  } else {
    sndQuit();
    ARFree(nullptr);  // the block sndInit took
  }
  if (sndInit(64, 48, 16, 1, 0, 0x100000) != SND_ERR_OK) std::abort();
}

// Does not check the count: parts must hold at least first + 5 entries.
SoundItems::SoundItems(const std::vector<Bytes>& parts, size_t first)
    : pool_(parts[first].data(), parts[first].size()),
      project_(parts[first + 1].data(), parts[first + 1].size()),
      dir_(parts[first + 2].data(), parts[first + 2].size()),
      samples_(parts[first + 3].data(), parts[first + 3].size()),
      song_(parts[first + 4].data(), parts[first + 4].size()) {}

BOOL SoundItems::push(u16 gid) const {
  return sndPushGroup(item(project_), gid, item(samples_), item(dir_), item(pool_));
}

std::vector<Bytes> soundItems() {
  std::vector<s16> pcm;
  // Sample 0 is a 16-step ramp from -16000 to 14000, played four times over; sample 1 rises from 0
  // to 27900. The directory places sample 1 at byte 128, after 64 samples of two bytes.
  for (int i = 0; i < 64; ++i) pcm.push_back(static_cast<s16>((i % 16) * 2000 - 16000));
  for (int i = 0; i < 32; ++i) pcm.push_back(static_cast<s16>(i * 900));
  return {sndbank::writePool(), sndbank::writeProject({{0, {{1, 0, 127, 64}, {2, 1, 100, 0}}}, {1, {}}}),
          sndbank::writeDirectory({{0, 64, 32000}, {128, 32, 22050}}), sndbank::writeSamples(pcm),
          sndbank::writeSong({30, sndbank::kSongLoops, {{0, 0, 0, 127, 64}, {5, 10, 1, 255, 0}, {20, 0, 1, 90, 127}}})};
}

}  // namespace fuzz
