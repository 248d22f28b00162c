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

// A slot folder held open: every name of the card is read, written and removed in this very
// folder, so that a folder renamed while the slot has it, and another put at its path, never
// has a file changed by the slot (a write then fails: its folder was moved). It also holds
// the advisory lock a run holds on the slot while the slot has its card, so that one card is
// never two runs' at once; the kernel drops the lock when the process ends, however it ends,
// so a killed run never leaves a card locked.
class Folder {
 public:
  Folder() = default;
  ~Folder() { close(); }
  Folder(Folder&& other) noexcept;
  Folder& operator=(Folder&& other) noexcept;
  // 0 once the folder at `dir` is open here (that very folder open already: kept, its lock
  // too), else the errno value.
  int open(const std::string& dir);
  // 0 once this object holds the lock (held already: kept); EWOULDBLOCK when another run
  // holds it; another errno value when the folder cannot be locked (a file system without
  // locks), locked() false.
  int lock();
  void close();
  bool isOpen() const { return fd_ >= 0; }
  // Whether the folder at `dir` now is the one open here (by any path to it).
  bool isAt(const std::string& dir) const;
  bool locked() const { return locked_; }
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  std::string pathOf(const std::string& name) const { return path_ + "/" + name; }

 private:
  int fd_ = -1;
  bool locked_ = false;
  std::string path_;
};

// A write's outcome: `error` 0 when it is done, else its errno value (ENOSPC for a full disk,
// EROFS for a read-only one) and `why`, the reason in words: the system's text of the
// errno value, or the writer's own words when it found something else than its file under
// a name (a link, a FIFO, a folder swapped in; its folder moved).
struct Failure {
  int error = 0;
  std::string why;
};

// A fresh slot: the directory holds nothing but temporary files (what a first format that
// was ended before its commit leaves) and strays. Anything else is a card, damaged or not,
// and is never formatted without the game asking for it.
bool blank(const Folder& folder);
// Reads card.txt and dir.bin. A card.txt that cannot be parsed gives the default geometry
// and a broken card; so does a directory that disagrees with the files beside it, or a card
// file that is not a regular file (a link is never followed). What a write ended part-way
// leaves is settled first, so that the card reads as the one before the write or the one
// after it: a format past its commit is finished (a format.txt that is not a regular file is
// no journal, and is left as it is), and a zeroed data file that the directory does not list
// (a create ended before its listing) is removed. With `locked` (this process holds the
// slot's lock, so no write of another is under way) the writer's leftover temporary files of
// card files go too. A card that card.txt marks as broken is read as it is: nothing of it
// changes until a format.
void load(const Folder& folder, Card* card, bool locked);
// Whether the folder holds a card data file (a regular *.dat file).
bool holdsDataFiles(const Folder& folder);
// Reads only the geometry (probe); false when card.txt is missing or bad.
bool loadGeometry(const Folder& folder, Geometry* geo);
// The writes below fail leaving the folder as it was, except a format that fails after its
// commit (`committed` set): the old card is gone, and the next load finishes the format or
// reads the card as broken. Each file is flushed to the disk before it takes its name, and
// its folder after.

// A blank formatted card: an empty dir.bin and card.txt, the card's data files and the
// writer's leftover temporary files removed (regular files only: strays stay). A folder at
// card.txt, dir.bin or format.txt, which a format cannot replace, refuses it before anything
// changes.
Failure format(const Folder& folder, const Geometry& geo, bool* committed = nullptr);
Failure writeInfo(const Folder& folder, const Geometry& geo, bool broken);
Failure writeDirectory(const Folder& folder, const Card& card);
// A new card file of `size` zero bytes for entry `fileNo` of `next`, and `next` as the
// directory that lists it: both written, then committed, the file first (until the
// directory lists it, a load takes it for an unfinished create and removes it).
Failure createFile(const Folder& folder, const Card& next, s32 fileNo, size_t size);

// The host file name of a directory entry.
std::string dataName(const u8* entry);
// Reads `length` bytes at `offset` of the card file `name`; false when it is not a regular
// file (a link is not followed) or is too short.
bool readRange(const Folder& folder, const std::string& name, void* buf, s32 offset, s32 length);
// Replaces the card file `name` whole with `bytes` (temporary file, then rename).
Failure replaceFile(const Folder& folder, const std::string& name, const void* bytes, size_t size);

// Each write above starts with hostFileStep("card write", ...), so that a test can tell one
// write's steps from the next.
// Tests: after `bytes` more bytes have gone into card files, every write fails with
// `error` (an errno value); a negative count switches this off.
void failWritesAfter(s64 bytes, int error);

}  // namespace cardstore
