// Disc: a host directory stands for the disc. Paths resolve under its root and never leave
// it; reads complete at pump points after a settable delay; drive states are injected.
#include <climits>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "platform/include/dvd.h"
#include "platform/include/host.h"
#include "platform/host/internal.h"

namespace {

struct Command {
  DVDFileInfo* fileInfo;
  u8* addr;
  s32 length;
  s32 offset;
};

std::string rootDir;      // as given
std::string rootReal;     // resolved, no trailing '/'
std::string rootRefusal;  // why the last hostDiscSetRoot refused its folder (a copy: strerror's text is overwritten)
// A disc never changes under the game: each host file is taken as the run first opened it,
// and one found cut, grown, rewritten or replaced since is refused like a missing one.
struct Identity {
  dev_t dev;
  ino_t ino;
  off_t size;
  timespec mtime;
};
std::map<std::string, Identity> firstSeen;  // resolved path -> the file at its first open

std::vector<std::FILE*> files;       // slot -> open host file (nullptr: free)
std::vector<std::string> fileNames;  // slot -> the disc path it was opened by
std::vector<std::string> realNames;  // slot -> its resolved host path
std::vector<Command*> inFlight;
u32 readDelay = 1;
s32 driveState = DVD_STATE_END;
bool coverOpen = false;
bool coverOpenedSinceAccess = false;
u32 errorsToInject = 0;
u32 goodBeforeErrors = 0;  // reads that complete as usual before the injected errors
u32 readsDone = 0;
DVDDiskID diskId;

void complete(void* arg);

void forget(Command* cmd) {
  std::erase(inFlight, cmd);
  delete cmd;
}

Command* findCommand(const DVDCommandBlock* block) {
  for (Command* c : inFlight) {
    if (&c->fileInfo->cb == block) return c;
  }
  return nullptr;
}

// What the host refused is said on stderr once per file and reason, so that a user sees
// why the game waits on its disc.
std::set<std::string> reported;

bool refuse(const std::string& path, const char* why) {
  if (reported.insert(path + '\n' + why).second) {
    std::fprintf(stderr, "host: disc: '%s' refused: %s\n", path.c_str(), why);
  }
  return false;
}

// A path is taken only when relative, made of plain components (no "..", no empty or "."
// tricks are needed to stay inside) and, once links are resolved, still under the root.
bool resolve(const char* path, std::string* out) {
  if (rootReal.empty() || !path || !*path) return false;
  std::string rel(path);
  if (rel[0] == '/') return refuse(rel, "a path from the host's root, not the disc's");
  size_t start = 0;
  while (start <= rel.size()) {
    size_t end = rel.find('/', start);
    if (end == std::string::npos) end = rel.size();
    if (rel.compare(start, end - start, "..") == 0 && end - start == 2) return refuse(rel, "'..' leaves the disc");
    start = end + 1;
  }
  std::string joined = rootReal + "/" + rel;
  char real[PATH_MAX];
  if (!realpath(joined.c_str(), real)) return refuse(rel, errno == ENOENT ? "not on the disc" : std::strerror(errno));
  std::string r(real);
  if (r.size() <= rootReal.size() || r.compare(0, rootReal.size(), rootReal) != 0 || r[rootReal.size()] != '/') {
    return refuse(rel, "a link that leads out of the disc");
  }
  struct stat st;
  if (stat(real, &st) != 0) return refuse(rel, std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return refuse(rel, S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file");
  *out = r;
  return true;
}

// Why the file `st` describes (at the resolved path `real`) is not the one the run first
// opened there, or nullptr when it is.
const char* changed(const std::string& real, const struct stat& st) {
  const auto [it, first] = firstSeen.try_emplace(real, Identity{st.st_dev, st.st_ino, st.st_size, st.st_mtim});
  const Identity& was = it->second;
  if (first) return nullptr;
  if (st.st_dev != was.dev || st.st_ino != was.ino) return "the file was replaced since the run first opened it";
  if (st.st_size < was.size) return "the file is shorter than when the run first opened it";
  if (st.st_size > was.size) return "the file is longer than when the run first opened it";
  // A rewrite that keeps the size shows only in the time (the run does not hold the bytes to
  // compare), so a new time counts, `touch` too.
  if (st.st_mtim.tv_sec != was.mtime.tv_sec || st.st_mtim.tv_nsec != was.mtime.tv_nsec) {
    return "the file's modification time changed since the run first opened it";
  }
  return nullptr;
}

// Why the open file of `slot` is no longer the disc's (cut, grown, rewritten, replaced or
// removed under the game), or nullptr: an fstat and a stat of its name, per read.
const char* changedUnderRead(size_t slot) {
  struct stat st, named;
  if (fstat(fileno(files[slot]), &st) != 0) return std::strerror(errno);
  if (const char* why = changed(realNames[slot], st)) return why;
  if (stat(realNames[slot].c_str(), &named) != 0) return errno == ENOENT ? "not on the disc" : std::strerror(errno);
  return changed(realNames[slot], named);
}

void fail(Command* cmd) {
  DVDFileInfo* fi = cmd->fileInfo;
  DVDCallback cb = fi->callback;
  forget(cmd);
  fi->cb.state = DVD_STATE_FATAL_ERROR;
  if (cb) cb(DVD_RESULT_FATAL_ERROR, fi);
}

void complete(void* arg) {
  Command* cmd = static_cast<Command*>(arg);
  if (driveState == DVD_STATE_FATAL_ERROR) {
    fail(cmd);
    return;
  }
  if (coverOpen || driveState != DVD_STATE_END) {
    hostSchedule(1, complete, cmd);  // the drive holds the read until it is well again
    return;
  }
  if (errorsToInject > 0 && goodBeforeErrors > 0) {
    --goodBeforeErrors;
  } else if (errorsToInject > 0) {
    --errorsToInject;
    fail(cmd);
    return;
  }
  DVDFileInfo* fi = cmd->fileInfo;
  std::FILE* f = fi->hostFile >= 0 && fi->hostFile < static_cast<s32>(files.size()) ? files[fi->hostFile] : nullptr;
  if (!f) {
    fail(cmd);
    return;
  }
  if (const char* why = changedUnderRead(static_cast<size_t>(fi->hostFile))) {
    refuse(fileNames[static_cast<size_t>(fi->hostFile)], why);
    fail(cmd);
    return;
  }
  std::memset(cmd->addr, 0, static_cast<size_t>(cmd->length));
  if (static_cast<u32>(cmd->offset) < fi->length) {
    size_t avail = fi->length - static_cast<u32>(cmd->offset);
    size_t want = static_cast<size_t>(cmd->length) < avail ? static_cast<size_t>(cmd->length) : avail;
    if (std::fseek(f, cmd->offset, SEEK_SET) != 0 || std::fread(cmd->addr, 1, want, f) != want) {
      // The host file failed under the read (an I/O error, or cut shorter since it was
      // opened): named once, so that a game waiting on it is not stuck without a word.
      const int err = errno;
      refuse(fileNames[static_cast<size_t>(fi->hostFile)],
             std::ferror(f) ? std::strerror(err) : "the file is shorter than when the run first opened it");
      std::clearerr(f);
      fail(cmd);
      return;
    }
  }
  s32 result = cmd->length;
  DVDCallback cb = fi->callback;
  forget(cmd);
  ++readsDone;
  coverOpenedSinceAccess = false;
  fi->cb.state = DVD_STATE_END;
  if (cb) cb(result, fi);
}

struct CanceledCall {
  DVDCallback cb;
  DVDFileInfo* fileInfo;
};

std::vector<CanceledCall*> canceled;  // waiting for their pump point

void deliverCanceled(void* arg) {
  CanceledCall* c = static_cast<CanceledCall*>(arg);
  DVDCallback cb = c->cb;
  DVDFileInfo* fi = c->fileInfo;
  std::erase(canceled, c);
  delete c;
  if (cb) cb(DVD_RESULT_CANCELED, fi);
}

}  // namespace

void hostDvdResetState() {
  for (Command* c : inFlight) {
    hostCancel(complete, c);
    delete c;
  }
  inFlight.clear();
  for (CanceledCall* c : canceled) {
    hostCancel(deliverCanceled, c);
    delete c;
  }
  canceled.clear();
  for (std::FILE* f : files) {
    if (f) std::fclose(f);
  }
  files.clear();
  fileNames.clear();
  realNames.clear();
  firstSeen.clear();
  reported.clear();
  rootDir.clear();
  rootReal.clear();
  readDelay = 1;
  driveState = DVD_STATE_END;
  coverOpen = false;
  coverOpenedSinceAccess = false;
  errorsToInject = 0;
  goodBeforeErrors = 0;
  readsDone = 0;
  std::memset(&diskId, 0, sizeof diskId);
  std::memcpy(diskId.gameName, "GQZJ", 4);
  std::memcpy(diskId.company, "01", 2);
}

BOOL hostDiscSetRoot(const char* dir) {
  char real[PATH_MAX];
  struct stat st;
  rootRefusal.clear();
  if (!dir) {
    rootRefusal = "no folder named";
    return FALSE;
  }
  if (!realpath(dir, real) || stat(real, &st) != 0) {
    rootRefusal = std::strerror(errno);
    return FALSE;
  }
  if (!S_ISDIR(st.st_mode)) {
    rootRefusal = "not a folder";
    return FALSE;
  }
  // The host's own root is never a disc: every file of the host would be on it.
  if (std::strcmp(real, "/") == 0) {
    rootRefusal = "the host's root folder is never taken as a disc";
    return FALSE;
  }
  rootDir = dir;
  rootReal = real;
  firstSeen.clear();  // another disc
  return TRUE;
}

const char* hostDiscRootRefusal() { return rootRefusal.c_str(); }

const char* hostDiscRoot() { return rootDir.c_str(); }
void hostDiscSetReadDelay(u32 retraces) { readDelay = retraces; }
void hostDiscSetDriveState(s32 state) { driveState = state; }
void hostDiscOpenCover() {
  coverOpen = true;
  coverOpenedSinceAccess = true;
}
void hostDiscCloseCover() { coverOpen = false; }
void hostDiscInjectError(u32 count, u32 after) {
  errorsToInject = count;
  goodBeforeErrors = after;
}
u32 hostDiscReadCount() { return readsDone; }

void DVDInit() {}

BOOL DVDOpen(const char* path, DVDFileInfo* fileInfo) {
  std::string real;
  if (!fileInfo || !resolve(path, &real)) return FALSE;
  std::FILE* f = std::fopen(real.c_str(), "rb");
  if (!f) return refuse(path, std::strerror(errno));
  struct stat st;
  const bool statted = fstat(fileno(f), &st) == 0;
  if (!statted || st.st_size > INT32_MAX) {
    const int err = errno;
    std::fclose(f);
    return refuse(path, statted ? "larger than a disc file can be (2 GB)" : std::strerror(err));
  }
  if (const char* why = changed(real, st)) {
    std::fclose(f);
    return refuse(path, why);
  }
  size_t slot = 0;
  while (slot < files.size() && files[slot]) ++slot;
  if (slot == files.size()) {
    files.push_back(nullptr);
    fileNames.emplace_back();
    realNames.emplace_back();
  }
  files[slot] = f;
  fileNames[slot] = path;
  realNames[slot] = real;
  fileInfo->cb.state = DVD_STATE_END;
  fileInfo->startAddr = 0;
  fileInfo->length = static_cast<u32>(st.st_size);
  fileInfo->callback = nullptr;
  fileInfo->hostFile = static_cast<s32>(slot);
  return TRUE;
}

BOOL DVDClose(DVDFileInfo* fileInfo) {
  if (!fileInfo || fileInfo->hostFile < 0 || fileInfo->hostFile >= static_cast<s32>(files.size()) ||
      !files[fileInfo->hostFile]) {
    return FALSE;
  }
  if (Command* c = findCommand(&fileInfo->cb)) {
    hostCancel(complete, c);
    forget(c);
  }
  std::fclose(files[fileInfo->hostFile]);
  files[fileInfo->hostFile] = nullptr;
  fileInfo->hostFile = -1;
  return TRUE;
}

BOOL DVDReadAsyncPrio(DVDFileInfo* fileInfo, void* addr, s32 length, s32 offset, DVDCallback callback, s32) {
  if (!fileInfo || !addr || length < 0 || offset < 0 || fileInfo->hostFile < 0 ||
      fileInfo->hostFile >= static_cast<s32>(files.size()) || !files[fileInfo->hostFile] ||
      findCommand(&fileInfo->cb)) {
    return FALSE;
  }
  Command* cmd = new Command{fileInfo, static_cast<u8*>(addr), length, offset};
  inFlight.push_back(cmd);
  fileInfo->callback = callback;
  fileInfo->cb.state = DVD_STATE_BUSY;
  hostSchedule(readDelay, complete, cmd);
  return TRUE;
}

BOOL DVDCancel(DVDCommandBlock* block) {
  Command* c = findCommand(block);
  if (!c) return block ? TRUE : FALSE;
  DVDFileInfo* fi = c->fileInfo;
  hostCancel(complete, c);
  forget(c);
  fi->cb.state = DVD_STATE_CANCELED;
  canceled.push_back(new CanceledCall{fi->callback, fi});
  hostSchedule(0, deliverCanceled, canceled.back());
  return TRUE;
}

s32 DVDGetDriveStatus() {
  if (coverOpen) return DVD_STATE_COVER_OPEN;
  if (driveState != DVD_STATE_END) return driveState;
  return inFlight.empty() ? DVD_STATE_END : DVD_STATE_BUSY;
}

BOOL DVDCheckDisk() { return coverOpenedSinceAccess ? FALSE : TRUE; }

s32 DVDGetCommandBlockStatus(const DVDCommandBlock* block) { return block->state; }

DVDDiskID* DVDGetCurrentDiskID() { return &diskId; }
