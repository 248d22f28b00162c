// Scene-module images: the header checks made before the image is linked.
#include <cstdlib>

#include "common/byteorder.h"
#include "fuzz/fuzz.h"
#include "platform/include/os.h"

namespace {
void run(const u8* data, size_t size) {
  const fuzz::Exact in(data, size);
  OSModuleBssSize(in.data(), in.size());
  OSModuleProlog(in.data());
}

std::vector<fuzz::Bytes> seeds() {
  fuzz::Bytes b(OS_MODULE_HEADER_SIZE + 64, 0);
  putBe32(&b[0], OS_MODULE_MAGIC);
  putBe32(&b[4], OS_MODULE_VERSION);
  putBe32(&b[8], 128);
  putBe32(&b[12], 64);
  return {b};
}
}  // namespace

FUZZ_TARGET(module_header, run, seeds);
