// Scene-module packing.
#include "modpack.h"

#include <elf.h>

#include <cstring>

#include "common/byteorder.h"
#include "common/module_digest.h"
#include "platform/include/os.h"

namespace modpack {

namespace {

// Copies a T out of the bytes when it fits wholly. Testing off first keeps the subtraction from
// wrapping, and memcpy allows any alignment.
template <typename T>
bool readAt(const std::vector<uint8_t>& b, uint64_t off, T* v) {
  if (off > b.size() || sizeof(T) > b.size() - off) return false;
  std::memcpy(v, b.data() + off, sizeof(T));
  return true;
}

}  // namespace

int64_t elfBssSize(const std::vector<uint8_t>& elf, std::string* err) {
  Elf64_Ehdr eh;
  if (!readAt(elf, 0, &eh) || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0) {
    *err = "not an ELF file";
    return -1;
  }
  if (eh.e_ident[EI_CLASS] != ELFCLASS64 || eh.e_type != ET_DYN) {
    *err = "not a 64-bit ELF shared object";
    return -1;
  }
  // The second test also refuses an object with no sections, as any index is then out of range.
  if (eh.e_shentsize != sizeof(Elf64_Shdr) || eh.e_shstrndx >= eh.e_shnum) {
    *err = "damaged section table";
    return -1;
  }
  Elf64_Shdr names;
  if (!readAt(elf, eh.e_shoff + uint64_t(eh.e_shstrndx) * sizeof(Elf64_Shdr), &names)) {
    *err = "damaged section table";
    return -1;
  }
  for (unsigned i = 0; i < eh.e_shnum; ++i) {
    Elf64_Shdr sh;
    if (!readAt(elf, eh.e_shoff + uint64_t(i) * sizeof(Elf64_Shdr), &sh)) {
      *err = "damaged section table";
      return -1;
    }
    // Five bytes take in the terminating zero, so ".bss" matches as a whole name and ".bss2" does
    // not.
    char name[5] = {};
    if (sh.sh_name < names.sh_size && readAt(elf, names.sh_offset + sh.sh_name, &name) &&
        std::memcmp(name, ".bss", 5) == 0) {
      return static_cast<int64_t>(sh.sh_size);
    }
  }
  // An object without a .bss section is valid and needs no such memory.
  return 0;
}

// The object is examined even when the caller gives a size, so bytes that are not a shared object
// are refused either way.
bool pack(const std::vector<uint8_t>& so, int64_t bssSize, std::vector<uint8_t>* out, std::string* err) {
  const int64_t ownBss = elfBssSize(so, err);
  if (ownBss < 0) return false;
  if (bssSize < 0) bssSize = ownBss;
  // Both sizes go into 32-bit header fields, and header plus image must stay within 32 bits too.
  if (bssSize > 0xFFFFFFFFll || so.size() > 0xFFFFFFFFull - OS_MODULE_HEADER_SIZE) {
    *err = "module too large";
    return false;
  }
  out->assign(OS_MODULE_HEADER_SIZE, 0);
  putBe32(out->data(), OS_MODULE_MAGIC);
  putBe32(out->data() + 4, OS_MODULE_VERSION);
  putBe32(out->data() + 8, static_cast<uint32_t>(bssSize));
  putBe32(out->data() + 12, static_cast<uint32_t>(so.size()));
  out->insert(out->end(), so.begin(), so.end());
  u8 digest[OS_MODULE_DIGEST_SIZE];
  // The header fields and the image must be in place by now, because the digest function is handed
  // the whole buffer.
  moduleImageDigest(out->data(), static_cast<uint32_t>(so.size()), digest);
  std::memcpy(out->data() + OS_MODULE_DIGEST_OFFSET, digest, sizeof digest);
  return true;
}

}  // namespace modpack
