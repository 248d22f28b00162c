// Language blob: the whole check and the native-order copy the engine reads.
#include <cstdlib>
#include <vector>

#include <initializer_list>

#include "fuzz/fuzz.h"
#include "speech/langdata/langdata.h"
#include "tools/speechdata/speechdata.h"

namespace {
void run(const u8* data, size_t size) {
  const fuzz::Exact in(data, size);
  std::vector<u32> native(size / 4 + 1);
  _DATACHECK check{};
  langMakeNativeCopy(in.data(), in.size(), native.data(), static_cast<u32>(native.size() * 4), &check);
}
std::vector<fuzz::Bytes> seeds() { return {speechdata::writeLanguage(speechdata::minimalLanguage())}; }
}  // namespace

FUZZ_TARGET(lang_blob, run, seeds);
