// The host's sound data, read by the SND stand-in and written by the demo disc's tool: the
// sound system's project, sample directory, samples and pool items and a song's arrangement
// item, in a format of the host's own (the console's is not used). All fields big-endian.
//   pool        "HSPL" u32 0
//   project     "HSPJ" u16 groups u16 0, per group {u16 id, u16 effects, u32 offset of its
//               effect table in the item}; an effect {u16 fx id, u16 sample, u8 volume,
//               u8 pan, u16 0}
//   directory   "HSDR" u32 samples, per sample {u32 byte offset in the sample data, u32
//               length in samples, u32 rate in Hz, u32 0}
//   samples     "HSMP" u32 bytes, then 16-bit PCM
//   arrangement "HSNG" u32 length in ms, u32 flags (bit 0: loops from the start at its
//               length), u32 notes, per note {u32 start ms, u32 duration ms (0: the
//               sample's length), u16 sample, u8 volume, u8 pan}
// A sample plays once at its rate; an effect sounds for its sample's length.
#pragma once

#include <cstring>
#include <vector>

#include "common/byteorder.h"
#include "common/types.h"

namespace sndbank {

struct Effect {
  u16 fxId = 0, sample = 0;
  u8 volume = 127, pan = 64;
};
struct Group {
  u16 id = 0;
  std::vector<Effect> effects;
};
struct Sample {
  u32 offset = 0, length = 0, rate = 0;
};
struct Note {
  u32 startMs = 0, durationMs = 0;
  u16 sample = 0;
  u8 volume = 127, pan = 64;
};
constexpr u32 kSongLoops = 1;
struct Song {
  u32 lengthMs = 0, flags = 0;
  std::vector<Note> notes;
};

constexpr u32 kMaxRate = 192000;

using Bytes = std::vector<u8>;

namespace detail {
inline void put16(Bytes& b, u32 v) {
  b.push_back(static_cast<u8>(v >> 8));
  b.push_back(static_cast<u8>(v));
}
inline void put32(Bytes& b, u32 v) {
  put16(b, v >> 16);
  put16(b, v);
}
inline Bytes start(const char* magic) { return Bytes(magic, magic + 4); }
}  // namespace detail

inline Bytes writePool() {
  Bytes b = detail::start("HSPL");
  detail::put32(b, 0);
  return b;
}

inline Bytes writeProject(const std::vector<Group>& groups) {
  Bytes b = detail::start("HSPJ");
  detail::put16(b, static_cast<u32>(groups.size()));
  detail::put16(b, 0);
  u32 at = static_cast<u32>(8 + 8 * groups.size());
  for (const Group& g : groups) {
    detail::put16(b, g.id);
    detail::put16(b, static_cast<u32>(g.effects.size()));
    detail::put32(b, at);
    at += static_cast<u32>(8 * g.effects.size());
  }
  for (const Group& g : groups) {
    for (const Effect& e : g.effects) {
      detail::put16(b, e.fxId);
      detail::put16(b, e.sample);
      b.push_back(e.volume);
      b.push_back(e.pan);
      detail::put16(b, 0);
    }
  }
  return b;
}

inline Bytes writeDirectory(const std::vector<Sample>& samples) {
  Bytes b = detail::start("HSDR");
  detail::put32(b, static_cast<u32>(samples.size()));
  for (const Sample& s : samples) {
    detail::put32(b, s.offset);
    detail::put32(b, s.length);
    detail::put32(b, s.rate);
    detail::put32(b, 0);
  }
  return b;
}

inline Bytes writeSamples(const std::vector<s16>& pcm) {
  Bytes b = detail::start("HSMP");
  detail::put32(b, static_cast<u32>(pcm.size() * 2));
  for (s16 v : pcm) detail::put16(b, static_cast<u16>(v));
  return b;
}

inline Bytes writeSong(const Song& song) {
  Bytes b = detail::start("HSNG");
  detail::put32(b, song.lengthMs);
  detail::put32(b, song.flags);
  detail::put32(b, static_cast<u32>(song.notes.size()));
  for (const Note& n : song.notes) {
    detail::put32(b, n.startMs);
    detail::put32(b, n.durationMs);
    detail::put16(b, n.sample);
    b.push_back(n.volume);
    b.push_back(n.pan);
  }
  return b;
}

// The readers take the `avail` bytes readable at `p` and check every size, count and offset
// against them. Each returns nullptr when the item holds together, kOtherFormat when it
// does not begin with its format's mark (data of another shape), else what is wrong.
inline constexpr char kOtherFormat[] = "not the host's sound data";

namespace detail {
// kOtherFormat without the mark, a reason when the item is shorter than `header` bytes.
inline const char* opening(const u8* p, size_t avail, const char* magic, size_t header, const char* shortWhy) {
  if (avail < 4 || std::memcmp(p, magic, 4) != 0) return kOtherFormat;
  return avail < header ? shortWhy : nullptr;
}
}  // namespace detail

inline const char* readPool(const u8* p, size_t avail) {
  return detail::opening(p, avail, "HSPL", 8, "the pool is shorter than its header");
}

// The effects of the group `gid` (the last of that id; none when the project has no such
// group). Every group's table must lie inside the item, but only this group's is read.
inline const char* readProject(const u8* p, size_t avail, u16 gid, std::vector<Effect>* effects) {
  if (const char* why = detail::opening(p, avail, "HSPJ", 8, "the project is shorter than its header")) return why;
  const u32 count = be16(p + 4);
  if (count > (avail - 8) / 8) return "the project's groups run past its end";
  const u8* table = nullptr;
  u32 tableEffects = 0;
  for (u32 i = 0; i < count; ++i) {
    const u8* g = p + 8 + 8 * i;
    const u32 n = be16(g + 2), at = be32(g + 4);
    if (at > avail || n > (avail - at) / 8) return "a group's effect table runs past the project's end";
    if (be16(g) == gid) table = p + at, tableEffects = n;
  }
  effects->clear();
  for (u32 e = 0; e < tableEffects; ++e) {
    const u8* f = table + 8 * e;
    effects->push_back({be16(f), be16(f + 2), f[4], f[5]});
  }
  return nullptr;
}

inline const char* readDirectory(const u8* p, size_t avail, std::vector<Sample>* samples) {
  if (const char* why = detail::opening(p, avail, "HSDR", 8, "the sample directory is shorter than its header")) {
    return why;
  }
  const u32 count = be32(p + 4);
  if (count > (avail - 8) / 16) return "the sample directory's samples run past its end";
  samples->clear();
  for (u32 i = 0; i < count; ++i) {
    const u8* s = p + 8 + 16 * i;
    const Sample out{be32(s), be32(s + 4), be32(s + 8)};
    if (out.rate == 0 || out.rate > kMaxRate) return "a sample's rate is 0 or above 192000 Hz";
    samples->push_back(out);
  }
  return nullptr;
}

// The PCM bytes of a sample data item.
inline const char* readSamples(const u8* p, size_t avail, const u8** pcm, u32* bytes) {
  if (const char* why = detail::opening(p, avail, "HSMP", 8, "the sample data are shorter than their header")) {
    return why;
  }
  *bytes = be32(p + 4);
  if (*bytes > avail - 8) return "the sample data run past their end";
  if (*bytes % 2 != 0) return "the sample data hold an odd number of bytes";
  *pcm = p + 8;
  return nullptr;
}

inline const char* readSong(const u8* p, size_t avail, Song* song) {
  if (const char* why = detail::opening(p, avail, "HSNG", 16, "shorter than its header")) return why;
  song->lengthMs = be32(p + 4);
  song->flags = be32(p + 8);
  const u32 count = be32(p + 12);
  if (count > (avail - 16) / 12) return "its notes run past its end";
  if (song->flags & kSongLoops && song->lengthMs == 0) return "it loops with a length of 0";
  song->notes.clear();
  for (u32 i = 0; i < count; ++i) {
    const u8* n = p + 16 + 12 * i;
    song->notes.push_back({be32(n), be32(n + 4), be16(n + 8), n[10], n[11]});
  }
  return nullptr;
}

}  // namespace sndbank
