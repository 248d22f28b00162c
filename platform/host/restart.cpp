// The restart's hand-over: one record, in a sealed memory file that the program left open as
// it ran itself again, named by kHostRestartEnv. The record names the process that made it
// (its id and start time, which an exec keeps), so that a run started by anything but this
// process's own restart is refused, whatever its environment holds.
//
// Layout (numbers little-endian): "QZRESTRT", u32 version 3; u64 pid, u64 start time; u32
// part, u32 reset code; u64 frames; u32 end status (two's complement); u32 stop signals
// held (bit 1 << signal: SIGHUP, SIGINT, SIGTERM); u8 live, u64 late, gaps, cuts; u8 live
// play held (bit 0 the player's pads, bit 1 full screen); the audio file: str writing, u64
// device, u64 inode, u64 played; the pad script, the microphone's sound, the settings: str
// path, str bytes each; u8 settings named; u32
// folders, then each: u32 slot, u32 descriptor, u64 device, u64 inode, str path. A str is a
// u32 length and that many bytes. Nothing follows.
#include "platform/host/restart.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/host/internal.h"
#include "platform/include/mic.h"

namespace {

constexpr char kMagic[8] = {'Q', 'Z', 'R', 'E', 'S', 'T', 'R', 'T'};
constexpr u32 kVersion = 3;
// A record's bounds: what a run can hold (counts far past what a run of 60 frames a second
// reaches).
constexpr u32 kPartsMost = 1u << 30;
constexpr u64 kCountMost = u64{1} << 62;
// A path: a folder's that opens, and a name in it (the audio file's .part is named in its
// open folder, so its whole path may be longer than a path that opens).
constexpr size_t kPathMost = PATH_MAX + NAME_MAX + 1;
constexpr size_t kMicBytesMost = size_t{2} * HOST_SOUND_MAX_SECONDS * MIC_SAMPLE_RATE;
// The seals of the record's file: nothing can change its bytes or take the seals off.
constexpr int kSeals = F_SEAL_SEAL | F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE;
constexpr const char* kFileName = "quizmain restart";

class Writer {
 public:
  void u8v(u8 v) { out_.push_back(static_cast<char>(v)); }
  void u32v(u32 v) {
    for (int i = 0; i < 4; ++i) u8v(static_cast<u8>(v >> (8 * i)));
  }
  void u64v(u64 v) {
    for (int i = 0; i < 8; ++i) u8v(static_cast<u8>(v >> (8 * i)));
  }
  void str(const std::string& s) {
    u32v(static_cast<u32>(s.size()));
    out_ += s;
  }
  std::string& bytes() { return out_; }

 private:
  std::string out_;
};

// Reads from the record's bytes, never past their end: a read past it fails the reader, and
// every later read gives 0.
class Reader {
 public:
  Reader(const void* data, size_t size) : at_(static_cast<const u8*>(data)), left_(size) {}
  bool ok() const { return ok_; }
  size_t left() const { return left_; }
  u64 num(int bytes) {
    if (!take(static_cast<size_t>(bytes))) return 0;
    u64 v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<u64>(at_[i - bytes]) << (8 * i);
    return v;
  }
  u8 u8v() { return static_cast<u8>(num(1)); }
  u32 u32v() { return static_cast<u32>(num(4)); }
  u64 u64v() { return num(8); }
  // A string of at most `most` bytes.
  std::string str(size_t most) {
    const u32 n = u32v();
    if (n > most || !take(n)) {
      ok_ = false;
      return {};
    }
    return std::string(reinterpret_cast<const char*>(at_ - n), n);
  }
  const u8* raw(size_t n) { return take(n) ? at_ - n : nullptr; }

