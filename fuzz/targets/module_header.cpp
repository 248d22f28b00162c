// Scene-module images: the header and digest checks made before an image is linked. Only an
// image whose digest matches reaches the dynamic loader (the seed's, whose code is no shared
// object, so the loader refuses it).
#include <cstdlib>
#include <cstring>

#include "common/byteorder.h"
#include "common/module_digest.h"
#include "fuzz/fuzz.h"
#include "platform/include/os.h"

namespace {
void run(const u8* data, size_t size) {
  const fuzz::Exact in(data, size);
  OSModuleBssSize(in.data(), in.size());
  OSModuleProlog(in.data());
  if (OSLink(in.data(), in.size(), nullptr)) OSUnlink(in.data());
}

std::vector<fuzz::Bytes> seeds() {
  fuzz::Bytes b(OS_MODULE_HEADER_SIZE + 64, 0);
  putBe32(&b[0], OS_MODULE_MAGIC);
  putBe32(&b[4], OS_MODULE_VERSION);
  putBe32(&b[8], 128);
  putBe32(&b[12], 64);
  u8 digest[OS_MODULE_DIGEST_SIZE];
  moduleImageDigest(b.data(), 64, digest);
  std::memcpy(&b[OS_MODULE_DIGEST_OFFSET], digest, sizeof digest);
  return {b};
}
}  // namespace

FUZZ_TARGET(module_header, run, seeds);
