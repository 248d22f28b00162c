// Action and parameter table: the whole check, the parameter block and the action lookup
// of a few recognized words.
#include <cstdlib>
#include <array>
#include <vector>

#include <initializer_list>

#include "fuzz/fuzz.h"
#include "speech/gsapi/gsapidefs.h"
#include "tools/speechdata/speechdata.h"

namespace {
void run(const u8* data, size_t size) {
  const fuzz::Exact in(data, size);
  GcdParts parts{};
  // A nonzero return means the table was refused, so nothing in parts is used after it.
  if (GcdParse(in.data(), in.size(), &parts) != 0) return;
  // A table may carry no parameter block. Of the seeds only the first has one, so the other two go
  // straight to the action lookup.
  if (parts.pParams) {
    _GSAPI_PARAMS p{};
    GcdReadParams(parts.pParams, &p);
  }
  _GSAPI_CONTEXT context{};
  context.pGcd = in.data();
  context.pEvents = parts.pEvents;
  for (u32 word : {0u, 1u, 5u, 0xFFFFFFFFu}) {
    _ASRBASE_ALTERNATIVE alt{1000, 0, word};
    // All four words point at the one alternative, so a lookup sees the same word id in every
    // position. The sentence and result only hold pointers into these locals, which therefore have
    // to live until the lookup returns.
    _ASRBASE_RECWORD words[4] = {{1, {0, 0}, &alt}, {1, {0, 0}, &alt}, {1, {0, 0}, &alt}, {1, {0, 0}, &alt}};
    _ASRBASE_SENTENCE sentence{4, 9000, 0, {0, 0}, words};
    const _ASRBASE_RESULT result{ASRBASE_RESULTTYPE_FINAL, 1, &sentence};
    u32 action = 0;
    ContextGetAction(&context, &result, &action);
  }
}
std::vector<fuzz::Bytes> seeds() {
  namespace sd = speechdata;
  std::array<u32, sd::kGcdParams> p{};
  p[3] = 7;
  return {sd::writeGcd({sd::gcdParams(0x1FFFF, p), sd::gcdActionArray({1, 2, 3})}),
          sd::writeGcd({sd::gcdActionList({5, 7}, {10, 20})}),
          sd::writeGcd({sd::gcdActionPosList({{1, 5}, {3, 5}}, {10, 20})})};
}
}  // namespace

FUZZ_TARGET(gcd_table, run, seeds);
