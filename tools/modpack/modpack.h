// Scene-module packing: a 32-byte big-endian header (magic, version, size of the module's
// uninitialised data, size of the shared object, the image's digest) followed by the shared
// object itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace modpack {

// Size of the .bss section of a 64-bit ELF shared object, or -1 with a message when the
// bytes are not such an object.
int64_t elfBssSize(const std::vector<uint8_t>& elf, std::string* err);

// Builds the module file; bssSize < 0 takes the object's own .bss size.
bool pack(const std::vector<uint8_t>& sharedObject, int64_t bssSize, std::vector<uint8_t>* out, std::string* err);

}  // namespace modpack
