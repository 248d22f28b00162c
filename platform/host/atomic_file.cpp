// Replacing a file so that a reader, a kill or a power cut finds the old file or the new one,
// never a part: the bytes go to a fresh temporary file beside the target (a name nobody else
// has, made with O_EXCL so that no planted link or file is written through), are flushed to
// the disk, and the temporary file is renamed over the target; the folder is flushed after.
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/host/internal.h"

namespace {

HostFileStepHook stepHook = nullptr;

// The longest name a folder entry may have on the file systems we run on.
constexpr size_t kNameMax = 255;

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Six letters or digits nobody can guess, so that names do not collide across processes.
constexpr size_t kTagLength = 6;
std::string randomTag() {
  static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::atomic<unsigned> counter{0};
  unsigned char bytes[kTagLength];
  if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    // No entropy yet: the process, the time and a count still make a name that O_EXCL checks.
    unsigned v =
        static_cast<unsigned>(getpid()) * 2654435761u ^ static_cast<unsigned>(time(nullptr)) ^ ++counter * 40503u;
    for (unsigned char& b : bytes) {
      b = static_cast<unsigned char>(v);
      v = v * 1103515245u + 12345u;
    }
  }
  std::string tag;
  for (unsigned char b : bytes) tag.push_back(alphabet[b % (sizeof alphabet - 1)]);
  return tag;
}

std::string reasonText(const char* what, int code) { return std::string(what) + ": " + std::strerror(code); }

}  // namespace

void hostSetFileStepHook(HostFileStepHook hook) { stepHook = hook; }

void hostFileStep(const char* step, const std::string& path) {
  if (stepHook) stepHook(step, path.c_str());
}

std::string hostTemporaryName(const std::string& target, const std::string& tag, const char* suffix) {
  std::string base = baseOf(target);
  const size_t tail = 1 + tag.size() + std::strlen(suffix);  // ".TAG" and the suffix
  if (base.size() + tail > kNameMax) base.resize(hostCharStart(base, kNameMax - tail));
  const std::string folder = folderOf(target);
  std::string name = base + "." + tag + suffix;
  if (target.find('/') == std::string::npos) return name;
  return (folder == "/" ? "" : folder) + "/" + name;
}

bool hostIsTemporaryName(const std::string& targetName, const std::string& entry, const char* suffix) {
  if (targetName.empty() || targetName.find('/') != std::string::npos) return false;
  const std::string shape = hostTemporaryName(targetName, std::string(kTagLength, 'X'), suffix);
  if (entry.size() != shape.size()) return false;
  const size_t tag = shape.size() - std::strlen(suffix) - kTagLength;
  for (size_t i = 0; i < shape.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(entry[i]);
    if (i >= tag && i < tag + kTagLength ? !(c < 0x80 && std::isalnum(c)) : entry[i] != shape[i]) return false;
  }
  return true;
}

int hostSyncFolder(const std::string& path) {
  hostFileStep("sync folder", path);
  const int fd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int code = fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  // A file system that cannot flush a folder (EINVAL) has nothing to flush.
  return code == EINVAL ? 0 : code;
}

int hostRemoveFile(const std::string& path) {
  hostFileStep("remove", path);
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return 0;
  return errno;
}

HostAtomicFile::~HostAtomicFile() { abandon(); }

bool HostAtomicFile::fail(const char* what, int code) {
  error_ = code ? code : EIO;
  reason_ = reasonText(what, error_);
  abandon();
  return false;
}

bool HostAtomicFile::open(const std::string& target, const char* suffix) {
  abandon();
  target_ = target;
  error_ = 0;
  reason_.clear();
  // A file already there keeps its permissions; a new one gets the usual ones less the umask.
  mode_t mode = 0666;
  struct stat st;
  const bool keepMode = ::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  if (keepMode) mode = st.st_mode & 07777;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = hostTemporaryName(target, randomTag(), suffix);
    hostFileStep("create", name);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) {
      fd_ = fd;
      temp_ = name;
      if (keepMode) (void)fchmod(fd_, mode);
      return true;
    }
    if (errno != EEXIST) return fail("cannot make a temporary file beside it", errno);
  }
  return fail("cannot make a temporary file beside it", EEXIST);
}

std::FILE* HostAtomicFile::stream() {
  if (!stream_ && fd_ >= 0) {
    stream_ = fdopen(fd_, "wb");
    if (!stream_) fail("cannot write the temporary file", errno);
  }
  return stream_;
}

bool HostAtomicFile::write(const void* bytes, size_t size) {
  if (fd_ < 0) return false;
  if (stream_) {
    if (size && std::fwrite(bytes, 1, size, stream_) != size) return fail("cannot write it", errno);
    return true;
  }
  hostFileStep("write", temp_);
  const char* p = static_cast<const char*>(bytes);
  while (size > 0) {
    const ssize_t n = ::write(fd_, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail("cannot write it", n < 0 ? errno : ENOSPC);
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool HostAtomicFile::commit() {
  if (fd_ < 0) return false;
  if (stream_) {
    hostFileStep("write", temp_);
    if (std::fflush(stream_) != 0 || std::ferror(stream_)) return fail("cannot write it", errno);
  }
  hostFileStep("sync", temp_);
  if (fsync(fd_) != 0) return fail("cannot flush it to the disk", errno);
  hostFileStep("close", temp_);
  const int closed = stream_ ? std::fclose(stream_) : ::close(fd_);
  const int closeCode = errno;
  stream_ = nullptr;
  fd_ = -1;
  if (closed != 0) return fail("cannot write it", closeCode);
  hostFileStep("rename", temp_);
  if (std::rename(temp_.c_str(), target_.c_str()) != 0) return fail("cannot put it in place", errno);
  temp_.clear();
  // The new name is in place; a folder that cannot be flushed leaves it there (only a power
  // cut could still lose the rename), so that is not a failure of the write.
  hostSyncFolder(target_);
  return true;
}

void HostAtomicFile::abandon() {
  if (stream_) {
    std::fclose(stream_);
    stream_ = nullptr;
    fd_ = -1;
  } else if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temp_.empty()) {
    hostRemoveFile(temp_);
    temp_.clear();
  }
}

bool hostWriteFileAtomic(const std::string& target, const void* bytes, size_t size, std::string* why, int* code) {
  HostAtomicFile file;
  const bool ok = file.open(target) && file.write(bytes, size) && file.commit();
  if (!ok) {
    if (why) *why = file.reason();
    if (code) *code = file.error();
  }
  return ok;
}
