// The mix's WAV file (see wavout.h).
#include "platform/snd/wavout.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/host/internal.h"
#include "platform/include/host.h"

namespace {

void le16(u8* p, u32 v) {
  p[0] = static_cast<u8>(v);
  p[1] = static_cast<u8>(v >> 8);
}
void le32(u8* p, u32 v) {
  le16(p, v);
  le16(p + 2, v >> 16);
}
u32 le32At(const u8* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<u32>(p[3]) << 24; }

constexpr u32 kHeaderBytes = 44;
constexpr u32 kFrameBytes = 4;  // two 16-bit channels
// The RIFF chunk's 32-bit size counts the data and 36 header bytes.
constexpr u64 kFormatFrameLimit = (0xFFFFFFFFull - 36) / kFrameBytes;
u64 frameLimit = kFormatFrameLimit;

bool writeAll(int fd, const u8* p, size_t n, off_t at) {
  while (n > 0) {
    const ssize_t done = pwrite(fd, p, n, at);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      if (done == 0) errno = EIO;
      return false;
    }
    p += done, n -= static_cast<size_t>(done), at += done;
  }
  return true;
}

off_t dataOffset(u64 frames) { return static_cast<off_t>(kHeaderBytes + frames * kFrameBytes); }

}  // namespace

bool WavOut::targetOf(const char* path, std::string* target) {
  std::string at = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      *target = at;
      return true;
    }
    char real[PATH_MAX];
    if (realpath(at.c_str(), real)) {
      *target = real;
      return true;
    }
    if (errno != ENOENT) return false;
    // A link to nothing yet: followed by hand, the next link relative to this one's folder.
    char to[PATH_MAX];
    const ssize_t n = readlink(at.c_str(), to, sizeof to);
    if (n <= 0 || n == static_cast<ssize_t>(sizeof to)) {
      if (n >= 0) errno = ENAMETOOLONG;
      return false;
    }
    const size_t slash = at.rfind('/');
    at = to[0] == '/' || slash == std::string::npos ? std::string(to, n) : at.substr(0, slash + 1) + std::string(to, n);
  }
  errno = ELOOP;
  return false;
}

namespace {

constexpr char kPartSuffix[] = ".part";

}  // namespace

void WavOut::setFrameLimit(u64 frames) { frameLimit = std::min(frames, kFormatFrameLimit); }

bool WavOut::open(const char* path, u32 rate) {
  close();
  return start(path, rate);
}

// A fresh file for `path`: a temporary one beside it (made with O_EXCL, so never a file or
// link already there) with the mode the file has (a new file's as the umask gives), or the
// device itself.
bool WavOut::start(const char* path, u32 rate) {
  rate_ = rate;
  frames_ = 0;
  stopped_ = false;
  if (!targetOf(path, &path_)) return false;
  struct stat st;
  const bool exists = stat(path_.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return false;
  }
  if (exists && !S_ISREG(st.st_mode)) {
    writing_ = path_;
    if (!openDevice()) return false;
  } else {
    // A file there keeps its mode (the writer's rule), a new one gets the umask's.
    if (exists && access(path_.c_str(), W_OK) != 0) return false;
    file_.keepOnFailure();
    if (!makePart()) {
      const int why = errno;
      file_.abandon();
      fd_ = -1;
      errno = why;
      return false;
    }
    writing_ = file_.temporary();
  }
  if (fstat(fd_, &st) == 0) device_ = st.st_dev, inode_ = st.st_ino;
  if (writeHeader()) return true;
  const int why = errno;
  if (writing_ != path_)
    file_.abandon();
  else
    ::close(fd_);
  fd_ = -1;
  errno = why;
  return false;
}

// The .part beside the path, a whole WAV file from the moment it has its name: made without
// a name, its header written, then named. Where the file system makes no file without a
// name, it is named at once, and a stop before its header is written leaves it empty.
// FALSE, with errno.
bool WavOut::makePart() {
  if (file_.openUnnamed(path_, kPartSuffix)) {
    fd_ = file_.fd();
    if (!writeHeader()) return false;
    if (file_.name()) return true;
    file_.abandon();
  }
  if (!file_.open(path_, kPartSuffix)) {
    errno = file_.error();
    return false;
  }
  fd_ = file_.fd();
  return writeHeader();
}

namespace {
// A device is opened for writing without waiting for a reader or becoming the terminal.
constexpr int kDeviceFlags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
}  // namespace

