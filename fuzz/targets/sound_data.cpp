// The host's sound data (common/sndbank.h), the input's five parts: a pool, a project, a
// sample directory, samples and a song's arrangement, each in a heap block as a loaded item
// is, read as the sound system takes them: two groups pushed, a song played over them and
// the project's effects started.
#include <vector>

#include "fuzz/fuzz.h"
#include "fuzz/sound.h"
#include "platform/include/snd.h"
#include "platform/include/vi.h"

namespace {

void run(const u8* data, size_t size) {
  fuzz::soundStart();
  const std::vector<fuzz::Bytes> parts = fuzz::split(data, size, 5);
  const fuzz::SoundItems items(parts, 0);
  items.push(1);
  items.push(0);
  sndSeqPlayEx(0, 3, items.song(), nullptr, 0);
  for (u16 fx = 0; fx < 4; ++fx) sndFXStartEx(fx, 127, 64, 0);
  VIWaitForRetrace();
}

std::vector<fuzz::Bytes> seeds() {
  std::vector<fuzz::Bytes> items = fuzz::soundItems();
  std::vector<fuzz::Bytes> out = {fuzz::join(items)};
  items[4][15] = 200;  // a song whose notes run past its block
  out.push_back(fuzz::join(items));
  return out;
}

}  // namespace

FUZZ_TARGET(sound_data, run, seeds);
