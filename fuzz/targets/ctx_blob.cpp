// Context blob: the whole check and the native-order copy the recognizer reads.
#include <cstdlib>
#include <vector>

#include <initializer_list>

#include "fuzz/fuzz.h"
#include "speech/ctxdata/ctxdata.h"
#include "tools/speechdata/speechdata.h"

namespace {
void run(const u8* data, size_t size) {
  const fuzz::Exact in(data, size);
  std::vector<u32> native(size / 4 + 1);
  _DATACHECK check{};
  contextMakeNativeCopy(in.data(), in.size(), native.data(), static_cast<u32>(native.size() * 4), &check);
}
std::vector<fuzz::Bytes> seeds() { return {speechdata::writeContext(speechdata::smallContext())}; }
}  // namespace

FUZZ_TARGET(ctx_blob, run, seeds);
