// What the sound targets share: the sound system started as the game starts it, afresh for
// each run, and the host's sound data (common/sndbank.h) for their seeds.
#pragma once

#include <vector>

#include "fuzz/fuzz.h"

namespace fuzz {

// sndInit as the game calls it, after the last run's sndQuit and with its auxiliary memory
// handed back: nothing the last run pushed, played or copied is left.
void soundStart();

// The five sound data items of an input, its parts from `first` on (pool, project, sample
// directory, samples, a song's arrangement), each in a heap block as a loaded item is.
class SoundItems {
 public:
  SoundItems(const std::vector<Bytes>& parts, size_t first);
  // sndPushGroup of group `gid` over them.
  BOOL push(u16 gid) const;
  void* song() const { return item(song_); }

 private:
  static void* item(const HeapArchive& a) { return const_cast<u8*>(a.data()); }
  HeapArchive pool_, project_, dir_, samples_, song_;
};

// Sound data items in the order the sound targets take them: pool, project, sample
// directory, samples, a song's arrangement (two effects and a looping song over two samples).
std::vector<Bytes> soundItems();

}  // namespace fuzz
