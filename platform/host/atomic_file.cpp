// Replacing a file so that a reader, a kill or a power cut finds the old file or the new one,
// never a part, and so that nothing but the file written here is ever put under the
// target's name. The bytes go to a fresh temporary file beside the target (a name nobody
// else has, made with O_EXCL|O_NOFOLLOW so that no planted link or file is written through),
// are flushed to the disk, and the temporary file is swapped into the target's name; the
// folder is flushed after. Every name is taken relative to the folder opened at the start,
// and the file under a name is checked (the open file's device and inode, a regular file
// with one link, no link followed) before the swap and after it: the swap exchanges the two
// names (renameat2 RENAME_EXCHANGE, or RENAME_NOREPLACE when the target is not there), so
// that a name found holding something else can be put back as it was.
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
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "platform/host/internal.h"
#include "platform/include/host.h"

namespace {

HostFileStepHook stepHook = nullptr;
HostFileFaultHook faultHook = nullptr;
std::string fixedTag;                          // tests: the tag of every temporary name
std::set<std::pair<u64, u64>> unflushedNamed;  // folders (device, inode) named as not flushed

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
  if (!fixedTag.empty()) return fixedTag;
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

// What a name holds that is not the file written, for a message.
const char* kindOf(const struct stat& st) {
  if (S_ISLNK(st.st_mode)) return "a symbolic link";
  if (S_ISDIR(st.st_mode)) return "a folder";
  if (S_ISREG(st.st_mode)) return "another file";
  return "something that is not a file";
}

// The folder open at `fd` flushed to the disk: 0, or errno. A folder open only as a path
// (O_PATH) is opened again for reading, which a folder the user may write and enter but
// not read refuses (EACCES). A file system that cannot flush a folder (EINVAL) has nothing
// to flush.
int flushFolder(int fd, const std::string& changed) {
  if (const int code = hostFileStep("sync folder", changed)) return code;
  const int dir = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return errno;
  const int code = fsync(dir) == 0 ? 0 : errno;
  ::close(dir);
  return code == EINVAL ? 0 : code;
}

// The rule for a folder that cannot be flushed: its change (`done`: "PATH is in place", or
// removed) is made, and readers see it, but a power cut before the system writes the folder
// could still undo it. Named once a folder; the run ends with status 2.
void folderNotFlushed(int fd, const std::string& changed, const std::string& done, int code) {
  hostEndWithStatus(HOST_EXIT_BAD_OPTION);
  struct stat st;
  if (fstat(fd, &st) == 0 && !unflushedNamed.insert({st.st_dev, st.st_ino}).second) return;
  std::fprintf(stderr,
               "host: %s: cannot flush the folder to the disk: %s; %s, but a power cut before the system writes "
               "the folder could bring back what was there before\n",
               folderOf(changed).c_str(), std::strerror(code), done.c_str());
}

void placedNotFlushed(int fd, const std::string& placed, int code) {
  folderNotFlushed(fd, placed, placed + " is in place (and so is what is written in the folder later)", code);
}

}  // namespace

void hostSetFileStepHook(HostFileStepHook hook) { stepHook = hook; }
void hostSetFileFaultHook(HostFileFaultHook hook) { faultHook = hook; }
void hostSetTemporaryTag(const std::string& tag) { fixedTag = tag; }
void hostFilesResetState() { unflushedNamed.clear(); }

