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

// The file a path names: a link's target, so that a link to a file is written through.
std::string targetOf(const char* path) {
  struct stat st;
  char real[PATH_MAX];
  if (lstat(path, &st) == 0 && S_ISLNK(st.st_mode) && realpath(path, real)) return real;
  return path;
}

// A file beside `path` named after it (PATH.SOMETHING, as start()'s PATH.XXXXXX.part).
bool besidePath(const std::string& path, const std::string& writing) {
  return writing.size() > path.size() + 1 && writing.compare(0, path.size(), path) == 0 &&
         writing[path.size()] == '.' && writing.find('/', path.size()) == std::string::npos;
}

}  // namespace

void WavOut::setFrameLimit(u64 frames) { frameLimit = std::min(frames, kFormatFrameLimit); }

bool WavOut::open(const char* path, u32 rate) {
  close();
  return start(path, rate);
}

// A fresh file for `path`: a temporary one beside it with the mode the file has (a new file's
// as the umask gives), or the device itself.
bool WavOut::start(const char* path, u32 rate) {
  rate_ = rate;
  frames_ = 0;
  stopped_ = false;
  path_ = targetOf(path);
  struct stat st;
  const bool exists = stat(path_.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return false;
  }
  if (exists && !S_ISREG(st.st_mode)) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
    writing_ = path_;
  } else {
    if (exists && access(path_.c_str(), W_OK) != 0) return false;
    std::vector<char> name(path_.begin(), path_.end());
    const char kSuffix[] = ".XXXXXX.part";
    name.insert(name.end(), kSuffix, kSuffix + sizeof kSuffix);
    fd_ = mkostemps(name.data(), 5, O_CLOEXEC);
    if (fd_ >= 0) {
      writing_ = name.data();
      mode_t mode = st.st_mode & 07777;
      if (!exists) {
        mode = umask(0);
        umask(mode);
        mode = 0666 & ~mode;
      }
      fchmod(fd_, mode);
    }
  }
  if (fd_ < 0) return false;
  if (writeHeader()) return true;
  const int why = errno;
  ::close(fd_);
  if (writing_ != path_) unlink(writing_.c_str());
  fd_ = -1;
  errno = why;
  return false;
}

bool WavOut::resume(const char* path, const char* writing, u64 frames, u32 rate) {
  close();
  rate_ = rate;
  path_ = targetOf(path);
  writing_ = writing;
  const bool inPlace = writing_ == path_;
  fd_ = ::open(writing, (inPlace ? O_WRONLY : O_RDWR) | O_CLOEXEC);
  u8 h[kHeaderBytes];
  struct stat st;
  // Only what start() makes is continued: the device itself, or a file beside the path,
  // named after it, in this writer's own shape and rate. A hand-over naming anything else
  // (stale or set by hand) starts afresh rather than cut or rename a file elsewhere.
  const bool ours =
      fd_ >= 0 && fstat(fd_, &st) == 0 &&
      (inPlace ? !S_ISREG(st.st_mode)
               : besidePath(path_, writing_) && S_ISREG(st.st_mode) && pread(fd_, h, sizeof h, 0) == sizeof h &&
                     std::memcmp(h, "RIFF", 4) == 0 && std::memcmp(h + 8, "WAVEfmt ", 8) == 0 &&
                     std::memcmp(h + 36, "data", 4) == 0 && h[22] == 2 && h[34] == 16 && le32At(h + 24) == rate);
  if (!ours) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!start(path, rate)) return false;
  }
  stopped_ = frames >= frameLimit;  // said by the program before
  if (setLength(std::min(frames, frameLimit))) return true;
  const int why = errno;
  ::close(fd_);
  fd_ = -1;
  errno = why;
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
  if (writing_ != path_) ok = place() && ok;
  ::close(fd_);
  fd_ = -1;
  frames_ = 0;
  return ok;
}

// The temporary file flushed to the disk and renamed to the path, its folder flushed after,
// so that a power cut leaves the old file or the new one. A failure is named with where the
// sound is: still in the temporary file, or lost with it when that was removed.
bool WavOut::place() {
  const char* step = "cannot write the audio file";
  bool done = fsync(fd_) == 0;
  if (done) {
    step = "cannot put the audio file in place";
    done = std::rename(writing_.c_str(), path_.c_str()) == 0;
  }
  if (done) {
    step = "cannot flush the audio file's folder";
    done = hostSyncFolder(path_, nullptr);
  }
  if (done) return true;
  const int why = errno;
  struct stat st;
  const bool kept = fstat(fd_, &st) == 0 && st.st_nlink > 0 && access(writing_.c_str(), F_OK) == 0;
  std::fprintf(stderr, "host: %s: %s: %s (%s%s)\n", path_.c_str(), step, std::strerror(why),
               kept ? "the sound is in " : "the sound is lost: its temporary file was removed",
               kept ? writing_.c_str() : "");
  return false;
}

void WavOut::write(const s16* samples, u64 frames) {
  if (fd_ < 0 || stopped_ || frames == 0) return;
  const u64 room = frameLimit > frames_ ? frameLimit - frames_ : 0;
  const u64 n = std::min(frames, room);
  std::vector<u8> out(n * kFrameBytes);
  for (u64 i = 0; i < n * 2; ++i) le16(&out[i * 2], static_cast<u16>(samples[i]));
  if (!writeAll(fd_, out.data(), out.size(), dataOffset(frames_))) return fail();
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
  return writeAll(fd_, h, sizeof h, 0);
}
