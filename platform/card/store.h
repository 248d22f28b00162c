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
  // Things in the slot named like a card file (*.dat, *.tmp) that are not regular files and
  // not listed: never part of the card, and never changed or removed.
  std::vector<std::string> strays;
  u8* entry(s32 fileNo) { return directory.data() + fileNo * kEntrySize; }
  const u8* entry(s32 fileNo) const { return directory.data() + fileNo * kEntrySize; }
  bool used(s32 fileNo) const { return entry(fileNo)[0] != 0xFF; }
  s32 usedBlocks() const;
  s32 freeEntries() const;
};

// Name bytes up to the first NUL within the 32-byte bound.
s32 nameLength(const u8* name);

bool exists(const std::string& dir);

// The advisory lock a run holds on a slot folder while the slot has its card, so that one
// card is never two runs' at once. The kernel drops it when the process ends, however it
// ends, so a killed run never leaves a card locked.
class Lock {
 public:
  Lock() = default;
  ~Lock() { release(); }
  Lock(Lock&& other) noexcept;
  Lock& operator=(Lock&& other) noexcept;
  // 0 once this object holds the lock on `dir` (held already: kept); EWOULDBLOCK when
  // another run holds it; another errno value when the folder cannot be locked (a file
  // system without locks: the slot is used unlocked, held() false).
  int take(const std::string& dir);
  void release();
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
  std::string dir_;
};

// A fresh slot: the directory is absent or holds nothing but temporary files (what a first
// format that was ended before its commit leaves) and strays. Anything else is a card,
// damaged or not, and is never formatted without the game asking for it.
bool blank(const std::string& dir);
// Reads card.txt and dir.bin. A card.txt that cannot be parsed gives the default geometry
// and a broken card; so does a directory that disagrees with the files beside it. What a
// write ended part-way leaves is settled first, so that the card reads as the one before
// the write or the one after it: a format past its commit is finished, and a zeroed data
// file that the directory does not list (a create ended before its listing) is removed.
// With `locked` (this process holds the slot's lock, so no write of another is under way)
// the writer's leftover temporary files of card files go too. A card that card.txt marks
// as broken is read as it is: nothing of it changes until a format.
void load(const std::string& dir, Card* card, bool locked);
// Reads only the geometry (probe); false when card.txt is missing or bad.
bool loadGeometry(const std::string& dir, Geometry* geo);
// The writes below return 0, or the errno value of the failure (ENOSPC for a full disk,
// EROFS for a read-only one). A write that fails leaves the folder as it was, except a
// format that fails after its commit (`committed` set): the old card is gone, and the next
// load finishes the format or reads the card as broken. Each file is flushed to the disk
// before it takes its name, and its folder after.

// A blank formatted card: an empty dir.bin and card.txt, the card's data files and the
// writer's leftover temporary files removed (regular files only: strays stay).
int format(const std::string& dir, const Geometry& geo, bool* committed = nullptr);
int writeInfo(const std::string& dir, const Geometry& geo, bool broken);
int writeDirectory(const std::string& dir, const Card& card);
// A new card file of `size` zero bytes for entry `fileNo` of `next`, and `next` as the
// directory that lists it: both written, then committed, the file first (until the
// directory lists it, a load takes it for an unfinished create and removes it).
int createFile(const std::string& dir, const Card& next, s32 fileNo, size_t size);

// The host file of a directory entry.
std::string dataPath(const std::string& dir, const u8* entry);
bool readRange(const std::string& path, void* buf, s32 offset, s32 length);
// Replaces the file whole with `bytes` (temporary file, then rename).
int replaceFile(const std::string& path, const void* bytes, size_t size);

// Each write above starts with hostFileStep("card write", ...), so that a test can tell one
// write's steps from the next.
// Tests: after `bytes` more bytes have gone into card files, every write fails with
// `error` (an errno value); a negative count switches this off.
void failWritesAfter(s64 bytes, int error);

}  // namespace cardstore