const char* WavOut::cannotSeek(const char* path, const struct stat& st, int fd) {
  if (S_ISFIFO(st.st_mode)) return "a pipe";
  if (S_ISSOCK(st.st_mode)) return "a socket";
  if (!S_ISCHR(st.st_mode) && !S_ISBLK(st.st_mode)) return nullptr;
  const int own = fd >= 0 ? -1 : ::open(path, kDeviceFlags);
  if (fd < 0 && own < 0) return nullptr;  // not open, so never written either
  const bool seeks = lseek(fd >= 0 ? fd : own, 0, SEEK_SET) >= 0;
  if (own >= 0) ::close(own);
  return seeks ? nullptr : "a device that cannot seek";
}

// The device at path_, written in place: one that cannot go back to its start (a pipe, a
// terminal) cannot hold a WAV file, whose header is written last (ESPIPE). Never waits for
// a reader.
bool WavOut::openDevice() {
  fd_ = ::open(path_.c_str(), kDeviceFlags);
  if (fd_ < 0) return false;
  struct stat st;
  if (fstat(fd_, &st) != 0 || S_ISREG(st.st_mode) || cannotSeek(path_.c_str(), st, fd_) ||
      fcntl(fd_, F_SETFL, 0) != 0) {
    ::close(fd_);
    fd_ = -1;
    errno = ESPIPE;
    return false;
  }
  return true;
}

// Closes the file or device written; a temporary file stays under its name.
void WavOut::closeKeeping() {
  if (file_.fd() >= 0)
    file_.release();
  else if (fd_ >= 0)
    ::close(fd_);
  fd_ = -1;
}

WavOut::HandOver WavOut::handOver() {
  if (fd_ < 0) return {};
  HandOver h{writing_, device_, inode_};
  closeKeeping();
  frames_ = 0;
  return h;
}

// Opens the file handed over when it is the one start() made for path_ (the writer's
// checks: the same file, device and inode, under its name, no link on the way, no other link
// to it) of this writer's shape and rate, and gives the frames it holds; else 0 and why it
// is not taken, the file left as it is.
u64 WavOut::continued(const HandOver& from, std::string* why) {
  auto refuse = [&](const std::string& reason) {
    closeKeeping();
    *why = reason;
    return u64{0};
  };
  struct stat st;
  if (from.writing == path_) {  // a device
    writing_ = path_;
    if (!openDevice()) return refuse(std::string("cannot write it: ") + std::strerror(errno));
    if (fstat(fd_, &st) != 0 || st.st_dev != from.device || st.st_ino != from.inode)
      return refuse("it is not the device the run before wrote");
    device_ = st.st_dev, inode_ = st.st_ino;
    return ~u64{0};  // a device takes any count
  }
  file_.keepOnFailure();
  if (!file_.adopt(path_, from.writing, from.device, from.inode, kPartSuffix)) return refuse(file_.reason());
  fd_ = file_.fd();
  u8 h[kHeaderBytes];
  if (fstat(fd_, &st) != 0 || pread(fd_, h, sizeof h, 0) != static_cast<ssize_t>(sizeof h) ||
      std::memcmp(h, "RIFF", 4) != 0 || std::memcmp(h + 8, "WAVEfmt ", 8) != 0 || std::memcmp(h + 36, "data", 4) != 0 ||
      h[22] != 2 || h[34] != 16 || le32At(h + 24) != rate_)
    return refuse(from.writing + " does not hold this writer's sound");
  writing_ = from.writing;
  device_ = st.st_dev, inode_ = st.st_ino;
  const u64 bytes = static_cast<u64>(st.st_size) - kHeaderBytes;
  return std::min<u64>(bytes, le32At(h + 40)) / kFrameBytes;
}

bool WavOut::resume(const char* path, const HandOver& from, u64 frames, u32 rate) {
  close();
  rate_ = rate;
  frames_ = 0;
  stopped_ = false;
  if (!targetOf(path, &path_)) return false;
  std::string why;
  const u64 held = continued(from, &why);
  if (!why.empty()) {
    std::fprintf(
        stderr, "host: %s: the sound before the restart is left out (%s): the audio file starts again at the restart\n",
        path_.c_str(), why.c_str());
    if (!start(path, rate)) return false;
  }
  // The file's own length bounds what is taken from the hand-over.
  frames = std::min({frames, why.empty() ? held : 0, frameLimit});
  stopped_ = frames >= frameLimit;  // said by the program before
  if (setLength(frames)) return true;
  const int code = errno;
  closeKeeping();  // the hand-over's file stays as it was handed over
  errno = code;
  return false;
}

// The sound cut or padded with quiet to `frames` frames (a device takes the count as it is).
bool WavOut::setLength(u64 frames) {
  frames_ = frames;
  if (writing_ != path_ && ftruncate(fd_, dataOffset(frames)) != 0) return false;
  return writeHeader();
}