 private:
  bool take(size_t n) {
    if (!ok_ || n > left_) return ok_ = false;
    at_ += n;
    left_ -= n;
    return true;
  }
  const u8* at_;
  size_t left_;
  bool ok_ = true;
};

bool fail(std::string* why, const char* what) {
  *why = what;
  return false;
}

// A path as the record holds one: no NUL byte in it, within the system's bound.
bool pathValid(const std::string& path) { return path.size() < kPathMost && path.find('\0') == std::string::npos; }

bool readValid(const HostRestartRecord::Read& r, size_t most) {
  return pathValid(r.path) && r.bytes.size() <= most && (!r.path.empty() || r.bytes.empty());
}

// The fields' bounds, read or to be written; "" when all hold.
const char* recordFault(const HostRestartRecord& r) {
  if (r.part < 1 || r.part > kPartsMost) return "a part out of range";
  if (r.resetCode & OS_RESETCODE_RESTART) return "a reset code with the restart bit";
  if (r.frames < 0 || static_cast<u64>(r.frames) > kCountMost) return "a frame count out of range";
  if (r.endStatus < -1 || r.endStatus > 255) return "an end status out of range";
  if (r.stopsHeld & ~((1u << SIGHUP) | (1u << SIGINT) | (1u << SIGTERM))) return "a held signal not a stop signal";
  const HostLiveCounts& l = r.live;
  if (l.late > kCountMost || l.gaps > kCountMost || l.cuts > kCountMost || (!l.any && (l.late || l.gaps || l.cuts)))
    return "live counts out of range";
  if (!l.any && (r.liveHeld.player || r.liveHeld.fullscreen)) return "live play held in a run not live";
  const HostSndWavHandOver& a = r.audio;
  if (!pathValid(a.writing) || (a.writing.empty() ? (a.device || a.inode || a.played != -1)
                                                  : (a.played < 0 || a.played > kHostRestartPlayedMost)))
    return "an audio file out of range";
  if (!readValid(r.pads, kHostPadScriptMax)) return "a pad script out of range";
  if (!readValid(r.mic, kMicBytesMost) || r.mic.bytes.size() % 2 != 0) return "a sound out of range";
  if (!readValid(r.settings, kHostSettingsMax)) return "settings out of range";
  if (r.folders.size() > 2) return "more than two card folders";
  bool slots[2] = {false, false};
  for (const HostRestartRecord::Folder& f : r.folders) {
    if (f.slot > 1 || slots[f.slot] || f.fd < 0 || f.path.empty() || !pathValid(f.path))
      return "a card folder out of range";
    slots[f.slot] = true;
  }
  // One descriptor for both slots: the slot that is not given it would close it at the settle.
  if (r.folders.size() == 2 && r.folders[0].fd == r.folders[1].fd) return "one descriptor for both card folders";
  return "";
}

void writeRead(Writer* w, const HostRestartRecord::Read& r) {
  w->str(r.path);
  w->str(r.bytes);
}

void readRead(Reader* in, HostRestartRecord::Read* r, size_t most) {
  r->path = in->str(kPathMost);
  r->bytes = in->str(most);
}

// The start time of this process, in clock ticks after the boot (field 22 of
// /proc/self/stat, after the command's name in parentheses, which may hold anything).
u64 processStart() {
  std::string stat;
  const bool read = hostReadWholeFile("/proc/self/stat", "process status", 4096, &stat, nullptr, 0);
  const size_t name = stat.rfind(')');
  if (!read || name == std::string::npos) hostFatal("restart: cannot read this process's start time");
  size_t at = name + 1;
  for (int field = 3; field < 22 && at != std::string::npos; ++field) at = stat.find(' ', at + 1);
  if (at == std::string::npos) hostFatal("restart: cannot read this process's start time");
  return std::strtoull(stat.c_str() + at + 1, nullptr, 10);
}

// The record taken, until hostRestartSettle.
std::optional<HostRestartRecord>& taken() {
  static std::optional<HostRestartRecord> record;
  return record;
}

// Whether the folder's descriptor is open on the folder the record names.
bool folderHeld(const HostRestartRecord::Folder& f) {
  struct stat st;
  return fstat(f.fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_dev == f.device && st.st_ino == f.inode;
}

// Whether `fd` is a memory file sealed as a record is.
bool sealed(int fd) {
  const int seals = fcntl(fd, F_GET_SEALS);
  return seals >= 0 && (seals & kSeals) == kSeals;
}

// Why the sealed memory file open at `fd` cannot be a restart's ("" when it can), its bytes
// read.
std::string recordFile(int fd, std::string* bytes) {
  char link[64];
  const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link, sizeof link);
  const std::string name = "/memfd:" + std::string(kFileName) + " ";
  struct stat st;
  if (n < 0 || std::string(link, static_cast<size_t>(n)).compare(0, name.size(), name) != 0)
    return "not the memory file of a restart";
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<u64>(st.st_size) > kHostRestartRecordMost)
    return "larger than a restart's record";
  if (lseek(fd, 0, SEEK_SET) != 0 ||
      !hostReadOpenedFile(fd, kFileName, "record", kHostRestartRecordMost, bytes, nullptr, 0))
    return "cannot be read";
  return "";
}

