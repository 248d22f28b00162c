// Files of trained languages: read whole up to a bound (a file can be /dev/zero), written
// whole, and the system's reason when either fails.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/speechlang/speechlang.h"

namespace speechlang {

namespace {

// Moves whole files between disk and memory through C stdio, turning each failure into a false
// return and a one-line message in the caller's err. Text reading is the byte reading plus a copy,
// so the same size bound holds for it. The message takes its reason from errno, so failed has to
// run before another library call can overwrite it.
bool failed(const std::string& path, const char* what, std::string* err) {
  *err = path + ": " + what + ": " + std::strerror(errno);
  return false;
}

}  // namespace

bool readFile(const std::string& path, std::vector<u8>* bytes, std::string* err) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return failed(path, "cannot read", err);
  bytes->clear();
  std::vector<u8> chunk(1 << 16);
  bool ok = true;
  for (;;) {
    const size_t n = std::fread(chunk.data(), 1, chunk.size(), f);
    // The size so far never exceeds the bound, so the subtraction cannot wrap. A file of exactly
    // 64 MiB passes: its last read returns 0 bytes, not more than the 0 left.
    if (n > kMaxFileBytes - bytes->size()) {
      *err = path + ": larger than the " + std::to_string(kMaxFileBytes >> 20) + " MiB read at most";
      ok = false;
      break;
    }
    bytes->insert(bytes->end(), chunk.begin(), chunk.begin() + static_cast<long>(n));
    if (n < chunk.size()) {
      if (std::ferror(f)) ok = failed(path, "cannot read", err);
      break;
    }
  }
  std::fclose(f);
  return ok;
}

bool readText(const std::string& path, std::string* text, std::string* err) {
  std::vector<u8> bytes;
  if (!readFile(path, &bytes, err)) return false;
  text->assign(bytes.begin(), bytes.end());
  return true;
}

bool writeFile(const std::string& path, const std::vector<u8>& bytes, std::string* err) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return failed(path, "cannot write", err);
  const bool wrote = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose flushes buffered bytes and can change errno, so the reason for a failed fwrite is kept
  // across it.
  const int saved = errno;
  if (std::fclose(f) != 0 || !wrote) {
    if (!wrote) errno = saved;
    return failed(path, "cannot write", err);
  }
  return true;
}

}  // namespace speechlang
