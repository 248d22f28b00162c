// Reading the files named on quizmain's command line: a folder, a missing file, one that
// cannot be read or one larger than its kind may be (a file can be /dev/zero) is refused
// with a one-line reason, never an exception.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/host/internal.h"

namespace {

// The refusal's line: "PATH: cannot read the WHAT: why".
bool refuseFile(const char* path, const char* what, const char* why, char* err, int errLen) {
  if (err && errLen > 0) std::snprintf(err, errLen, "%s: cannot read the %s: %s", path, what, why);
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

bool hostCheckReadable(const char* path, const char* what, char* err, int errLen) {
  struct stat st;
  if (stat(path, &st) != 0) return refuseFile(path, what, std::strerror(errno), err, errLen);
  if (S_ISDIR(st.st_mode)) return refuseFile(path, what, "it is a folder", err, errLen);
  return true;
}

bool hostReadWholeFile(const char* path, const char* what, size_t maxBytes, std::string* out, char* err, int errLen) {
  auto refuse = [&](const char* why) { return refuseFile(path, what, why, err, errLen); };
  if (!hostCheckReadable(path, what, err, errLen)) return false;
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return refuse(std::strerror(errno));
  out->clear();
  char chunk[65536];
  size_t n;
  while (out->size() <= maxBytes && (n = std::fread(chunk, 1, sizeof chunk, f)) > 0) out->append(chunk, n);
  const bool failed = std::ferror(f) != 0;
  const int code = errno;
  std::fclose(f);
  if (failed) return refuse(std::strerror(code));
  if (out->size() > maxBytes) {
    out->clear();
    return refuse(("it holds more than " + sizeText(maxBytes)).c_str());
  }
  return true;
}
