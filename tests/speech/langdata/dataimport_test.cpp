// Native copies of language and context blobs in kit-heap blocks.
#include <gtest/gtest.h>

#include "speech/ctxdata/ctxdata.h"
#include "speech/heapspi/heapspi.h"
#include "speech/langdata/langdata.h"
#include "tests/support/speech_fixture.h"
#include "tools/speechdata/speechdata.h"

namespace {

// Checks that the import calls validate a serialized blob and place a native copy of it in a new
// kit-heap block, which the caller releases with heap_Free. A refused blob or a full heap must
// give an error code and a null pointer.
class DataImportTest : public SpeechTest {};

TEST_F(DataImportTest, CopiesGoodBlobsAndRefusesBadOnesWithoutAllocating) {
  const std::vector<u8> lang = speechdata::writeLanguage(speechdata::minimalLanguage());
  void* p = reinterpret_cast<void*>(1);
  ASSERT_EQ(langImportNative(hHeap, lang.data(), static_cast<u32>(lang.size()), &p, nullptr), DATACHECK_OK);
  _LANGUAGE t;
  // The accessors need both the filled function table and pLang pointing at the copy.
  FillLanguageVirtualTable(&t);
  t.pLang = p;
  EXPECT_EQ(t.langGetNbrPhenome(&t), 6u);
  heap_Free(hHeap, p);

  const u32 before = heapUsed();
  std::vector<u8> ctx = speechdata::writeContext(speechdata::smallContext());
  ctx[3] = 7;  // DataType
  _DATACHECK check;
  EXPECT_EQ(contextImportNative(hHeap, ctx.data(), static_cast<u32>(ctx.size()), &p, &check), DATACHECK_ERR_DATATYPE);
  // p still held the freed language block, so null here shows that the failing call reset it.
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(heapUsed(), before);
}

TEST_F(DataImportTest, NoMemoryIsReported) {
  const std::vector<u8> ctx = speechdata::writeContext(speechdata::smallContext());
  // The blob is valid, so only the 256-byte heap can make this import fail.
  useHeapOfSize(256);
  void* p = nullptr;
  EXPECT_EQ(contextImportNative(hHeap, ctx.data(), static_cast<u32>(ctx.size()), &p, nullptr),
            DATACHECK_ERR_OUTOFMEMORY);
  EXPECT_EQ(p, nullptr);
}

}  // namespace