int hostFileStep(const char* step, const std::string& path) {
  if (stepHook) stepHook(step, path.c_str());
  return faultHook ? faultHook(step, path.c_str()) : 0;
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

int hostSyncFolderAfterRemoving(int folderFd, const std::string& removed, size_t more) {
  const int code = flushFolder(folderFd, removed);
  if (code) {
    const std::string others =
        more ? " and " + std::to_string(more) + (more == 1 ? " other file are" : " other files are") : " is";
    folderNotFlushed(folderFd, removed,
                     removed + others + " removed (and so is what is removed from the folder or written in it later)",
                     code);
  }
  return code;
}

int hostRemoveFileAt(int folderFd, const std::string& path) {
  hostFileStep("remove", path);
  if (::unlinkat(folderFd, baseOf(path).c_str(), 0) == 0 || errno == ENOENT) return 0;
  return errno;
}

HostAtomicFile::~HostAtomicFile() {
  if (keep_)
    release();
  else
    abandon();
  if (folderFd_ >= 0) ::close(folderFd_);
}

bool HostAtomicFile::fail(const char* what, int code) {
  return refuse(code ? code : EIO, reasonText(what, code ? code : EIO));
}

bool HostAtomicFile::refuse(int code, const std::string& reason) {
  error_ = code;
  reason_ = reason;
  if (keep_) {
    closeFile();
  } else {
    abandon();
  }
  return false;
}

// The target's folder, opened as a path only (a folder the user may not read can still be
// written), or the one the caller holds open (`folderFd`), and the names in it.
bool HostAtomicFile::openFolder(const std::string& target, int folderFd) {
  abandon();
  target_ = target;
  error_ = 0;
  reason_.clear();
  folder_ = folderOf(target);
  base_ = baseOf(target);
  if (folderFd_ >= 0) ::close(folderFd_);
  folderFd_ =
      folderFd >= 0 ? fcntl(folderFd, F_DUPFD_CLOEXEC, 0) : ::open(folder_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  struct stat st;
  if (folderFd_ < 0 || fstat(folderFd_, &st) != 0) return fail("cannot make a temporary file beside it", errno);
  folderDevice_ = st.st_dev, folderInode_ = st.st_ino;
  return true;
}

bool HostAtomicFile::open(const std::string& target, const char* suffix) { return openIn(-1, target, suffix); }

// The mode a file made for the target gets: that of a file already there (`keep`), which it
// keeps, else the usual one less the umask.
mode_t HostAtomicFile::newMode(bool* keep) const {
  struct stat st;
  *keep = ::fstatat(folderFd_, base_.c_str(), &st, 0) == 0 && S_ISREG(st.st_mode);
  return *keep ? st.st_mode & 07777 : 0666;
}

// Fresh temporary names tried until `make` makes one (0) or fails otherwise (errno).
bool HostAtomicFile::freshName(const char* suffix, const std::function<int(const std::string& name)>& make) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = hostTemporaryName(base_, randomTag(), suffix);
    const std::string path = target_.substr(0, target_.size() - base_.size()) + name;
    int code = hostFileStep("create", path);
    if (!code) code = make(name);
    if (!code) {
      temp_ = path;
      tempBase_ = name;
      return true;
    }
    if (code != EEXIST) return fail("cannot make a temporary file beside it", code);
  }
  return fail("cannot make a temporary file beside it", EEXIST);
}

// The file made, open as `fd`, is the one written.
bool HostAtomicFile::made(int fd, bool keepMode, mode_t mode) {
  fd_ = fd;
  if (keepMode) (void)fchmod(fd_, mode);
  struct stat st;
  if (fstat(fd_, &st) != 0) return fail("cannot make a temporary file beside it", errno);
  device_ = st.st_dev, inode_ = st.st_ino;
  return true;
}

