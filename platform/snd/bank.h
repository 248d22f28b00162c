// The sounds of the groups pushed into the sound system: each group's effects and the
// samples of its sample directory, copied into auxiliary memory at the push (the program
// may free the sample data afterwards). Data of another shape than the host's sound data
// (common/sndbank.h), or damaged, leave the group without sounds.
#pragma once

#include <cstddef>
#include <vector>

#include "common/sndbank.h"
#include "common/types.h"

struct BankSample {
  u32 aram = 0;  // 16-bit big-endian PCM in auxiliary memory
  u32 length = 0, rate = 0;
};

struct BankGroup {
  u16 id = 0;
  std::vector<sndbank::Effect> effects;
  std::vector<BankSample> samples;
};

// Where a group's sample data go in auxiliary memory: copied to `base`, at most `room` bytes,
// unless an earlier push of the same address left a copy (`reuseBytes` at `reuseBase`) that
// still holds the same bytes; the program may have freed and refilled that address since.
struct BankPlace {
  u32 base = 0, room = 0;
  u32 reuseBase = 0, reuseBytes = 0;
};

// Reads the group's sound data into `group`; `*copied` the bytes copied to auxiliary
// memory (0: the earlier copy serves). Data that do not hold together leave the group
// without sounds, `*why` saying what is wrong (sndbank::kOtherFormat: data of another
// shape). FALSE when the sample data do not fit in auxiliary memory.
bool bankRead(u16 gid, const void* project, const void* samples, const void* sampleDir, const void* pool,
              const BankPlace& place, BankGroup* group, u32* copied, const char** why);

// Sample `k` of `s` (0 past its end).
s16 bankSampleValue(const BankSample& s, s64 k);
// The bytes readable at `p` in the heap block that holds it (0 outside every heap block).
size_t bankReadable(const void* p);
