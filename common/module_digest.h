// The digest a scene-module image carries: the first 16 bytes of the SHA-256 (nettle's) of
// the header's first 16 bytes (magic, version, uninitialised-data size, code size) and of the
// shared object after the header. The packer writes it into the header; the host's linker
// links only an image whose digest matches, so damaged code never reaches the dynamic loader.
#pragma once

#include <nettle/sha2.h>

#include "platform/include/os.h"

// `image` holds at least OS_MODULE_HEADER_SIZE + objectSize bytes.
inline void moduleImageDigest(const u8* image, u32 objectSize, u8 (&digest)[OS_MODULE_DIGEST_SIZE]) {
  static_assert(OS_MODULE_DIGEST_SIZE <= SHA256_DIGEST_SIZE);
  sha256_ctx sha;
  sha256_init(&sha);
  sha256_update(&sha, OS_MODULE_DIGEST_OFFSET, image);
  sha256_update(&sha, objectSize, image + OS_MODULE_HEADER_SIZE);
  sha256_digest(&sha, OS_MODULE_DIGEST_SIZE, digest);  // the digest's first bytes
}
