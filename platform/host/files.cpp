// Reading the files named on quizmain's command line: a folder, a missing file, one that
// cannot be read or one larger than its kind may be (a file can be /dev/zero) is refused
// with a one-line reason, never an exception. And why a folder cannot be made.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/host/internal.h"

namespace {

// The refusal's line: "PATH: cannot read the WHAT: why".
bool refuseFile(const char* path, const char* what, const char* why, char* err, int errLen) {
  if (err && errLen > 0) hostMessage(err, errLen, "%s: cannot read the %s: %s", path, what, why);
  return false;
}

// "8 MB", "64 KB" or "1000 bytes".
std::string sizeText(size_t bytes) {
  char text[32];
  if (bytes % (1u << 20) == 0)
    std::snprintf(text, sizeof text, "%zu MB", bytes >> 20);
  else if (bytes % 1024 == 0)
    std::snprintf(text, sizeof text, "%zu KB", bytes >> 10);
  else
    std::snprintf(text, sizeof text, "%zu bytes", bytes);
  return text;
}

}  // namespace

bool hostCheckStat(const char* path, const char* what, int statError, const struct stat& st, char* err, int errLen) {
  if (statError != 0) return refuseFile(path, what, std::strerror(statError), err, errLen);
  if (S_ISDIR(st.st_mode)) return refuseFile(path, what, "it is a folder", err, errLen);
  return true;
}

bool hostCheckReadable(const char* path, const char* what, char* err, int errLen) {
  struct stat st;
  return hostCheckStat(path, what, stat(path, &st) != 0 ? errno : 0, st, err, errLen);
}

// Reads an open file to its end, or to one byte past maxBytes.
bool hostReadOpenedFile(int fd, const char* path, const char* what, size_t maxBytes, std::string* out, char* err,
                        int errLen) {
  out->clear();
  char chunk[65536];
  while (out->size() <= maxBytes) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      out->clear();
      return refuseFile(path, what, std::strerror(errno), err, errLen);
    }
    if (n == 0) break;
    out->append(chunk, static_cast<size_t>(n));
  }
  if (out->size() > maxBytes) {
    out->clear();
    return refuseFile(path, what, ("it holds more than " + sizeText(maxBytes)).c_str(), err, errLen);
  }
  return true;
}

int hostWriteAll(int fd, const void* bytes, size_t size) {
  const char* p = static_cast<const char*>(bytes);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : ENOSPC;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return 0;
}

bool hostReadWholeFile(const char* path, const char* what, size_t maxBytes, std::string* out, char* err, int errLen) {
  if (!hostCheckReadable(path, what, err, errLen)) return false;
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return refuseFile(path, what, std::strerror(errno), err, errLen);
  const bool ok = hostReadOpenedFile(fd, path, what, maxBytes, out, err, errLen);
  ::close(fd);
  return ok;
}

bool hostReadRegularFileAt(int folderFd, const std::string& name, const char* path, const char* what, size_t maxBytes,
                           std::string* out, char* err, int errLen) {
  // Opened without waiting (a FIFO would block the open until a writer came) and without
  // following a link, then checked on the open file itself, so that nothing can be swapped
  // in between.
  const int fd = ::openat(folderFd, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 && errno == ELOOP) return refuseFile(path, what, "it is not a regular file", err, errLen);
  if (fd < 0) return refuseFile(path, what, std::strerror(errno), err, errLen);
  struct stat st;
  bool ok = false;
  if (fstat(fd, &st) != 0)
    refuseFile(path, what, std::strerror(errno), err, errLen);
  else if (S_ISDIR(st.st_mode))
    refuseFile(path, what, "it is a folder", err, errLen);
  else if (!S_ISREG(st.st_mode))
    refuseFile(path, what, "it is not a regular file", err, errLen);
  else
    ok = hostReadOpenedFile(fd, path, what, maxBytes, out, err, errLen);
  ::close(fd);
  return ok;
}

std::string hostWhyNotMade(const std::string& path, const std::error_code& ec) {
  for (std::filesystem::path p(path); p.has_relative_path(); p = p.parent_path()) {
    struct stat st;
    if (::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::stat(p.c_str(), &st) != 0 && errno == ENOENT)
      return p.string() + " is a link to nothing";
  }
  return ec.message();
}
