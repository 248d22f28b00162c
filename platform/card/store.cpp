// Slot directories: card.txt, dir.bin and one .dat file per card file.
#include "platform/card/store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/byteorder.h"
#include "platform/host/internal.h"

namespace fs = std::filesystem;

namespace cardstore {

namespace {

constexpr const char* kInfoFile = "card.txt";
constexpr const char* kDirFile = "dir.bin";
// A format under way: the card.txt it leaves. Once this file is in place the format has
// happened; whatever of it is not done yet is finished at the next load.
constexpr const char* kFormatFile = "format.txt";

std::string join(const std::string& dir, const std::string& name) { return dir + "/" + name; }

// card.txt is a few short lines; dir.bin holds at most 1024 entries.
constexpr size_t kInfoMax = 4096;
constexpr size_t kDirMax = 1024 * kEntrySize;

// The whole file, or false when it cannot be read or holds more than `limit` bytes (a slot
// folder's file may be anything, /dev/zero included).
bool readAll(const std::string& path, size_t limit, std::vector<u8>* out) {
  std::string bytes;
  if (!hostReadRegularFile(path.c_str(), "card file", limit, &bytes, nullptr, 0)) return false;
  out->assign(bytes.begin(), bytes.end());
  return true;
}

s64 writeBudget = -1;  // bytes card files may still take (tests), -1 no limit
int budgetError = 0;

// The first half of a replace: `bytes` go to a fresh temporary file beside `path`, flushed
// to the disk. 0, or errno with nothing left.
int stage(HostAtomicFile* file, const std::string& path, const void* bytes, size_t size) {
  if (!file->open(path)) return file->error();
  size_t allowed = size;
  int error = 0;
  if (writeBudget >= 0) {
    if (static_cast<u64>(writeBudget) < size) {
      allowed = static_cast<size_t>(writeBudget);
      error = budgetError;
    }
    writeBudget -= static_cast<s64>(allowed);
  }
  if (!file->write(bytes, allowed)) return file->error();
  if (error) file->abandon();
  return error;
}

// The second half: the temporary file takes the place of the file.
int commit(HostAtomicFile* file) { return file->commit() ? 0 : file->error(); }

// The folder entry itself is a regular file (a link to one is not).
bool regular(const fs::directory_entry& f) {
  std::error_code ec;
  return f.symlink_status(ec).type() == fs::file_type::regular;
}

std::string nameOf(const fs::directory_entry& f) { return f.path().filename().string(); }

bool dataName(const std::string& name) { return name.size() > 4 && name.ends_with(".dat"); }

// The names a card keeps in its slot.
bool cardFileName(const std::string& name) {
  return name == kInfoFile || name == kDirFile || name == kFormatFile || dataName(name);
}

// A temporary file the one writer makes beside a card file (NAME.TAG.tmp): with no write
// of this run under way and the slot locked, a leftover of a write that was ended.
bool leftover(const fs::directory_entry& f) {
  const std::string name = nameOf(f);
  if (!regular(f) || !name.ends_with(".tmp") || name.size() < 6) return false;
  const size_t dot = name.rfind('.', name.size() - 5);
  if (dot == std::string::npos || dot == 0) return false;
  const std::string base = name.substr(0, dot);
  return cardFileName(base) && hostIsTemporaryName(base, name);
}

// The file names the directory lists (none for a directory of the wrong size).
std::vector<std::string> listedNames(const std::string& dir, const Card& card) {
  std::vector<std::string> names;
  if (card.directory.size() != static_cast<size_t>(card.geo.maxFiles) * kEntrySize) return names;
  for (s32 i = 0; i < card.geo.maxFiles; ++i) {
    if (card.used(i)) names.push_back(fs::path(dataPath(dir, card.entry(i))).filename().string());
  }
  return names;
}

// Named like a card file or a temporary one, but not a regular file (a folder, a link, a
// FIFO) and not a file the directory lists: nothing of the card, left alone.
bool stray(const fs::directory_entry& f, const std::vector<std::string>& listed) {
  const std::string name = nameOf(f);
  if (regular(f) || !(dataName(name) || name.ends_with(".tmp"))) return false;
  return std::find(listed.begin(), listed.end(), name) == listed.end();
}

// Removes every entry of the folder that `which` picks, then flushes the folder.
template <typename Pick>
int removeFiles(const std::string& dir, Pick which) {
  std::error_code ec;
  std::vector<std::string> picked;
  for (const auto& f : fs::directory_iterator(dir, ec)) {
    if (which(f)) picked.push_back(f.path().string());
  }
  int error = ec ? ec.value() : 0;
  for (const std::string& path : picked) {
    const int removeError = hostRemoveFile(path);
    if (!error) error = removeError;
  }
  if (!error && !picked.empty()) hostSyncFolder(join(dir, kDirFile));
  return error;
}

int removeLeftovers(const std::string& dir) {
  return removeFiles(dir, [](const fs::directory_entry& f) { return leftover(f); });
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

// A used entry must name a file of whole sectors that is there beside dir.bin, once, and
// every data file beside dir.bin must belong to an entry. A leftover temporary file is an
// interrupted replace whose original is still whole, so it does not count.
bool directoryValid(const std::string& dir, const Card& card, const std::vector<std::string>& listed) {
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
    std::error_code ec;
    auto size = fs::file_size(dataPath(dir, e), ec);
    if (ec || size != static_cast<u64>(n) * static_cast<u64>(card.geo.sectorSize)) return false;
    for (s32 j = 0; j < i; ++j) {
      if (card.used(j) && std::memcmp(card.entry(j), e, 6) == 0 &&
          std::memcmp(card.entry(j) + kEntFileName, e + kEntFileName, 32) == 0) {
        return false;
      }
    }
    ++dataFiles;
  }
  std::error_code ec;
  for (const auto& f : fs::directory_iterator(dir, ec)) {
    if (dataName(nameOf(f)) && !stray(f, listed) && --dataFiles < 0) return false;
  }
  return !ec && dataFiles == 0 && blocks <= card.geo.userBlocks();
}

// The empty directory and the card.txt of a format, staged.
int stageFormat(const std::string& dir, const Geometry& geo, HostAtomicFile* dirTemp, HostAtomicFile* infoTemp) {
  const std::vector<u8> entries(static_cast<size_t>(geo.maxFiles) * kEntrySize, 0xFF);
  const std::string text = infoText(geo, false);
  int error = stage(dirTemp, join(dir, kDirFile), entries.data(), entries.size());
  return error ? error : stage(infoTemp, join(dir, kInfoFile), text.data(), text.size());
}

// A format past its journal: the new directory first (so the old one never names files that
// are gone), then the data files it no longer lists, card.txt, and the journal.
int finishFormat(const std::string& dir, HostAtomicFile* dirTemp, HostAtomicFile* infoTemp) {
  int error = commit(dirTemp);
  if (!error) error = removeFiles(dir, [](const fs::directory_entry& f) { return regular(f) && dataName(nameOf(f)); });
  if (!error) error = commit(infoTemp);
  if (!error) error = hostRemoveFile(join(dir, kFormatFile));
  if (!error) hostSyncFolder(join(dir, kFormatFile));
  return error;
}

// A journal left by a format that was ended: the format is finished now. 0 when there is
// none or it is done, else errno (the card then reads as damaged). A journal that does not
// parse is not one this store wrote whole, and goes.
int finishInterruptedFormat(const std::string& dir) {
  const std::string path = join(dir, kFormatFile);
  std::error_code ec;
  if (fs::symlink_status(path, ec).type() == fs::file_type::not_found) return 0;
  std::vector<u8> text;
  Geometry geo{};
  bool broken = false;
  if (!readAll(path, kInfoMax, &text) || !parseInfo(text, &geo, &broken)) {
    return hostRemoveFile(path);
  }
  HostAtomicFile dirTemp, infoTemp;
  const int error = stageFormat(dir, geo, &dirTemp, &infoTemp);
  return error ? error : finishFormat(dir, &dirTemp, &infoTemp);
}

// A data file that the directory does not list and that holds only zero bytes is a create
// that was ended between its two renames (the file is made zeroed, then listed): it goes, and
// the card is the one before the create. Any other unlisted file is left for directoryValid.
void removeInterruptedCreates(const std::string& dir, const Card& card, const std::vector<std::string>& listed) {
  if (card.directory.size() != static_cast<size_t>(card.geo.maxFiles) * kEntrySize) return;
  removeFiles(dir, [&](const fs::directory_entry& f) {
    const std::string name = nameOf(f);
    std::vector<u8> bytes;
    if (!regular(f) || !dataName(name) || std::find(listed.begin(), listed.end(), name) != listed.end()) return false;
    if (!readAll(f.path().string(), static_cast<size_t>(card.geo.sizeBytes), &bytes)) return false;
    return std::all_of(bytes.begin(), bytes.end(), [](u8 b) { return b == 0; });
  });
}

// Whether card.txt parses and marks the card as broken.
bool markedBroken(const std::string& dir) {
  std::vector<u8> text;
  Geometry geo{};
  bool broken = false;
  return readAll(join(dir, kInfoFile), kInfoMax, &text) && parseInfo(text, &geo, &broken) && broken;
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

Lock::Lock(Lock&& other) noexcept : fd_(other.fd_), dir_(std::move(other.dir_)) { other.fd_ = -1; }

Lock& Lock::operator=(Lock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = other.fd_;
    dir_ = std::move(other.dir_);
    other.fd_ = -1;
  }
  return *this;
}

// flock on the folder itself: no file of the slot is made or touched for it. The descriptor
// is closed on exec, so a program run again takes the lock afresh.
int Lock::take(const std::string& dir) {
  if (fd_ >= 0 && dir_ == dir) return 0;
  release();
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int locked;
  while ((locked = flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (locked != 0) {
    const int error = errno;
    ::close(fd);
    return error;
  }
  fd_ = fd;
  dir_ = dir;
  return 0;
}

void Lock::release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  dir_.clear();
}

bool blank(const std::string& dir) {
  std::error_code ec;
  if (!fs::exists(dir, ec)) return true;
  if (!fs::is_directory(dir, ec)) return false;
  // Temporary files are never part of a card, nor are strays: a folder holding only those is
  // a first format that did not get as far as its commit.
  for (const auto& f : fs::directory_iterator(dir, ec)) {
    if (!(regular(f) && nameOf(f).ends_with(".tmp")) && !stray(f, {})) return false;
  }
  return !ec;
}

bool loadGeometry(const std::string& dir, Geometry* geo) {
  std::vector<u8> text;
  bool broken = false;
  return readAll(join(dir, kInfoFile), kInfoMax, &text) && parseInfo(text, geo, &broken);
}

void load(const std::string& dir, Card* card, bool locked) {
  // A card marked as broken is left as it is, interrupted writes and all, for the game to
  // format: settling it could only remove more of what a user may want back.
  const bool settle = !markedBroken(dir);
  if (settle && locked) removeLeftovers(dir);
  const int unfinished = settle ? finishInterruptedFormat(dir) : 0;
  card->geo = defaultGeometry();
  card->broken = true;
  card->directory.assign(static_cast<size_t>(card->geo.maxFiles) * kEntrySize, 0xFF);
  std::vector<u8> text, entries;
  bool broken = false;
  if (readAll(join(dir, kInfoFile), kInfoMax, &text) && parseInfo(text, &card->geo, &broken)) {
    card->directory.assign(static_cast<size_t>(card->geo.maxFiles) * kEntrySize, 0xFF);
    if (readAll(join(dir, kDirFile), kDirMax, &entries)) {
      card->directory = std::move(entries);
      const std::vector<std::string> listed = listedNames(dir, *card);
      if (settle) removeInterruptedCreates(dir, *card, listed);
      card->broken = broken || unfinished != 0 || !directoryValid(dir, *card, listed);
      if (card->directory.size() != static_cast<size_t>(card->geo.maxFiles) * kEntrySize) {
        card->directory.assign(static_cast<size_t>(card->geo.maxFiles) * kEntrySize, 0xFF);
      }
    }
  }
  card->strays.clear();
  const std::vector<std::string> listed = listedNames(dir, *card);
  std::error_code ec;
  for (const auto& f : fs::directory_iterator(dir, ec)) {
    if (stray(f, listed)) card->strays.push_back(f.path().string());
  }
}

int writeInfo(const std::string& dir, const Geometry& geo, bool broken) {
  const std::string text = infoText(geo, broken);
  return replaceFile(join(dir, kInfoFile), text.data(), text.size());
}

int writeDirectory(const std::string& dir, const Card& card) {
  return replaceFile(join(dir, kDirFile), card.directory.data(), card.directory.size());
}

// Every new file is written and flushed before anything of the old card goes, so that a
// disk that fills up or refuses writes part-way leaves the card as it was. The format then
// happens at one rename, that of its journal (format.txt); the rest follows from it: the
// empty directory, the old data files removed, card.txt, the journal removed. A kill after
// the journal is in place is finished by the next load.
int format(const std::string& dir, const Geometry& geo, bool* committed) {
  hostFileStep("card write", dir);
  if (committed) *committed = false;
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return ec.value();
  if (int error = removeLeftovers(dir)) return error;  // interrupted replaces, not part of the card
  const std::string text = infoText(geo, false);
  HostAtomicFile journal, dirTemp, infoTemp;
  int error = stage(&journal, join(dir, kFormatFile), text.data(), text.size());
  if (!error) error = stageFormat(dir, geo, &dirTemp, &infoTemp);
  if (!error) error = commit(&journal);
  if (error) return error;
  if (committed) *committed = true;
  return finishFormat(dir, &dirTemp, &infoTemp);
}

int createFile(const std::string& dir, const Card& next, s32 fileNo, size_t size) {
  hostFileStep("card write", dir);
  const std::string data = dataPath(dir, next.entry(fileNo)), dirFile = join(dir, kDirFile);
  const std::vector<u8> zeros(size, 0);
  HostAtomicFile dataTemp, dirTemp;
  int error = stage(&dataTemp, data, zeros.data(), zeros.size());
  if (!error) error = stage(&dirTemp, dirFile, next.directory.data(), next.directory.size());
  if (!error) error = commit(&dataTemp);
  if (!error && (error = commit(&dirTemp)) != 0) hostRemoveFile(data);
  return error;
}

std::string dataPath(const std::string& dir, const u8* entry) {
  std::string name;
  escape(&name, entry + kEntGameName, 4);
  escape(&name, entry + kEntCompany, 2);
  name.push_back('-');
  escape(&name, entry + kEntFileName, nameLength(entry + kEntFileName));
  name += ".dat";
  return join(dir, name);
}

bool readRange(const std::string& path, void* buf, s32 offset, s32 length) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  in.seekg(offset);
  in.read(static_cast<char*>(buf), length);
  return in.gcount() == length;
}

int replaceFile(const std::string& path, const void* bytes, size_t size) {
  hostFileStep("card write", path);
  HostAtomicFile temp;
  const int error = stage(&temp, path, bytes, size);
  return error ? error : commit(&temp);
}

void failWritesAfter(s64 bytes, int error) {
  writeBudget = bytes < 0 ? -1 : bytes;
  budgetError = error;
}

}  // namespace cardstore