// Reads the record the variable's value names into `out`: "" or why it is not one.
std::string readRecord(const std::string& value, HostRestartRecord* out) {
  const size_t digits = std::strspn(value.c_str(), "0123456789");
  if (digits == 0 || digits > 9 || digits != value.size()) return "not a descriptor's number";
  const int fd = std::atoi(value.c_str());
  if (!sealed(fd)) return "not a sealed memory file";  // no file of the program's: left open
  std::string bytes;
  std::string why = recordFile(fd, &bytes);
  close(fd);
  if (why.empty() && !hostRestartRecordParse(bytes.data(), bytes.size(), out, &why))
    why = "not a restart's record: " + why;
  if (!why.empty()) return why;
  u64 pid = 0, started = 0;
  hostRestartProcess(&pid, &started);
  if (out->pid != pid || out->started != started) return "a record of another process";
  for (const HostRestartRecord::Folder& f : out->folders) {
    if (!folderHeld(f)) return "its card folder is not open as it names it";
  }
  return "";
}

}  // namespace

std::string hostRestartRecordBytes(const HostRestartRecord& r) {
  Writer w;
  w.bytes().append(kMagic, sizeof kMagic);
  w.u32v(kVersion);
  w.u64v(r.pid);
  w.u64v(r.started);
  w.u32v(r.part);
  w.u32v(r.resetCode);
  w.u64v(static_cast<u64>(r.frames));
  w.u32v(static_cast<u32>(r.endStatus));
  w.u32v(r.stopsHeld);
  w.u8v(r.live.any ? 1 : 0);
  w.u64v(r.live.late);
  w.u64v(r.live.gaps);
  w.u64v(r.live.cuts);
  w.u8v(static_cast<u8>((r.liveHeld.player ? 1 : 0) | (r.liveHeld.fullscreen ? 2 : 0)));
  w.str(r.audio.writing);
  w.u64v(r.audio.device);
  w.u64v(r.audio.inode);
  w.u64v(static_cast<u64>(r.audio.played));
  writeRead(&w, r.pads);
  writeRead(&w, r.mic);
  writeRead(&w, r.settings);
  w.u8v(r.settingsNamed ? 1 : 0);
  w.u32v(static_cast<u32>(r.folders.size()));
  for (const HostRestartRecord::Folder& f : r.folders) {
    w.u32v(f.slot);
    w.u32v(static_cast<u32>(f.fd));
    w.u64v(f.device);
    w.u64v(f.inode);
    w.str(f.path);
  }
  return std::move(w.bytes());
}

bool hostRestartRecordParse(const void* data, size_t size, HostRestartRecord* out, std::string* why) {
  if (size > kHostRestartRecordMost) return fail(why, "too large");
  Reader in(data, size);
  const u8* magic = in.raw(sizeof kMagic);
  if (!magic || std::memcmp(magic, kMagic, sizeof kMagic) != 0) return fail(why, "no record's mark");
  if (const u32 version = in.u32v(); in.ok() && version != kVersion) return fail(why, "another version");
  HostRestartRecord r;
  r.pid = in.u64v();
  r.started = in.u64v();
  r.part = in.u32v();
  r.resetCode = in.u32v();
  r.frames = static_cast<s64>(in.u64v());
  r.endStatus = static_cast<s32>(in.u32v());
  r.stopsHeld = in.u32v();
  const u8 live = in.u8v();
  r.live = {in.u64v(), in.u64v(), in.u64v(), live == 1};
  const u8 held = in.u8v();
  r.liveHeld = {(held & 1) != 0, (held & 2) != 0};
  r.audio.writing = in.str(kPathMost);
  r.audio.device = in.u64v();
  r.audio.inode = in.u64v();
  r.audio.played = static_cast<s64>(in.u64v());
  readRead(&in, &r.pads, kHostPadScriptMax);
  readRead(&in, &r.mic, kMicBytesMost);
  readRead(&in, &r.settings, kHostSettingsMax);
  const u8 named = in.u8v();
  r.settingsNamed = named == 1;
  const u32 folders = in.u32v();
  for (u32 i = 0; in.ok() && i < folders && i < 3; ++i) {
    HostRestartRecord::Folder f;
    f.slot = in.u32v();
    f.fd = static_cast<s32>(in.u32v());
    f.device = in.u64v();
    f.inode = in.u64v();
    f.path = in.str(kPathMost);
    r.folders.push_back(std::move(f));
  }
  if (!in.ok()) return fail(why, "cut short");
  if (in.left() != 0) return fail(why, "bytes after its end");
  if (live > 1 || named > 1 || held > 3) return fail(why, "a flag out of range");
  if (const char* fault = recordFault(r); *fault) return fail(why, fault);
  *out = std::move(r);
  return true;
}

