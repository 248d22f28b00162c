// Slot directories: card.txt, dir.bin and one .dat file per card file.
#include "platform/card/store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <utility>

#include "common/byteorder.h"
#include "platform/host/internal.h"
#include "platform/host/restart.h"

namespace fs = std::filesystem;

namespace cardstore {

namespace {

constexpr const char* kInfoFile = "card.txt";
constexpr const char* kDirFile = "dir.bin";
// A format under way: the card.txt it leaves. Once this file is in place the format has
// happened; whatever of it is not done yet is finished at the next load.
constexpr const char* kFormatFile = "format.txt";

// card.txt is a few short lines; dir.bin holds at most 1024 entries.
constexpr size_t kInfoMax = 4096;
constexpr size_t kDirMax = 1024 * kEntrySize;

Failure failed(int error) { return {error, std::strerror(error)}; }

// A writer's failure: its own words when it refused for what it found under a name, the
// system's text when a call failed ("what: why" ends with that text).
Failure failed(const HostAtomicFile& file) {
  const std::string plain = std::strerror(file.error());
  return {file.error(), file.reason().ends_with(": " + plain) ? plain : file.reason()};
}

// The whole file, or false when it is not a regular file, cannot be read or holds more than
// `limit` bytes (a slot folder's file may be anything, /dev/zero included).
bool readAll(const Folder& folder, const std::string& name, size_t limit, std::vector<u8>* out) {
  std::string bytes;
  if (!hostReadRegularFileAt(folder.fd(), name, folder.pathOf(name).c_str(), "card file", limit, &bytes, nullptr, 0))
    return false;
  out->assign(bytes.begin(), bytes.end());
  return true;
}

// What the folder entry `name` is, the entry itself (a link is not followed): false when
// there is nothing under the name.
bool look(const Folder& folder, const std::string& name, struct stat* st) {
  return fstatat(folder.fd(), name.c_str(), st, AT_SYMLINK_NOFOLLOW) == 0;
}

s64 writeBudget = -1;  // bytes card files may still take (tests), -1 no limit
int budgetError = 0;

// The first half of a replace: `bytes` go to a fresh temporary file beside the card file
// `name`, flushed to the disk. Done, or failed with nothing left.
Failure stage(HostAtomicFile* file, const Folder& folder, const std::string& name, const void* bytes, size_t size) {
  if (!file->openIn(folder.fd(), folder.pathOf(name))) return failed(*file);
  size_t allowed = size;
  int error = 0;
  if (writeBudget >= 0) {
    if (static_cast<u64>(writeBudget) < size) {
      allowed = static_cast<size_t>(writeBudget);
      error = budgetError;
    }
    writeBudget -= static_cast<s64>(allowed);
  }
  if (!file->write(bytes, allowed)) return failed(*file);
  if (!error) return {};
  file->abandon();
  return failed(error);
}

// The second half: the temporary file takes the place of the file.
Failure commit(HostAtomicFile* file) { return file->commit() ? Failure{} : failed(*file); }

// A folder entry: its name, and whether the entry itself is a regular file (a link to one
// is not).
struct Entry {
  std::string name;
  bool regular;
};

// The folder's entries; 0, or the errno value when it cannot be listed.
int list(const Folder& folder, std::vector<Entry>* entries) {
  entries->clear();
  const int fd = ::openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  DIR* d = fdopendir(fd);
  if (!d) {
    const int error = errno;
    ::close(fd);
    return error;
  }
  errno = 0;
  while (const dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    entries->push_back({name, look(folder, name, &st) && S_ISREG(st.st_mode)});
    errno = 0;
  }
  const int error = errno;
  closedir(d);
  return error;
}

bool namedLikeData(const std::string& name) { return name.size() > 4 && name.ends_with(".dat"); }

// The names a card keeps in its slot.
bool cardFileName(const std::string& name) {
  return name == kInfoFile || name == kDirFile || name == kFormatFile || namedLikeData(name);
}

// The name of a temporary file the one writer makes beside a card file (NAME.TAG.tmp).
bool cardTemporaryName(const std::string& name) {
  if (!name.ends_with(".tmp") || name.size() < 6) return false;
  const size_t dot = name.rfind('.', name.size() - 5);
  if (dot == std::string::npos || dot == 0) return false;
  const std::string base = name.substr(0, dot);
  return cardFileName(base) && hostIsTemporaryName(base, name);
}

// A temporary file of the one writer: with no write of this run under way and the slot
// locked, a leftover of a write that was ended.
bool leftover(const Entry& f) { return f.regular && cardTemporaryName(f.name); }

// The file names the directory lists (none for a directory of the wrong size).
std::vector<std::string> listedNames(const Card& card) {
  std::vector<std::string> names;
  if (card.directory.size() != static_cast<size_t>(card.geo.maxFiles) * kEntrySize) return names;
  for (s32 i = 0; i < card.geo.maxFiles; ++i) {
    if (card.used(i)) names.push_back(dataName(card.entry(i)));
  }
  return names;
}

bool isListed(const std::vector<std::string>& listed, const std::string& name) {
  return std::find(listed.begin(), listed.end(), name) != listed.end();
}

// Named like a card file or a temporary one, but not a regular file (a folder, a link, a
// FIFO) and not a file the directory lists: nothing of the card, left alone.
bool stray(const Entry& f, const std::vector<std::string>& listed) {
  if (f.regular || !(namedLikeData(f.name) || f.name.ends_with(".tmp"))) return false;
  return !isListed(listed, f.name);
}

// Removes every entry of the folder that `which` picks, then flushes the folder.
template <typename Pick>
Failure removeFiles(const Folder& folder, Pick which) {
  std::vector<Entry> entries;
  int error = list(folder, &entries);
  std::vector<std::string> picked;
  for (const Entry& f : entries) {
    if (which(f)) picked.push_back(folder.pathOf(f.name));
  }
  for (const std::string& path : picked) {
    const int removeError = hostRemoveFileAt(folder.fd(), path);
    if (!error) error = removeError;
  }
  if (!error && !picked.empty()) hostSyncFolderAfterRemoving(folder.fd(), picked.front(), picked.size() - 1);
  return error ? failed(error) : Failure{};
}

Failure removeLeftovers(const Folder& folder) {
  return removeFiles(folder, [](const Entry& f) { return leftover(f); });
}

std::string infoText(const Geometry& geo, bool broken) {
  char text[160];
  std::snprintf(text, sizeof text, "size %d\nsector %d\nfiles %d\nencoding %d\nbroken %d\n", geo.sizeBytes,
                geo.sectorSize, geo.maxFiles, geo.encoding, broken ? 1 : 0);
  return text;
}

// Card names may hold any byte; the host name keeps letters, digits and "_-." and writes
// every other byte as %XX, so no name can leave the slot directory.
void escape(std::string* out, const u8* bytes, s32 n) {
  static const char hex[] = "0123456789ABCDEF";
  for (s32 i = 0; i < n; ++i) {
    u8 c = bytes[i];
    bool plain =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
    if (plain) {
      out->push_back(static_cast<char>(c));
    } else {
      out->push_back('%');
      out->push_back(hex[c >> 4]);
      out->push_back(hex[c & 15]);
    }
  }
}

bool parseInfo(const std::vector<u8>& text, Geometry* geo, bool* broken) {
  Geometry g = defaultGeometry();
  bool b = false;
  std::istringstream in(std::string(text.begin(), text.end()));
  std::string key;
  long long value = 0;
  while (in >> key) {
    if (!(in >> value)) return false;
    if (key == "size")
      g.sizeBytes = static_cast<s32>(value);
    else if (key == "sector")
      g.sectorSize = static_cast<s32>(value);
    else if (key == "files")
      g.maxFiles = static_cast<s32>(value);
    else if (key == "encoding")
      g.encoding = static_cast<u16>(value);
    else if (key == "broken")
      b = value != 0;
    else
      return false;
    if (value < 0 || value > 0x7FFFFFFF) return false;
  }
  if (!geometryValid(g)) return false;
  *geo = g;
  *broken = b;
  return true;
}

// A used entry must name a regular file of whole sectors that is there beside dir.bin, once,
// and every data file beside dir.bin must belong to an entry. A leftover temporary file is
// an interrupted replace whose original is still whole, so it does not count.
bool directoryValid(const Folder& folder, const Card& card, const std::vector<std::string>& listed) {
  if (card.directory.size() != static_cast<size_t>(card.geo.maxFiles) * kEntrySize) return false;
  s64 blocks = 0;
  s32 dataFiles = 0;
  for (s32 i = 0; i < card.geo.maxFiles; ++i) {
    if (!card.used(i)) continue;
    const u8* e = card.entry(i);
    if (nameLength(e + kEntFileName) == 0) return false;
    s32 n = be16(e + kEntBlocks);
    if (n == 0) return false;
    blocks += n;
    struct stat st;
    if (!look(folder, dataName(e), &st) || !S_ISREG(st.st_mode) ||
        static_cast<u64>(st.st_size) != static_cast<u64>(n) * static_cast<u64>(card.geo.sectorSize))
      return false;
    for (s32 j = 0; j < i; ++j) {
      if (card.used(j) && std::memcmp(card.entry(j), e, 6) == 0 &&
          std::memcmp(card.entry(j) + kEntFileName, e + kEntFileName, 32) == 0) {
        return false;
      }
    }
    ++dataFiles;
  }
  std::vector<Entry> entries;
  if (list(folder, &entries) != 0) return false;
  for (const Entry& f : entries) {
    if (namedLikeData(f.name) && !stray(f, listed) && --dataFiles < 0) return false;
  }
  return dataFiles == 0 && blocks <= card.geo.userBlocks();
}

// The empty directory and the card.txt of a format, staged.
Failure stageFormat(const Folder& folder, const Geometry& geo, HostAtomicFile* dirTemp, HostAtomicFile* infoTemp) {
  const std::vector<u8> entries(static_cast<size_t>(geo.maxFiles) * kEntrySize, 0xFF);
  const std::string text = infoText(geo, false);
  Failure failure = stage(dirTemp, folder, kDirFile, entries.data(), entries.size());
  return failure.error ? failure : stage(infoTemp, folder, kInfoFile, text.data(), text.size());
}

// A format past its journal: the new directory first (so the old one never names files that
// are gone), then the data files it no longer lists, card.txt, and the journal.
Failure finishFormat(const Folder& folder, HostAtomicFile* dirTemp, HostAtomicFile* infoTemp) {
  Failure failure = commit(dirTemp);
  if (!failure.error) failure = removeFiles(folder, [](const Entry& f) { return f.regular && namedLikeData(f.name); });
  if (!failure.error) failure = commit(infoTemp);
  if (failure.error) return failure;
  const std::string journal = folder.pathOf(kFormatFile);
  if (const int error = hostRemoveFileAt(folder.fd(), journal)) return failed(error);
  hostSyncFolderAfterRemoving(folder.fd(), journal, 0);
  return {};
}

// A journal left by a format that was ended: the format is finished now. 0 when there is
// none or it is done, else errno (the card then reads as damaged). Only a regular file is a
// journal (anything else there is left as it is); one that does not parse is not one this
// store wrote whole, and goes.
int finishInterruptedFormat(const Folder& folder) {
  struct stat st;
  if (!look(folder, kFormatFile, &st) || !S_ISREG(st.st_mode)) return 0;
  std::vector<u8> text;
  Geometry geo{};
  bool broken = false;
  if (!readAll(folder, kFormatFile, kInfoMax, &text) || !parseInfo(text, &geo, &broken)) {
    if (!look(folder, kFormatFile, &st) || !S_ISREG(st.st_mode)) return 0;  // swapped meanwhile: no journal
    return hostRemoveFileAt(folder.fd(), folder.pathOf(kFormatFile));
  }
  HostAtomicFile dirTemp, infoTemp;
  Failure failure = stageFormat(folder, geo, &dirTemp, &infoTemp);
  if (!failure.error) failure = finishFormat(folder, &dirTemp, &infoTemp);
  return failure.error;
}

// A data file that the directory does not list and that holds only zero bytes is a create
// that was ended between its two renames (the file is made zeroed, then listed): it goes, and
// the card is the one before the create. Any other unlisted file is left for directoryValid.
void removeInterruptedCreates(const Folder& folder, const Card& card, const std::vector<std::string>& listed) {
  if (card.directory.size() != static_cast<size_t>(card.geo.maxFiles) * kEntrySize) return;
  removeFiles(folder, [&](const Entry& f) {
    std::vector<u8> bytes;
    if (!f.regular || !namedLikeData(f.name) || isListed(listed, f.name)) return false;
    if (!readAll(folder, f.name, static_cast<size_t>(card.geo.sizeBytes), &bytes)) return false;
    return std::all_of(bytes.begin(), bytes.end(), [](u8 b) { return b == 0; });
  });
}

// Whether card.txt parses and marks the card as broken.
bool markedBroken(const Folder& folder) {
  std::vector<u8> text;
  Geometry geo{};
  bool broken = false;
  return readAll(folder, kInfoFile, kInfoMax, &text) && parseInfo(text, &geo, &broken) && broken;
}

// What stands in the way of a format before it changes anything: a folder under a name it
// puts a file at (a folder is never removed). Empty when nothing does.
std::string formatBlocked(const Folder& folder) {
  for (const char* name : {kInfoFile, kDirFile, kFormatFile}) {
    struct stat st;
    if (look(folder, name, &st) && S_ISDIR(st.st_mode)) return folder.pathOf(name) + " is a folder";
  }
  return "";
}

}  // namespace

s32 Geometry::userBlocks() const { return sizeBytes / sectorSize - 5; }

Geometry defaultGeometry() { return {512 * 1024, 8192, 127, 1}; }

bool geometryValid(const Geometry& g) {
  bool pow2 = g.sectorSize > 0 && (g.sectorSize & (g.sectorSize - 1)) == 0;
  return pow2 && g.sectorSize >= 8192 && g.sectorSize <= 65536 && g.sizeBytes > 0 && g.sizeBytes <= 64 * 1024 * 1024 &&
         g.sizeBytes % g.sectorSize == 0 && g.sizeBytes / g.sectorSize > 5 && g.maxFiles >= 1 && g.maxFiles <= 1024 &&
         g.encoding <= 1;
}

s32 Card::usedBlocks() const {
  s32 n = 0;
  for (s32 i = 0; i < geo.maxFiles; ++i) {
    if (used(i)) n += be16(entry(i) + kEntBlocks);
  }
  return n;
}

s32 Card::freeEntries() const {
  s32 n = 0;
  for (s32 i = 0; i < geo.maxFiles; ++i) n += used(i) ? 0 : 1;
  return n;
}

s32 nameLength(const u8* name) {
  s32 n = 0;
  while (n < 32 && name[n] != 0) ++n;
  return n;
}

bool exists(const std::string& dir) {
  std::error_code ec;
  return fs::is_directory(dir, ec);
}

Folder::Folder(Folder&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), locked_(std::exchange(other.locked_, false)), path_(std::move(other.path_)) {}

Folder& Folder::operator=(Folder&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
    locked_ = std::exchange(other.locked_, false);
    path_ = std::move(other.path_);
  }
  return *this;
}

