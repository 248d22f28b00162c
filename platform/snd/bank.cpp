// The sounds of the pushed groups (see bank.h).
#include "platform/snd/bank.h"

#include <cstring>

#include "common/byteorder.h"
#include "platform/host/internal.h"
#include "platform/include/host.h"

// Turns one group's raw sound data into checked effects and samples, with the PCM in auxiliary
// memory, and reads single sample values back for the mix. bankRead gives each reader only the
// bytes bankReadable finds left in the heap block, so an address outside the heap yields 0 bytes.
// Only when the tables agree with one another is the PCM placed and the group filled;
// bankSampleValue then reads through the addresses stored there.
size_t bankReadable(const void* p) {
  const void* start = nullptr;
  u32 size = 0;
  if (!p || !hostOsHeapBlockOf(p, &start, &size)) return 0;
  return static_cast<size_t>(static_cast<const u8*>(start) + size - static_cast<const u8*>(p));
}

bool bankRead(u16 gid, const void* project, const void* samples, const void* sampleDir, const void* pool,
              const BankPlace& place, BankGroup* group, u32* copied, const char** why) {
  *group = BankGroup{};
  group->id = gid;
  *copied = 0;
  auto bytes = [](const void* p) { return static_cast<const u8*>(p); };
  std::vector<sndbank::Effect> effects;
  std::vector<sndbank::Sample> dir;
  const u8* pcm = nullptr;
  u32 pcmBytes = 0;
  *why = sndbank::readPool(bytes(pool), bankReadable(pool));
  if (!*why) *why = sndbank::readProject(bytes(project), bankReadable(project), gid, &effects);
  if (!*why) *why = sndbank::readDirectory(bytes(sampleDir), bankReadable(sampleDir), &dir);
  if (!*why) *why = sndbank::readSamples(bytes(samples), bankReadable(samples), &pcm, &pcmBytes);
  for (size_t i = 0; !*why && i < dir.size(); ++i) {
    const sndbank::Sample& s = dir[i];
    // The offset is tested first so that the subtraction cannot wrap. With 100 PCM bytes and an
    // offset of 40, at most (100 - 40) / 2 = 30 samples fit.
    if (s.offset > pcmBytes || s.length > (pcmBytes - s.offset) / 2) *why = "a sample runs past the sample data";
  }
  for (size_t i = 0; !*why && i < effects.size(); ++i) {
    if (effects[i].sample >= dir.size()) *why = "an effect names a sample past the sample directory";
  }
  if (*why) return true;  // a group without sounds
  // A matching earlier copy needs no room, so such a group loads even when `room` is used up.
  const u8* earlier = pcmBytes <= place.reuseBytes ? hostArBytes(place.reuseBase, pcmBytes) : nullptr;
  const bool reuse = earlier && std::memcmp(earlier, pcm, pcmBytes) == 0;
  if (!reuse) {
    if (pcmBytes > place.room || !hostArWrite(place.base, pcm, pcmBytes)) return false;
    *copied = pcmBytes;
  }
  const u32 base = reuse ? place.reuseBase : place.base;
  group->effects = std::move(effects);
  for (const sndbank::Sample& s : dir) group->samples.push_back({base + s.offset, s.length, s.rate});
  return true;
}

s16 bankSampleValue(const BankSample& s, s64 k) {
  if (k < 0 || k >= static_cast<s64>(s.length)) return 0;
  const u8* p = hostArBytes(s.aram + static_cast<u32>(k) * 2, 2);
  return p ? static_cast<s16>(be16(p)) : 0;
}
