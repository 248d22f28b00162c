// The digest a scene-module image carries: the first 16 bytes of the SHA-256 of the header's
// first 16 bytes (magic, version, uninitialised-data size, code size) and of the shared
// object after the header. The packer writes it into the header; the host's linker links
// only an image whose digest matches, so damaged code never reaches the dynamic loader.
#pragma once

#include "common/sha256.h"
#include "platform/include/os.h"

// `image` holds at least OS_MODULE_HEADER_SIZE + objectSize bytes.
inline void moduleImageDigest(const u8* image, u32 objectSize, u8 (&digest)[OS_MODULE_DIGEST_SIZE]) {
  Sha256 sha;
  sha.add(image, OS_MODULE_DIGEST_OFFSET);
  sha.add(image + OS_MODULE_HEADER_SIZE, objectSize);
  u8 full[Sha256::kSize];
  sha.finish(full);
  for (u32 i = 0; i < OS_MODULE_DIGEST_SIZE; ++i) digest[i] = full[i];
}