bool Folder::isAt(const std::string& dir) const {
  struct stat now, held;
  return fd_ >= 0 && ::stat(dir.c_str(), &now) == 0 && fstat(fd_, &held) == 0 && hostSameFile(now, held);
}

// Opened for reading, which a lock needs: a folder its user may not read fails here with
// EACCES. The descriptor is closed on exec but by a restart, which hands the folder over to
// the program run again, lock and all (hostCardHeldFolders): the card stays the run's
// throughout.
int Folder::open(const std::string& dir) {
  if (path_ == dir && isAt(dir)) return 0;
  close();
  int fd = hostRestartFolder(dir);
  if (fd >= 0) {
    fd_ = fd;
    path_ = dir;
    return 0;
  }
  fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  fd_ = fd;
  path_ = dir;
  return 0;
}

// flock on the folder itself: no file of the slot is made or touched for it.
int Folder::lock() {
  if (locked_) return 0;
  if (fd_ < 0) return EBADF;
  int taken;
  while ((taken = flock(fd_, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (taken != 0) return errno;
  locked_ = true;
  return 0;
}

void Folder::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  locked_ = false;
  path_.clear();
}

bool blank(const Folder& folder) {
  // Temporary files are never part of a card, nor are strays: a folder holding only those is
  // a first format that did not get as far as its commit.
  std::vector<Entry> entries;
  if (list(folder, &entries) != 0) return false;
  for (const Entry& f : entries) {
    if (!(f.regular && f.name.ends_with(".tmp")) && !stray(f, {})) return false;
  }
  return true;
}

bool holdsDataFiles(const Folder& folder) {
  std::vector<Entry> entries;
  list(folder, &entries);
  return std::any_of(entries.begin(), entries.end(), [](const Entry& f) { return f.regular && namedLikeData(f.name); });
}

bool loadGeometry(const Folder& folder, Geometry* geo) {
  std::vector<u8> text;
  bool broken = false;
  return readAll(folder, kInfoFile, kInfoMax, &text) && parseInfo(text, geo, &broken);
}

void load(const Folder& folder, Card* card, bool locked) {
  // A card marked as broken is left as it is, interrupted writes and all, for the game to
  // format: settling it could only remove more of what a user may want back.
  const bool settle = !markedBroken(folder);
  if (settle && locked) removeLeftovers(folder);
  const int unfinished = settle ? finishInterruptedFormat(folder) : 0;
  card->geo = defaultGeometry();
  card->broken = true;
  card->directory.assign(static_cast<size_t>(card->geo.maxFiles) * kEntrySize, 0xFF);
  std::vector<u8> text, entries;
  bool broken = false;
  if (readAll(folder, kInfoFile, kInfoMax, &text) && parseInfo(text, &card->geo, &broken)) {
    card->directory.assign(static_cast<size_t>(card->geo.maxFiles) * kEntrySize, 0xFF);
    if (readAll(folder, kDirFile, kDirMax, &entries)) {
      card->directory = std::move(entries);
      const std::vector<std::string> listed = listedNames(*card);
      if (settle) removeInterruptedCreates(folder, *card, listed);
      card->broken = broken || unfinished != 0 || !directoryValid(folder, *card, listed);
      if (card->directory.size() != static_cast<size_t>(card->geo.maxFiles) * kEntrySize) {
        card->directory.assign(static_cast<size_t>(card->geo.maxFiles) * kEntrySize, 0xFF);
      }
    }
  }
  card->strays.clear();
  const std::vector<std::string> listed = listedNames(*card);
  std::vector<Entry> found;
  list(folder, &found);
  for (const Entry& f : found) {
    if (stray(f, listed)) card->strays.push_back(folder.pathOf(f.name));
  }
}

Failure writeInfo(const Folder& folder, const Geometry& geo, bool broken) {
  const std::string text = infoText(geo, broken);
  return replaceFile(folder, kInfoFile, text.data(), text.size());
}

Failure writeDirectory(const Folder& folder, const Card& card) {
  return replaceFile(folder, kDirFile, card.directory.data(), card.directory.size());
}

// Every new file is written and flushed before anything of the old card goes, so that a
// disk that fills up or refuses writes part-way leaves the card as it was. The format then
// happens at one rename, that of its journal (format.txt); the rest follows from it: the
// empty directory, the old data files removed, card.txt, the journal removed. A kill after
// the journal is in place is finished by the next load.
Failure format(const Folder& folder, const Geometry& geo, bool* committed) {
  hostFileStep("card write", folder.path());
  if (committed) *committed = false;
  if (const std::string blocked = formatBlocked(folder); !blocked.empty()) return {EISDIR, blocked};
  if (Failure failure = removeLeftovers(folder); failure.error) return failure;  // not part of the card
  const std::string text = infoText(geo, false);
  HostAtomicFile journal, dirTemp, infoTemp;
  Failure failure = stage(&journal, folder, kFormatFile, text.data(), text.size());
  if (!failure.error) failure = stageFormat(folder, geo, &dirTemp, &infoTemp);
  if (!failure.error) failure = commit(&journal);
  if (failure.error) return failure;
  if (committed) *committed = true;
  return finishFormat(folder, &dirTemp, &infoTemp);
}

Failure createFile(const Folder& folder, const Card& next, s32 fileNo, size_t size) {
  hostFileStep("card write", folder.path());
  const std::string data = dataName(next.entry(fileNo));
  const std::vector<u8> zeros(size, 0);
  HostAtomicFile dataTemp, dirTemp;
  Failure failure = stage(&dataTemp, folder, data, zeros.data(), zeros.size());
  if (!failure.error) failure = stage(&dirTemp, folder, kDirFile, next.directory.data(), next.directory.size());
  if (!failure.error) failure = commit(&dataTemp);
  if (!failure.error && (failure = commit(&dirTemp)).error) hostRemoveFileAt(folder.fd(), folder.pathOf(data));
  return failure;
}

std::string dataName(const u8* entry) {
  std::string name;
  escape(&name, entry + kEntGameName, 4);
  escape(&name, entry + kEntCompany, 2);
  name.push_back('-');
  escape(&name, entry + kEntFileName, nameLength(entry + kEntFileName));
  name += ".dat";
  return name;
}

bool readRange(const Folder& folder, const std::string& name, void* buf, s32 offset, s32 length) {
  if (offset < 0 || length < 0) return false;
  const int fd = ::openat(folder.fd(), name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= static_cast<off_t>(offset) + length;
  char* p = static_cast<char*>(buf);
  for (off_t at = offset, left = length; ok && left > 0;) {
    const ssize_t n = pread(fd, p, static_cast<size_t>(left), at);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) p += n, at += n, left -= n;
  }
  ::close(fd);
  return ok;
}

Failure replaceFile(const Folder& folder, const std::string& name, const void* bytes, size_t size) {
  hostFileStep("card write", folder.pathOf(name));
  HostAtomicFile temp;
  const Failure failure = stage(&temp, folder, name, bytes, size);
  return failure.error ? failure : commit(&temp);
}

void failWritesAfter(s64 bytes, int error) {
  writeBudget = bytes < 0 ? -1 : bytes;
  budgetError = error;
}

}  // namespace cardstore

std::string hostCardSlotFolder(const std::string& root, int chan) { return root + "/slot" + std::to_string(chan); }

bool hostCardWritesName(const std::string& name) {
  return cardstore::cardFileName(name) || cardstore::cardTemporaryName(name);
}