bool HostAtomicFile::openIn(int folderFd, const std::string& target, const char* suffix) {
  if (!openFolder(target, folderFd)) return false;
  bool keepMode = false;
  const mode_t mode = newMode(&keepMode);
  int fd = -1;
  const auto create = [&](const std::string& name) {
    fd = ::openat(folderFd_, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    return fd >= 0 ? 0 : errno;
  };
  return freshName(suffix, create) && made(fd, keepMode, mode);
}

bool HostAtomicFile::openUnnamed(const std::string& target, const char* suffix) {
  if (!openFolder(target)) return false;
  suffix_ = suffix;
  bool keepMode = false;
  const mode_t mode = newMode(&keepMode);
  const int fd = ::openat(folderFd_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
  if (fd < 0) return fail("cannot make a temporary file beside it", errno);
  return made(fd, keepMode, mode);
}

bool HostAtomicFile::name() {
  if (fd_ < 0 || !temp_.empty()) return false;
  char self[64];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd_);
  const auto link = [&](const std::string& name) {
    return ::linkat(AT_FDCWD, self, folderFd_, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
  };
  return freshName(suffix_.c_str(), link);
}

bool HostAtomicFile::adopt(const std::string& target, const std::string& temporary, u64 device, u64 inode,
                           const char* suffix) {
  if (!openFolder(target)) return false;
  const std::string name = baseOf(temporary);
  const size_t folder = target.size() - base_.size();  // the folder's part of both paths
  if (temporary.size() != folder + name.size() || temporary.compare(0, folder, target, 0, folder) != 0 ||
      !hostIsTemporaryName(base_, name, suffix))
    return refuse(EINVAL, temporary + " is not named as its temporary file");
  const int fd = ::openat(folderFd_, name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return refuse(errno, temporary + ": " + std::strerror(errno));
  fd_ = fd;
  struct stat st;
  if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return refuse(EINVAL, temporary + " is not a regular file");
  if (st.st_nlink != 1) return refuse(EINVAL, temporary + " has another link");
  if (st.st_dev != device || st.st_ino != inode)
    return refuse(EINVAL, temporary + " is not the file the run before wrote");
  temp_ = temporary;
  tempBase_ = name;
  device_ = device, inode_ = inode;
  return true;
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
  if (const int code = hostWriteAll(fd_, bytes, size)) return fail("cannot write it", code);
  return true;
}

// "" when `name` in the folder is the file written (a regular file of its device and inode
// with one link, the name itself no link), else what is there instead.
std::string HostAtomicFile::notOwn(const std::string& name) const {
  struct stat st;
  if (::fstatat(folderFd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return "nothing";
  if (!S_ISREG(st.st_mode) || st.st_dev != device_ || st.st_ino != inode_) return kindOf(st);
  return st.st_nlink == 1 ? "" : "the file written, with another link to it";
}

// The temporary name swapped into the target's: exchanged with what is there, so that it can
// be put back, or renamed where nothing is, never over what comes meanwhile. A file system
// that has neither (EINVAL) gets a plain rename, which the check after it still catches.
int HostAtomicFile::putInPlace(bool* exchanged) {
  const char* from = tempBase_.c_str();
  const char* to = base_.c_str();
  for (int attempt = 0; attempt < 10; ++attempt) {
    struct stat st;
    const bool there = ::fstatat(folderFd_, to, &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (there && S_ISDIR(st.st_mode)) return EISDIR;
    *exchanged = there;
    if (renameat2(folderFd_, from, folderFd_, to, there ? RENAME_EXCHANGE : RENAME_NOREPLACE) == 0) return 0;
    if (errno == EINVAL || errno == ENOSYS) {
      *exchanged = false;
      return renameat(folderFd_, from, folderFd_, to) == 0 ? 0 : errno;
    }
    if (errno != (there ? ENOENT : EEXIST)) return errno;  // else the target came or went: again
  }
  return EBUSY;
}

// The target's name found holding `found` after the swap: what was there before goes back
// (the target as it was), and what came under the temporary name is left there.
bool HostAtomicFile::undoSwap(bool exchanged, const std::string& found) {
  const char* from = tempBase_.c_str();
  const char* to = base_.c_str();
  const bool back = exchanged ? renameat2(folderFd_, from, folderFd_, to, RENAME_EXCHANGE) == 0
                              : renameat2(folderFd_, to, folderFd_, from, RENAME_NOREPLACE) == 0;
  struct stat st;
  if (!back && !exchanged && ::fstatat(folderFd_, to, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
    ::unlinkat(folderFd_, to, 0);  // a link cannot stay at the target; removing it loses nothing
  hostEndWithStatus(HOST_EXIT_BAD_OPTION);
  temp_.clear();  // the temporary name holds another's file now
  // Whether the temporary name was taken before the rename or the target's name after it,
  // no look can tell: what the target's name held is what is known.
  return refuse(EEXIST,
                "cannot put it in place: once renamed, its name held " + found + "; the target is left as it was");
}

bool HostAtomicFile::commit() {
  if (fd_ < 0) return false;
  if (stream_) {
    hostFileStep("write", temp_);
    if (std::fflush(stream_) != 0 || std::ferror(stream_)) return fail("cannot write it", errno);
  }
  int code = hostFileStep("sync", temp_);
  if (code || fsync(fd_) != 0) return fail("cannot flush it to the disk", code ? code : errno);
  hostFileStep("close", temp_);
  std::FILE* const stream = stream_;
  const int fd = fd_;
  stream_ = nullptr;
  fd_ = -1;
  if ((stream ? std::fclose(stream) : ::close(fd)) != 0) return fail("cannot write it", errno);
  // The names are checked before the swap and after it.
  struct stat st;
  if (::stat(folder_.c_str(), &st) != 0 || st.st_dev != folderDevice_ || st.st_ino != folderInode_) {
    hostEndWithStatus(HOST_EXIT_BAD_OPTION);
    const bool removed = fstat(folderFd_, &st) == 0 && st.st_nlink == 0;
    return refuse(ENOENT, "cannot put it in place: its folder " + folder_ + (removed ? " was removed" : " was moved"));
  }
  if (const std::string other = notOwn(tempBase_); !other.empty()) {
    hostEndWithStatus(HOST_EXIT_BAD_OPTION);
    const std::string name = temp_;
    temp_.clear();  // another's file: left as it is
    return refuse(EEXIST, "cannot put it in place: " + name + " is not the file written but " + other);
  }
  code = hostFileStep("rename", temp_);
  bool exchanged = false;
  if (!code) code = putInPlace(&exchanged);
  if (code) return fail("cannot put it in place", code);
  if (const std::string found = notOwn(base_); !found.empty()) return undoSwap(exchanged, found);
  // What the target held before is under the temporary name now.
  if (exchanged && ::unlinkat(folderFd_, tempBase_.c_str(), 0) != 0 && errno == EISDIR) {
    // A folder came at the target between the look and the swap: it goes back.
    renameat2(folderFd_, tempBase_.c_str(), folderFd_, base_.c_str(), RENAME_EXCHANGE);
    return fail("cannot put it in place", EISDIR);
  }
  temp_.clear();
  if ((code = flushFolder(folderFd_, target_)) != 0) placedNotFlushed(folderFd_, target_, code);
  return true;
}

std::string HostAtomicFile::whereNow() const {
  if (temp_.empty() || folderFd_ < 0 || !notOwn(tempBase_).empty()) return "";
  struct stat st;
  if (::stat(folder_.c_str(), &st) == 0 && st.st_dev == folderDevice_ && st.st_ino == folderInode_) return temp_;
  // The folder moved: its present path, as the kernel knows it (a removed one has none).
  char link[64], at[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", folderFd_);
  const ssize_t n = readlink(link, at, sizeof at);
  if (n <= 0 || n == static_cast<ssize_t>(sizeof at) || at[0] != '/') return "";
  const std::string folder(at, static_cast<size_t>(n));
  if (folder.ends_with(" (deleted)")) return "";
  return (folder == "/" ? "" : folder) + "/" + tempBase_;
}

void HostAtomicFile::closeFile() {
  if (stream_) {
    std::fclose(stream_);
    stream_ = nullptr;
    fd_ = -1;
  } else if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

void HostAtomicFile::release() {
  closeFile();
  temp_.clear();
}

void HostAtomicFile::abandon() {
  closeFile();
  if (!temp_.empty() && folderFd_ >= 0 && notOwn(tempBase_).empty()) {
    hostFileStep("remove", temp_);
    ::unlinkat(folderFd_, tempBase_.c_str(), 0);
  }
  temp_.clear();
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
