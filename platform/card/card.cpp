// CARD over host directories: slot state, asynchronous jobs completed by polls, injected
// results, and the file operations on the loaded directory.
#include "platform/include/card.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/card/store.h"
#include "common/byteorder.h"
#include "platform/include/host.h"
#include "platform/host/internal.h"
#include "platform/host/restart.h"
#include "platform/include/os.h"

namespace {

using cardstore::Card;
using cardstore::Geometry;

enum class Device { None, Card, Other };

// Identity stamped into the entries this program creates and matched when it opens one.
constexpr u8 kGameName[4] = {'G', 'Q', 'Z', 'J'};
constexpr u8 kCompany[2] = {'0', '1'};

struct Injection {
  HostCardOp op;
  s32 result;
  bool atStart;
};

struct Job {
  HostCardOp op = HOST_CARD_ANY;
  s32 pollsLeft = 0;
  bool injected = false;
  s32 injectedResult = 0;
  CARDCallback callback = nullptr;
  CARDFileInfo* fileInfo = nullptr;
  s32 fileNo = -1;
  void* readBuf = nullptr;
  std::vector<u8> data;  // write: the bytes to store; create: the new entry
  s32 offset = 0;
  s32 length = 0;
};

struct Notice {
  CARDCallback fn;
  s32 result;
};

struct Slot {
  s32 chan = 0;
  Device device = Device::None;
  bool mounted = false;
  Card card;
  bool busy = false;
  Job job;
  s32 result = CARD_RESULT_READY;
  CARDCallback detach = nullptr;
  std::deque<Injection> injections;
  std::deque<Notice> notices;  // callbacks waiting for the next pump point
  s32 completedWrites = 0;
  // The last failed write reported: its reason and what it left of the card.
  std::string reportedWhy;
  const char* reportedLeft = "";
  // The slot folder, open and locked from the card's insertion until the card root changes.
  cardstore::Folder folder;
  std::set<std::string> reportedStrays;
};

std::string root;
bool haveRoot = false;
Slot slots[2];
u16 systemEncoding = CARD_ENCODING_SJIS;
s32 pollCount = 1;

std::string slotDir(s32 chan) { return hostCardSlotFolder(root, chan); }

Slot* slotOf(s32 chan) { return chan == 0 || chan == 1 ? &slots[chan] : nullptr; }

void deliverNotice(void* arg) {
  Slot* s = static_cast<Slot*>(arg);
  if (s->notices.empty()) return;
  Notice n = s->notices.front();
  s->notices.pop_front();
  n.fn(s->chan, n.result);
}

void notify(Slot* s, CARDCallback fn, s32 result) {
  if (!fn) return;
  s->notices.push_back({fn, result});
  hostSchedule(0, deliverNotice, s);
}

// Takes the first queued injection for this call, if any.
bool takeInjection(Slot* s, HostCardOp op, Injection* out) {
  for (auto it = s->injections.begin(); it != s->injections.end(); ++it) {
    if (it->op == op || it->op == HOST_CARD_ANY) {
      *out = *it;
      s->injections.erase(it);
      return true;
    }
  }
  return false;
}

// A card write the host disk refused (full, read-only): the game sees an I/O error, the
// user is told why and what it left of the card, once per slot while both stay the same.
s32 writeFailed(Slot* s, const char* what, const std::string& path, const cardstore::Failure& failure,
                const char* left = "the card is left as it was") {
  if (s->reportedWhy != failure.why || std::strcmp(s->reportedLeft, left) != 0) {
    s->reportedWhy = failure.why;
    s->reportedLeft = left;
    OSReport("card: slot %d: cannot %s %s: %s (%s)\n", s->chan, what, path.c_str(), failure.why.c_str(), left);
  }
  return CARD_RESULT_IO_ERROR;
}

bool damaged(const Slot* s) { return s->card.broken || s->card.geo.encoding != systemEncoding; }
s32 damageResult(const Slot* s) { return s->card.broken ? CARD_RESULT_BROKEN : CARD_RESULT_ENCODING; }

// What stands between a file-system call and a healthy mounted card.
s32 mountedState(const Slot* s, bool allowDamaged) {
  if (s->device == Device::None) return CARD_RESULT_NO_CARD;
  if (s->device == Device::Other) return CARD_RESULT_WRONG_DEVICE;
  if (!s->mounted) return CARD_RESULT_NO_CARD;
  if (!allowDamaged && damaged(s)) return damageResult(s);
  return CARD_RESULT_READY;
}

s32 finishDirect(Slot* s, s32 result) {
  s->result = result;
  return result;
}

// Direct calls: an injection replaces the call; a running job makes the card busy.
bool directPrologue(Slot* s, HostCardOp op, s32* result) {
  Injection inj;
  if (takeInjection(s, op, &inj)) {
    *result = finishDirect(s, inj.result);
    return true;
  }
  if (s->busy) {
    *result = CARD_RESULT_BUSY;
    return true;
  }
  return false;
}

// Starts a job; `refusal` (not READY) refuses it at once.
s32 startJob(Slot* s, Job job, s32 refusal) {
  if (s->busy) return CARD_RESULT_BUSY;
  Injection inj;
  if (takeInjection(s, job.op, &inj)) {
    if (inj.atStart) return finishDirect(s, inj.result);
    job.injected = true;
    job.injectedResult = inj.result;
  } else if (refusal != CARD_RESULT_READY) {
    return finishDirect(s, refusal);
  }
  job.pollsLeft = pollCount;
  s->job = std::move(job);
  s->busy = true;
  s->result = CARD_RESULT_BUSY;
  return CARD_RESULT_READY;
}

bool findFile(const Slot* s, const char* fileName, s32* fileNo) {
  const u8* name = reinterpret_cast<const u8*>(fileName);
  s32 len = cardstore::nameLength(name);
  for (s32 i = 0; i < s->card.geo.maxFiles; ++i) {
    if (!s->card.used(i)) continue;
    const u8* e = s->card.entry(i);
    if (std::memcmp(e + cardstore::kEntGameName, kGameName, 4) != 0 ||
        std::memcmp(e + cardstore::kEntCompany, kCompany, 2) != 0) {
      continue;
    }
    if (cardstore::nameLength(e + cardstore::kEntFileName) == len &&
        std::memcmp(e + cardstore::kEntFileName, name, static_cast<size_t>(len)) == 0) {
      *fileNo = i;
      return true;
    }
  }
  return false;
}

u32 nowSeconds() { return static_cast<u32>(OSGetTime() / static_cast<OSTime>(OS_TIMER_CLOCK)); }

s32 fileLength(const Slot* s, s32 fileNo) {
  return be16(s->card.entry(fileNo) + cardstore::kEntBlocks) * s->card.geo.sectorSize;
}

// Checks an open file's record against the mounted card.
s32 openFileState(const Slot* s, const CARDFileInfo* fi) {
  s32 r = mountedState(s, false);
  if (r != CARD_RESULT_READY) return r;
  if (fi->fileNo < 0 || fi->fileNo >= s->card.geo.maxFiles) return CARD_RESULT_FATAL;
  if (!s->card.used(fi->fileNo)) return CARD_RESULT_NO_FILE;
  return CARD_RESULT_READY;
}

// Loads the slot's card; each stray in the slot is named once.
void loadCard(Slot* s) {
  cardstore::load(s->folder, &s->card, s->folder.locked());
  for (const std::string& path : s->card.strays) {
    if (s->reportedStrays.insert(path).second) {
      OSReport("card: slot %d: %s is not a regular file, so no part of the card; it is left alone\n", s->chan,
               path.c_str());
    }
  }
}

s32 completeMountOrCheck(Slot* s) {
  loadCard(s);
  s->mounted = true;
  return damaged(s) ? damageResult(s) : CARD_RESULT_READY;
}

s32 completeFormat(Slot* s) {
  Geometry geo = s->card.geo;
  if (!cardstore::geometryValid(geo)) geo = cardstore::defaultGeometry();
  geo.encoding = systemEncoding;
  bool committed = false;
  const std::string dir = slotDir(s->chan);
  const cardstore::Failure failure = cardstore::format(s->folder, geo, &committed);
  if (failure.error && !committed) return writeFailed(s, "format the card in", dir, failure);
  // A format that failed past its commit has lost the old card (its files may still be
  // there: they go when the format is finished); the load finishes it if the disk now lets it.
  loadCard(s);
  if (failure.error && s->card.broken) {
    return writeFailed(s, "finish formatting the card in", dir, failure,
                       cardstore::holdsDataFiles(s->folder)
                           ? "its old files are still there, to be removed when a format completes, and it reads "
                             "as damaged until then"
                           : "its old files are gone, and it reads as damaged until a format completes");
  }
  return damaged(s) ? damageResult(s) : CARD_RESULT_READY;
}

s32 completeCreate(Slot* s) {
  Job& j = s->job;
  Card next = s->card;
  std::memcpy(next.entry(j.fileNo), j.data.data(), cardstore::kEntrySize);
  if (const cardstore::Failure failure =
          cardstore::createFile(s->folder, next, j.fileNo, static_cast<size_t>(j.length));
      failure.error) {
    return writeFailed(s, "create", s->folder.pathOf(cardstore::dataName(j.data.data())), failure);
  }
  s->card = std::move(next);
  *j.fileInfo = {s->chan, j.fileNo, j.length};
  return CARD_RESULT_READY;
}

s32 completeRead(Slot* s) {
  Job& j = s->job;
  const std::string name = cardstore::dataName(s->card.entry(j.fileNo));
  return cardstore::readRange(s->folder, name, j.readBuf, j.offset, j.length) ? CARD_RESULT_READY
                                                                              : CARD_RESULT_IO_ERROR;
}

s32 completeWrite(Slot* s) {
  Job& j = s->job;
  const std::string name = cardstore::dataName(s->card.entry(j.fileNo));
  s32 length = fileLength(s, j.fileNo);
  std::vector<u8> bytes(static_cast<size_t>(length));
  if (!cardstore::readRange(s->folder, name, bytes.data(), 0, length)) return CARD_RESULT_IO_ERROR;
  std::memcpy(bytes.data() + j.offset, j.data.data(), j.data.size());
  if (const cardstore::Failure failure = cardstore::replaceFile(s->folder, name, bytes.data(), bytes.size());
      failure.error)
    return writeFailed(s, "write", s->folder.pathOf(name), failure);
  ++s->completedWrites;
  return CARD_RESULT_READY;
}

void completeJob(Slot* s) {
  Job& j = s->job;
  s32 r = CARD_RESULT_READY;
  if (j.injected) {
    r = j.injectedResult;
  } else if (s->device != Device::Card) {
    r = CARD_RESULT_NO_CARD;
  } else {
    switch (j.op) {
      case HOST_CARD_MOUNT:
      case HOST_CARD_CHECK: r = completeMountOrCheck(s); break;
      case HOST_CARD_FORMAT: r = completeFormat(s); break;
      case HOST_CARD_CREATE: r = completeCreate(s); break;
      case HOST_CARD_READ: r = completeRead(s); break;
      case HOST_CARD_WRITE: r = completeWrite(s); break;
      default: r = CARD_RESULT_FATAL; break;
    }
  }
  s->busy = false;
  s->result = r;
  CARDCallback cb = j.callback;
  s->job = Job{};
  notify(s, cb, r);
}

// Ends a running job early (card pulled, unmount).
void abandonJob(Slot* s, s32 result) {
  if (!s->busy) return;
  CARDCallback cb = s->job.callback;
  s->busy = false;
  s->job = Job{};
  s->result = result;
  notify(s, cb, result);
}

void putEntryName(u8* entry, const char* fileName) {
  const u8* name = reinterpret_cast<const u8*>(fileName);
  s32 len = cardstore::nameLength(name);
  std::memset(entry + cardstore::kEntFileName, 0, 32);
  std::memcpy(entry + cardstore::kEntFileName, name, static_cast<size_t>(len));
}

// Puts the card of the slot directory in (an empty one is formatted first), or a fresh card
// of `fresh` in place of whatever was there. A directory with missing or damaged files is
// left as it is and reads as a broken card. Done, or the failure, its `why` what is wrong
// with the folder in words that follow its path ("is in use by another run", "cannot be
// looked at: Permission denied", "cannot hold a card: No space left on device"); a folder
// that cannot be written is left as it was. The slot is opened and locked before anything
// in it is read or changed: a folder that cannot be locked, for whatever reason, is never
// the slot's, as one card is never two runs' at once.
cardstore::Failure insertCard(Slot* s, const Geometry* fresh) {
  std::string dir = slotDir(s->chan);
  const auto cannot = [](const char* what, int error) {
    return cardstore::Failure{error, std::string(what) + std::strerror(error)};
  };
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return cannot("cannot hold a card: ", ec.value());
  if (const int error = s->folder.open(dir)) return cannot("cannot be looked at: ", error);
  if (const int error = s->folder.lock()) {
    s->folder.close();
    return error == EWOULDBLOCK ? cardstore::Failure{error, "is in use by another run"}
                                : cannot("cannot be locked: ", error);
  }
  if (fresh || cardstore::blank(s->folder)) {
    const cardstore::Failure failure = cardstore::format(s->folder, fresh ? *fresh : cardstore::defaultGeometry());
    if (failure.error) return {failure.error, "cannot hold a card: " + failure.why};
  }
  s->device = Device::Card;
  s->mounted = false;
  s->completedWrites = 0;
  return {};
}

// Why `path`, which is there, is no folder a card can be in: what is there, and why, in
// words ("is a link to nothing", "cannot be looked at: Permission denied").
std::string whyNoFolder(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? "is a folder" : "is not a folder";
  const int error = errno;
  if (error == ENOENT && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return "is a link to nothing";
  return std::string("cannot be looked at: ") + std::strerror(error);
}

}  // namespace

// ---- Host controls ------------------------------------------------------------------

void hostCardResetState() {
  root.clear();
  haveRoot = false;
  for (s32 i = 0; i < 2; ++i) {
    slots[i] = Slot{};
    slots[i].chan = i;
  }
  systemEncoding = CARD_ENCODING_SJIS;
  pollCount = 1;
  cardstore::failWritesAfter(-1, 0);
}

const char* hostCardDefaultRoot() {
  static std::string path;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  // A relative path in either would name a different folder from each current folder, so
  // it counts as unset (as the XDG base directory rules say of XDG_DATA_HOME).
  if (xdg && *xdg == '/')
    path = std::string(xdg) + "/quizmain/card";
  else if (home && *home == '/')
    path = std::string(home) + "/.local/share/quizmain/card";
  else
    return nullptr;
  return path.c_str();
}

void hostCardSetRoot(const char* dir) {
  if (!dir && !(dir = hostCardDefaultRoot()))
    hostFatal("hostCardSetRoot: neither XDG_DATA_HOME nor HOME is set to an absolute path");
  root = dir;
  haveRoot = true;
  std::error_code ec;
  const auto present = [&ec](const std::string& path) {
    return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
  };
  // (Another run may make the folder at the same moment: only an error is a failure.)
  if (!cardstore::exists(slotDir(0)) && !cardstore::exists(slotDir(1)) && !present(slotDir(0)) &&
      (std::filesystem::create_directories(slotDir(0), ec), ec)) {
    OSReport("card: slot 0 left empty, %s cannot be made: %s\n", slotDir(0).c_str(),
             hostWhyNotMade(slotDir(0), ec).c_str());
  }
  for (s32 i = 0; i < 2; ++i) {
    slots[i].mounted = false;
    abandonJob(&slots[i], CARD_RESULT_NO_CARD);
    slots[i].device = Device::None;
    slots[i].folder.close();
    // One card is never in two slots at once: slot 1's folder may be slot 0's (a link to it).
    if (i == 1 && slots[0].folder.isAt(slotDir(1))) {
      OSReport("card: slot 1 left empty, %s is the same folder as slot 0\n", slotDir(1).c_str());
    } else if (cardstore::exists(slotDir(i))) {
      if (const cardstore::Failure failure = insertCard(&slots[i], nullptr); failure.error)
        OSReport("card: slot %d left empty, %s %s\n", i, slotDir(i).c_str(), failure.why.c_str());
    } else if (present(slotDir(i))) {
      OSReport("card: slot %d left empty, %s %s\n", i, slotDir(i).c_str(), whyNoFolder(slotDir(i)).c_str());
    }
  }
}

void hostCardInsert(s32 chan, const HostCardSpec* fresh) {
  Slot* s = slotOf(chan);
  if (!s || !haveRoot) hostFatal("hostCardInsert: slot %d without a card root", chan);
  Geometry geo{};
  if (fresh) {
    geo = {fresh->sizeBytes, fresh->sectorSize, fresh->maxFiles, fresh->encoding};
    if (!cardstore::geometryValid(geo)) hostFatal("hostCardInsert: no such card geometry");
  }
  if (const cardstore::Failure failure = insertCard(s, fresh ? &geo : nullptr); failure.error)
    hostFatal("hostCardInsert: slot %d: %s %s", chan, slotDir(chan).c_str(), failure.why.c_str());
}

void hostCardInsertOther(s32 chan) {
  Slot* s = slotOf(chan);
  if (!s) hostFatal("hostCardInsertOther: no slot %d", chan);
  hostCardRemove(chan);
  s->device = Device::Other;
}

void hostCardRemove(s32 chan) {
  Slot* s = slotOf(chan);
  if (!s) hostFatal("hostCardRemove: no slot %d", chan);
  bool wasMounted = s->mounted;
  abandonJob(s, CARD_RESULT_NO_CARD);
  s->device = Device::None;
  s->mounted = false;
  if (wasMounted) notify(s, s->detach, CARD_RESULT_NO_CARD);
}

void hostCardSetBroken(s32 chan, BOOL broken) {
  Slot* s = slotOf(chan);
  if (!s || !haveRoot) hostFatal("hostCardSetBroken: slot %d without a card root", chan);
  cardstore::Folder unheld;
  const cardstore::Folder* folder = &s->folder;
  if (!folder->isOpen() && unheld.open(slotDir(chan)) == 0) folder = &unheld;
  Card c;
  cardstore::load(*folder, &c, false);
  if (!folder->isOpen() || cardstore::writeInfo(*folder, c.geo, broken != FALSE).error != 0) {
    hostFatal("hostCardSetBroken: cannot write %s", slotDir(chan).c_str());
  }
  if (s->mounted) s->card.broken = broken != FALSE;
}

void hostCardSetSystemEncoding(u16 encoding) { systemEncoding = encoding; }
void hostCardSetPolls(s32 polls) { pollCount = polls < 1 ? 1 : polls; }

void hostCardInject(s32 chan, HostCardOp op, s32 result, BOOL atStart) {
  Slot* s = slotOf(chan);
  if (!s) hostFatal("hostCardInject: no slot %d", chan);
  s->injections.push_back({op, result, atStart != FALSE});
}

void hostCardFailWritesAfter(s64 bytes, int error) { cardstore::failWritesAfter(bytes, error); }

s32 hostCardCompletedWrites(s32 chan) {
  Slot* s = slotOf(chan);
  return s ? s->completedWrites : 0;
}

// ---- Interface ------------------------------------------------------------------------

void CARDInit() {
  for (Slot& s : slots) {
    abandonJob(&s, CARD_RESULT_NO_CARD);
    s.mounted = false;
    s.result = CARD_RESULT_READY;
  }
}

s32 CARDProbeEx(s32 chan, s32* memSize, s32* sectorSize) {
  Slot* s = slotOf(chan);
  if (!s) return CARD_RESULT_FATAL;
  Injection inj;
  if (takeInjection(s, HOST_CARD_PROBE, &inj)) return inj.result;
  if (s->device == Device::None) return CARD_RESULT_NO_CARD;
  if (s->device == Device::Other) return CARD_RESULT_WRONG_DEVICE;
  Geometry geo;
  if (!cardstore::loadGeometry(s->folder, &geo)) geo = cardstore::defaultGeometry();
  if (memSize) *memSize = static_cast<s32>((static_cast<s64>(geo.sizeBytes) * 8) >> 20);
  if (sectorSize) *sectorSize = geo.sectorSize;
  return CARD_RESULT_READY;
}

s32 CARDMountAsync(s32 chan, void* workArea, CARDCallback detachCallback, CARDCallback attachCallback) {
  Slot* s = slotOf(chan);
  if (!s || !workArea) return CARD_RESULT_FATAL;
  Job job;
  job.op = HOST_CARD_MOUNT;
  job.callback = attachCallback;
  s32 refusal = CARD_RESULT_READY;
  if (s->device == Device::None)
    refusal = CARD_RESULT_NO_CARD;
  else if (s->device == Device::Other)
    refusal = CARD_RESULT_WRONG_DEVICE;
  s32 r = startJob(s, std::move(job), refusal);
  if (r == CARD_RESULT_READY) s->detach = detachCallback;
  return r;
}

s32 CARDUnmount(s32 chan) {
  Slot* s = slotOf(chan);
  if (!s) return CARD_RESULT_FATAL;
  Injection inj;
  if (takeInjection(s, HOST_CARD_UNMOUNT, &inj)) return finishDirect(s, inj.result);
  abandonJob(s, CARD_RESULT_NO_CARD);
  s->mounted = false;
  s->detach = nullptr;
  if (s->device == Device::None) return finishDirect(s, CARD_RESULT_NO_CARD);
  if (s->device == Device::Other) return finishDirect(s, CARD_RESULT_WRONG_DEVICE);
  return finishDirect(s, CARD_RESULT_READY);
}

namespace {

// Check and format: a job on a mounted card, damaged or not.
s32 startCardJob(s32 chan, HostCardOp op, CARDCallback callback) {
  Slot* s = slotOf(chan);
  if (!s) return CARD_RESULT_FATAL;
  Job job;
  job.op = op;
  job.callback = callback;
  return startJob(s, std::move(job), mountedState(s, true));
}

}  // namespace

s32 CARDCheckAsync(s32 chan, CARDCallback callback) { return startCardJob(chan, HOST_CARD_CHECK, callback); }
s32 CARDFormatAsync(s32 chan, CARDCallback callback) { return startCardJob(chan, HOST_CARD_FORMAT, callback); }

s32 CARDFreeBlocks(s32 chan, s32* bytesNotUsed, s32* filesNotUsed) {
  Slot* s = slotOf(chan);
  if (!s) return CARD_RESULT_FATAL;
  s32 r;
  if (directPrologue(s, HOST_CARD_FREE_BLOCKS, &r)) return r;
  r = mountedState(s, false);
  if (r != CARD_RESULT_READY) return finishDirect(s, r);
  if (bytesNotUsed) *bytesNotUsed = (s->card.geo.userBlocks() - s->card.usedBlocks()) * s->card.geo.sectorSize;
  if (filesNotUsed) *filesNotUsed = s->card.freeEntries();
  return finishDirect(s, CARD_RESULT_READY);
}

s32 CARDCreateAsync(s32 chan, const char* fileName, u32 size, CARDFileInfo* fileInfo, CARDCallback callback) {
  Slot* s = slotOf(chan);
  if (!s) return CARD_RESULT_FATAL;
  Job job;
  job.op = HOST_CARD_CREATE;
  job.callback = callback;
  job.fileInfo = fileInfo;
  s32 refusal = mountedState(s, false);
  if (refusal == CARD_RESULT_READY) {
    const Geometry& g = s->card.geo;
    s32 existing = -1;
    u64 blocks = (static_cast<u64>(size) + static_cast<u64>(g.sectorSize) - 1) / static_cast<u64>(g.sectorSize);
    if (!fileName || !fileInfo || cardstore::nameLength(reinterpret_cast<const u8*>(fileName)) == 0 || size == 0) {
      refusal = CARD_RESULT_FATAL;
    } else if (findFile(s, fileName, &existing)) {
      refusal = CARD_RESULT_EXISTS;
    } else if (s->card.freeEntries() == 0) {
      refusal = CARD_RESULT_NO_ENTRY;
    } else if (blocks > static_cast<u64>(g.userBlocks() - s->card.usedBlocks())) {
      refusal = CARD_RESULT_NO_SPACE;
    } else {
      s32 fileNo = 0;
      while (s->card.used(fileNo)) ++fileNo;
      job.fileNo = fileNo;
      job.length = static_cast<s32>(blocks) * g.sectorSize;
      job.data.assign(cardstore::kEntrySize, 0xFF);
      u8* e = job.data.data();
      std::memcpy(e + cardstore::kEntGameName, kGameName, 4);
      std::memcpy(e + cardstore::kEntCompany, kCompany, 2);
      e[cardstore::kEntBannerFormat] = 0;
      putEntryName(e, fileName);
      putBe32(e + cardstore::kEntTime, nowSeconds());
      putBe32(e + cardstore::kEntIconAddr, CARD_STAT_NO_ADDR);
      putBe16(e + cardstore::kEntIconFormat, 0);
      putBe16(e + cardstore::kEntIconSpeed, 0);
      e[cardstore::kEntPermission] = 4;  // public
      e[cardstore::kEntCopyTimes] = 0;
      putBe16(e + cardstore::kEntStartBlock, 0xFFFF);  // the host card keeps no block map
      putBe16(e + cardstore::kEntBlocks, static_cast<u16>(blocks));
      putBe32(e + cardstore::kEntCommentAddr, CARD_STAT_NO_ADDR);
    }
  }
  return startJob(s, std::move(job), refusal);
}

s32 CARDOpen(s32 chan, const char* fileName, CARDFileInfo* fileInfo) {
  Slot* s = slotOf(chan);
  if (!s || !fileName || !fileInfo) return CARD_RESULT_FATAL;
  s32 r;
  if (directPrologue(s, HOST_CARD_OPEN, &r)) return r;
  r = mountedState(s, false);
  if (r != CARD_RESULT_READY) return finishDirect(s, r);
  s32 fileNo = -1;
  if (!findFile(s, fileName, &fileNo)) return finishDirect(s, CARD_RESULT_NO_FILE);
  *fileInfo = {chan, fileNo, fileLength(s, fileNo)};
  return finishDirect(s, CARD_RESULT_READY);
}

s32 CARDClose(CARDFileInfo* fileInfo) {
  if (!fileInfo) return CARD_RESULT_FATAL;
  Slot* s = slotOf(fileInfo->chan);
  if (!s) return CARD_RESULT_FATAL;
  Injection inj;
  if (takeInjection(s, HOST_CARD_CLOSE, &inj)) return finishDirect(s, inj.result);
  fileInfo->chan = -1;
  return finishDirect(s, s->device == Device::Card && s->mounted ? CARD_RESULT_READY : CARD_RESULT_NO_CARD);
}

namespace {

// Status calls: a direct call on a used entry of a healthy mounted card.
bool statusPrologue(Slot* s, HostCardOp op, s32 fileNo, s32* result) {
  if (directPrologue(s, op, result)) return true;
  s32 r = mountedState(s, false);
  if (r == CARD_RESULT_READY && (fileNo < 0 || fileNo >= s->card.geo.maxFiles)) r = CARD_RESULT_FATAL;
  if (r == CARD_RESULT_READY && !s->card.used(fileNo)) r = CARD_RESULT_NO_FILE;
  if (r == CARD_RESULT_READY) return false;
  *result = finishDirect(s, r);
  return true;
}

}  // namespace

s32 CARDGetStatus(s32 chan, s32 fileNo, CARDStat* stat) {
  Slot* s = slotOf(chan);
  if (!s || !stat) return CARD_RESULT_FATAL;
  s32 r;
  if (statusPrologue(s, HOST_CARD_GET_STATUS, fileNo, &r)) return r;
  const u8* e = s->card.entry(fileNo);
  std::memcpy(stat->fileName, e + cardstore::kEntFileName, 32);
  stat->length = static_cast<u32>(fileLength(s, fileNo));
  stat->time = be32(e + cardstore::kEntTime);
  std::memcpy(stat->gameName, e + cardstore::kEntGameName, 4);
  std::memcpy(stat->company, e + cardstore::kEntCompany, 2);
  stat->bannerFormat = e[cardstore::kEntBannerFormat];
  stat->iconAddr = be32(e + cardstore::kEntIconAddr);
  stat->iconFormat = be16(e + cardstore::kEntIconFormat);
  stat->iconSpeed = be16(e + cardstore::kEntIconSpeed);
  stat->commentAddr = be32(e + cardstore::kEntCommentAddr);
  return finishDirect(s, CARD_RESULT_READY);
}

s32 CARDSetStatus(s32 chan, s32 fileNo, CARDStat* stat) {
  Slot* s = slotOf(chan);
  if (!s || !stat) return CARD_RESULT_FATAL;
  s32 r;
  if (statusPrologue(s, HOST_CARD_SET_STATUS, fileNo, &r)) return r;
  u32 length = static_cast<u32>(fileLength(s, fileNo));
  if ((stat->iconAddr != CARD_STAT_NO_ADDR && stat->iconAddr >= length) ||
      (stat->commentAddr != CARD_STAT_NO_ADDR && (stat->commentAddr >= length || length - stat->commentAddr < 64))) {
    return finishDirect(s, CARD_RESULT_LIMIT);
  }
  Card next = s->card;
  u8* e = next.entry(fileNo);
  e[cardstore::kEntBannerFormat] = stat->bannerFormat;
  putBe32(e + cardstore::kEntTime, nowSeconds());
  putBe32(e + cardstore::kEntIconAddr, stat->iconAddr);
  putBe16(e + cardstore::kEntIconFormat, stat->iconFormat);
  putBe16(e + cardstore::kEntIconSpeed, stat->iconSpeed);
  putBe32(e + cardstore::kEntCommentAddr, stat->commentAddr);
  if (const cardstore::Failure failure = cardstore::writeDirectory(s->folder, next); failure.error)
    return finishDirect(s, writeFailed(s, "write", s->folder.pathOf("dir.bin"), failure));
  s->card = std::move(next);
  stat->time = be32(e + cardstore::kEntTime);
  return finishDirect(s, CARD_RESULT_READY);
}

namespace {

// Read and write share their checks: an open file and a range inside it.
s32 startTransfer(HostCardOp op, CARDFileInfo* fileInfo, void* readBuf, const void* writeBuf, s32 length, s32 offset,
                  CARDCallback callback) {
  if (!fileInfo) return CARD_RESULT_FATAL;
  Slot* s = slotOf(fileInfo->chan);
  if (!s) return CARD_RESULT_FATAL;
  Job job;
  job.op = op;
  job.callback = callback;
  job.fileNo = fileInfo->fileNo;
  job.readBuf = readBuf;
  job.offset = offset;
  job.length = length;
  s32 refusal = openFileState(s, fileInfo);
  if (refusal == CARD_RESULT_READY) {
    const void* buf = op == HOST_CARD_READ ? readBuf : writeBuf;
    if (length < 0 || offset < 0 || (length > 0 && !buf)) {
      refusal = CARD_RESULT_FATAL;
    } else if (static_cast<s64>(offset) + length > fileLength(s, fileInfo->fileNo)) {
      refusal = CARD_RESULT_LIMIT;
    } else if (op == HOST_CARD_WRITE) {
      const u8* src = static_cast<const u8*>(writeBuf);
      job.data.assign(src, src + length);
    }
  }
  return startJob(s, std::move(job), refusal);
}

}  // namespace

s32 CARDReadAsync(CARDFileInfo* fileInfo, void* buf, s32 length, s32 offset, CARDCallback callback) {
  return startTransfer(HOST_CARD_READ, fileInfo, buf, nullptr, length, offset, callback);
}

s32 CARDWriteAsync(CARDFileInfo* fileInfo, const void* buf, s32 length, s32 offset, CARDCallback callback) {
  return startTransfer(HOST_CARD_WRITE, fileInfo, nullptr, buf, length, offset, callback);
}

s32 CARDGetResultCode(s32 chan) {
  Slot* s = slotOf(chan);
  if (!s) return CARD_RESULT_FATAL;
  if (s->busy && --s->job.pollsLeft <= 0) completeJob(s);
  return s->result;
}

// A restart hands the locked slot folders to the program run again, open across the exec, so
// that no other run can take the card between the two.
void hostCardHeldFolders(std::vector<HostRestartRecord::Folder>* folders) {
  struct stat st;
  for (s32 i = 0; i < 2; ++i) {
    const cardstore::Folder& f = slots[i].folder;
    if (!f.locked() || fstat(f.fd(), &st) != 0) continue;
    folders->push_back(
        {static_cast<u32>(i), f.fd(), static_cast<u64>(st.st_dev), static_cast<u64>(st.st_ino), f.path()});
  }
}
