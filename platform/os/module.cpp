// Scene modules: the image's shared object is written to an anonymous memory file and
// opened with the dynamic loader; linked modules are kept by image address.
#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/host/internal.h"
#include "common/byteorder.h"
#include "common/module_digest.h"
#include "platform/include/host.h"
#include "platform/include/os.h"

namespace {

struct Linked {
  const void* image;
  void* handle;
  OSModuleEntry prolog;
  OSModuleEntry epilog;
};

std::vector<Linked> linked;
void* stringTable = nullptr;
char linkError[256] = "";  // why the last OSLink refused its image

void refuse(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void refuse(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(linkError, sizeof linkError, fmt, ap);
  va_end(ap);
}

// Checks the header against the buffer and the digest against the image; returns the shared object's size, or 0 with the
// reason in `why` when given.
u32 checkedObjectSize(const void* image, u32 imageSize, bool why = false) {
  if (!image || imageSize < OS_MODULE_HEADER_SIZE) {
    if (why) refuse("%u bytes, shorter than a module header (%u)", imageSize, OS_MODULE_HEADER_SIZE);
    return 0;
  }
  const u8* h = static_cast<const u8*>(image);
  if (be32(h) != OS_MODULE_MAGIC) {
    if (why) refuse("not a module image (its first bytes are not 'QMOD')");
    return 0;
  }
  if (be32(h + 4) != OS_MODULE_VERSION) {
    if (why) refuse("module version %u, not %u", be32(h + 4), OS_MODULE_VERSION);
    return 0;
  }
  const u32 objectSize = be32(h + 12);
  if (objectSize == 0 || objectSize > imageSize - OS_MODULE_HEADER_SIZE) {
    if (why) {
      refuse("its header gives a code object of %u bytes, the image holds %u after the header", objectSize,
             imageSize - OS_MODULE_HEADER_SIZE);
    }
    return 0;
  }
  // Damaged code would be mapped and run by the dynamic loader: the digest keeps it out.
  u8 digest[OS_MODULE_DIGEST_SIZE];
  moduleImageDigest(h, objectSize, digest);
  if (std::memcmp(digest, h + OS_MODULE_DIGEST_OFFSET, OS_MODULE_DIGEST_SIZE) != 0) {
    if (why) refuse("its contents do not match the digest in its header (a damaged image)");
    return 0;
  }
  return objectSize;
}

Linked* find(const void* image) {
  for (Linked& l : linked) {
    if (l.image == image) return &l;
  }
  return nullptr;
}

void* openFromMemory(const u8* object, u32 size) {
  const int fd = memfd_create("module", MFD_CLOEXEC);
  if (fd < 0) {
    refuse("cannot make a memory file for its code: %s", std::strerror(errno));
    return nullptr;
  }
  u32 done = 0;
  while (done < size) {
    const ssize_t n = write(fd, object + done, size - done);
    if (n <= 0) {
      refuse("cannot write its code to a memory file: %s", std::strerror(errno));
      close(fd);
      return nullptr;
    }
    done += static_cast<u32>(n);
  }
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  close(fd);  // the mapping keeps the contents
  if (!handle) {
    // The loader names the memory file first: keep only what it says of the code.
    const char* e = dlerror();
    const size_t n = std::strlen(path);
    if (e && std::strncmp(e, path, n) == 0 && e[n] == ':') e += n + 1;
    while (e && *e == ' ') ++e;
    refuse("the dynamic loader refused its code: %s", e ? e : "no reason given");
  }
  return handle;
}

}  // namespace

const char* hostOsModuleLinkError() { return linkError; }

void hostOsModuleReset() {
  for (Linked& l : linked) dlclose(l.handle);
  linked.clear();
  stringTable = nullptr;
}

u32 OSModuleBssSize(const void* image, u32 imageSize) {
  if (checkedObjectSize(image, imageSize) == 0) return 0;
  return be32(static_cast<const u8*>(image) + 8);
}

BOOL OSLink(void* image, u32 imageSize, void* bss) {
  linkError[0] = 0;
  const u32 objectSize = checkedObjectSize(image, imageSize, true);
  if (objectSize == 0) return FALSE;
  if (find(image)) {
    refuse("already linked");
    return FALSE;
  }
  const u8* h = static_cast<const u8*>(image);
  void* handle = openFromMemory(h + OS_MODULE_HEADER_SIZE, objectSize);
  if (!handle) return FALSE;
  Linked l{image, handle, reinterpret_cast<OSModuleEntry>(dlsym(handle, "_prolog")),
           reinterpret_cast<OSModuleEntry>(dlsym(handle, "_epilog"))};
  if (!l.prolog || !l.epilog) {
    refuse("its code has no %s", !l.prolog ? "_prolog" : "_epilog");
    dlclose(handle);
    return FALSE;
  }
  // The uninitialised data starts zeroed, as the console's linker leaves it.
  const u32 bssSize = be32(h + 8);
  if (bss && bssSize) {
    for (u32 i = 0; i < bssSize; ++i) static_cast<u8*>(bss)[i] = 0;
  }
  linked.push_back(l);
  return TRUE;
}

BOOL OSUnlink(void* image) {
  for (auto it = linked.begin(); it != linked.end(); ++it) {
    if (it->image != image) continue;
    dlclose(it->handle);
    linked.erase(it);
    return TRUE;
  }
  return FALSE;
}

OSModuleEntry OSModuleProlog(const void* image) {
  const Linked* l = find(image);
  return l ? l->prolog : nullptr;
}

OSModuleEntry OSModuleEpilog(const void* image) {
  const Linked* l = find(image);
  return l ? l->epilog : nullptr;
}

void OSSetStringTable(void* table) { stringTable = table; }

void ICInvalidateRange(void*, u32) {}
void DCFlushRange(void*, u32) {}
void DCInvalidateRange(void*, u32) {}
void DCStoreRange(void*, u32) {}
void LCEnable() {}
void LCDisable() {}
