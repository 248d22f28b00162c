// Word list block: the words are taken only when each ends inside the block.
#include <cstdlib>
#include <initializer_list>

#include "fuzz/fuzz.h"
#include "speech/gsapi/gsapidefs.h"
#include "tools/speechdata/speechdata.h"

namespace {
void run(const u8* data, size_t size) {
  void* heap = fuzz::hostSpeechHeap();
  const fuzz::Exact in(data, size);
  tag_WRD_WORDLIST list{};
  if (WrdCreateWordList(heap, &list, in.data(), in.size()) == 0) {
    u32 total = 0;
    for (u32 i = 0; i < list.u32NbrWords; ++i) total += static_cast<u8>(list.pWordStringList[i][0]);
    (void)total;
  }
  WrdDestroyWordList(heap, &list);
}
std::vector<fuzz::Bytes> seeds() { return {speechdata::writeWrd({"a", "bc", ""}), speechdata::writeWrd({})}; }
}  // namespace

FUZZ_TARGET(wrd_list, run, seeds);