bool WavOut::close() {
  if (fd_ < 0) return true;
  bool ok = true;
  if (!setLength(frames_) && !stopped_) {
    fail();
    ok = false;
  }
  if (writing_ != path_)
    ok = place() && ok;
  else
    ::close(fd_);
  fd_ = -1;
  frames_ = 0;
  return ok;
}

// The temporary file put in place by the writer (flushed to the disk, its names checked, the
// folder flushed after), so that a power cut leaves the old file or the new one. A failure
// is named with where the sound is, by looking.
bool WavOut::place() {
  const int kept = dup(fd_);  // the sound, should the file's name be lost on the way
  if (file_.commit()) {
    if (kept >= 0) ::close(kept);
    return true;
  }
  const std::string where = file_.whereNow();
  const std::string at = where.empty() ? rescue(kept) : "the sound is in " + where;
  if (!where.empty() && kept >= 0) ::close(kept);
  file_.release();
  std::fprintf(stderr, "host: %s: the audio file: %s (%s)\n", path_.c_str(), file_.reason().c_str(), at.c_str());
  return false;
}

// The file written, open as `from`, has no name of its own any more: its sound copied into a
// fresh file put in place under the path. Where the sound is then, for the message.
std::string WavOut::rescue(int from) {
  struct stat st;
  const bool named = from >= 0 && fstat(from, &st) == 0 && st.st_nlink > 0;
  HostAtomicFile copy;
  copy.keepOnFailure();
  bool ok = from >= 0 && copy.open(path_, kPartSuffix);
  std::vector<u8> chunk(ok ? 1u << 20 : 0);
  for (off_t at = 0; ok;) {
    const ssize_t n = pread(from, chunk.data(), chunk.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    ok = copy.write(chunk.data(), static_cast<size_t>(n));
    at += n;
  }
  if (from >= 0) ::close(from);
  const char* lost = named ? "the sound is in a file this run can no longer name" : "the sound is lost";
  if (!ok) {
    copy.abandon();
    return std::string(lost) + (copy.reason().empty() ? "" : " (a copy cannot be made: " + copy.reason() + ")");
  }
  if (copy.commit()) return "the sound is in " + path_ + " all the same, copied from the file written";
  const std::string where = copy.whereNow();
  copy.release();
  return where.empty() ? std::string(lost) : "the sound is in " + where + ", a copy that cannot be put in place either";
}

void WavOut::write(const s16* samples, u64 frames) {
  if (fd_ < 0 || stopped_ || frames == 0) return;
  const u64 room = frameLimit > frames_ ? frameLimit - frames_ : 0;
  const u64 n = std::min(frames, room);
  std::vector<u8> out(n * kFrameBytes);
  for (u64 i = 0; i < n * 2; ++i) le16(&out[i * 2], static_cast<u16>(samples[i]));
  if (!writeAt(out.data(), out.size(), dataOffset(frames_))) return fail();
  frames_ += n;
  if (!writeHeader()) return fail();
  if (n < frames) {
    stopped_ = true;
    const u64 seconds = frames_ / rate_;
    std::fprintf(stderr,
                 "host: %s: the audio file ends after %llu:%02llu:%02llu (%llu frames), the most a WAV file holds; "
                 "the rest of the run is not in it\n",
                 path_.c_str(), static_cast<unsigned long long>(seconds / 3600),
                 static_cast<unsigned long long>(seconds / 60 % 60), static_cast<unsigned long long>(seconds % 60),
                 static_cast<unsigned long long>(frames_));
  }
}

// Named once; the file keeps the sound written before, and the run stops at the frame's end.
void WavOut::fail() {
  std::fprintf(stderr, "host: %s: cannot write the audio file: %s\n", path_.c_str(), std::strerror(errno));
  stopped_ = true;
  hostStopAtFrameEnd(HOST_EXIT_BAD_OPTION);
}

bool WavOut::writeHeader() {
  u8 h[kHeaderBytes];
  const u32 dataBytes = static_cast<u32>(frames_ * kFrameBytes);
  std::memcpy(h, "RIFF", 4);
  le32(h + 4, 36 + dataBytes);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  le32(h + 16, 16);
  le16(h + 20, 1);  // PCM
  le16(h + 22, 2);
  le32(h + 24, rate_);
  le32(h + 28, rate_ * kFrameBytes);
  le16(h + 32, kFrameBytes);
  le16(h + 34, 16);
  std::memcpy(h + 36, "data", 4);
  le32(h + 40, dataBytes);
  return writeAt(h, sizeof h, 0);
}

// A step of the file's writes (the host's file steps: tests fail or stop one).
bool WavOut::writeAt(const u8* p, size_t n, off_t at) {
  if (const int code = hostFileStep("write", writing_)) {
    errno = code;
    return false;
  }
  return writeAll(fd_, p, n, at);
}
