// The host side of a memory card: what a slot directory holds and how it is read and
// replaced. Everything read back from the directory is checked before use.
#pragma once

#include <string>
#include <vector>

#include "common/types.h"

namespace cardstore {

constexpr s32 kEntrySize = 64;  // one directory entry, big-endian
// Entry field offsets.
constexpr s32 kEntGameName = 0;
constexpr s32 kEntCompany = 4;
constexpr s32 kEntBannerFormat = 7;
constexpr s32 kEntFileName = 8;
constexpr s32 kEntTime = 40;
constexpr s32 kEntIconAddr = 44;
constexpr s32 kEntIconFormat = 48;
constexpr s32 kEntIconSpeed = 50;
constexpr s32 kEntPermission = 52;
constexpr s32 kEntCopyTimes = 53;
constexpr s32 kEntStartBlock = 54;
constexpr s32 kEntBlocks = 56;
constexpr s32 kEntCommentAddr = 60;

struct Geometry {
  s32 sizeBytes;
  s32 sectorSize;
  s32 maxFiles;
  u16 encoding;
  s32 userBlocks() const;
};

Geometry defaultGeometry();
bool geometryValid(const Geometry& g);

// A card as loaded from its slot directory.
struct Card {
  Geometry geo{};
  bool broken = false;        // damaged: card.txt says so, or its contents do not add up
  std::vector<u8> directory;  // geo.maxFiles entries
  u8* entry(s32 fileNo) { return directory.data() + fileNo * kEntrySize; }
  const u8* entry(s32 fileNo) const { return directory.data() + fileNo * kEntrySize; }
  bool used(s32 fileNo) const { return entry(fileNo)[0] != 0xFF; }
  s32 usedBlocks() const;
  s32 freeEntries() const;
};

// Name bytes up to the first NUL within the 32-byte bound.
s32 nameLength(const u8* name);

bool exists(const std::string& dir);
// A fresh slot: the directory is absent or holds nothing at all. Anything else is a card,
// damaged or not, and is never formatted without the game asking for it.
bool blank(const std::string& dir);
// Reads card.txt and dir.bin. A card.txt that cannot be parsed gives the default geometry
// and a broken card; so does a directory that disagrees with the files beside it.
void load(const std::string& dir, Card* card);
// Reads only the geometry (probe); false when card.txt is missing or bad.
bool loadGeometry(const std::string& dir, Geometry* geo);
// The writes below return 0, or the errno value of the failure (ENOSPC for a full disk,
// EROFS for a read-only one). A write that fails leaves the folder as it was.

// A blank formatted card: writes card.txt and an empty dir.bin, then removes the card's
// files.
int format(const std::string& dir, const Geometry& geo);
int writeInfo(const std::string& dir, const Geometry& geo, bool broken);
int writeDirectory(const std::string& dir, const Card& card);
// A new card file of `size` zero bytes for entry `fileNo` of `next`, and `next` as the
// directory that lists it: both written, then committed, the file first.
int createFile(const std::string& dir, const Card& next, s32 fileNo, size_t size);

// The host file of a directory entry.
std::string dataPath(const std::string& dir, const u8* entry);
bool readRange(const std::string& path, void* buf, s32 offset, s32 length);
// Replaces the file whole with `bytes` (temporary file, then rename).
int replaceFile(const std::string& path, const void* bytes, size_t size);

// Tests: after `bytes` more bytes have gone into card files, every write fails with
// `error` (an errno value); a negative count switches this off.
void failWritesAfter(s64 bytes, int error);

}  // namespace cardstore