void hostRestartProcess(u64* pid, u64* started) {
  *pid = static_cast<u64>(getpid());
  *started = processStart();
}

void hostRestartLeave(const HostRestartRecord& r) {
  if (const char* fault = recordFault(r); *fault) hostFatal("restart: the run cannot be handed over: %s", fault);
  const std::string bytes = hostRestartRecordBytes(r);
  // Left open across the exec (no MFD_CLOEXEC), and the card's folders with it.
  const int fd = memfd_create(kFileName, MFD_ALLOW_SEALING);
  int code = fd < 0 ? errno : hostWriteAll(fd, bytes.data(), bytes.size());
  if (code == 0 && fcntl(fd, F_ADD_SEALS, kSeals) != 0) code = errno;
  for (const HostRestartRecord::Folder& f : r.folders) {
    if (code == 0 && fcntl(f.fd, F_SETFD, 0) != 0) code = errno;
  }
  if (code != 0) hostFatal("restart: the run cannot be handed over: %s", std::strerror(code));
  setenv(kHostRestartEnv, std::to_string(fd).c_str(), 1);
}

BOOL hostRestartTake(char* err, int errLen) {
  hostRestartSettle();
  hostOsSetRestartCode(-1);
  const char* value = std::getenv(kHostRestartEnv);
  if (!value) return TRUE;
  const std::string handed = value;
  unsetenv(kHostRestartEnv);  // for no program this one runs
  HostRestartRecord r;
  if (const std::string why = readRecord(handed, &r); !why.empty()) {
    hostMessage(err, errLen, "%s=%s: %s (only the program's own restart sets it)", kHostRestartEnv, handed.c_str(),
                why.c_str());
    return FALSE;
  }
  for (const HostRestartRecord::Folder& f : r.folders) fcntl(f.fd, F_SETFD, FD_CLOEXEC);
  hostOsSetRestartCode(r.resetCode);
  hostStopSignalsHeldByRestart(r.stopsHeld);
  taken() = std::move(r);
  return TRUE;
}

const HostRestartRecord* hostRestarted() {
  const std::optional<HostRestartRecord>& r = taken();
  return r ? &*r : nullptr;
}

bool hostRestartRead(HostRestartRecord::Read HostRestartRecord::*which, const char* path, std::string* bytes) {
  const HostRestartRecord* r = hostRestarted();
  if (!r || (r->*which).path.empty() || (r->*which).path != path) return false;
  *bytes = (r->*which).bytes;
  return true;
}

int hostRestartFolder(const std::string& dir) {
  std::optional<HostRestartRecord>& r = taken();
  if (!r) return -1;
  std::vector<HostRestartRecord::Folder>& folders = r->folders;
  struct stat now;
  for (auto it = folders.begin(); it != folders.end(); ++it) {
    if (it->path != dir || stat(dir.c_str(), &now) != 0 || now.st_dev != it->device || now.st_ino != it->inode)
      continue;
    const int fd = it->fd;
    folders.erase(it);
    return fd;
  }
  return -1;
}

void hostRestartSettle() {
  std::optional<HostRestartRecord>& r = taken();
  if (!r) return;
  for (const HostRestartRecord::Folder& f : r->folders) close(f.fd);
  r.reset();
}
