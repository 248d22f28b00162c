// Kit services: resource object, safe handles, critical sections, pointer checks, logarithm.
#include <cmath>
#include <limits>

#include "speech/csspi/csspi.h"
#include "speech/dbgspi/dbgspi.h"
#include "speech/osspi/osspi.h"
#include "speech/rsrc/rsrc.h"
#include "speech/safeh/safeh.h"
#include "tests/support/speech_fixture.h"

namespace {

// Gives the tests below the fixture's heap helpers under their own suite name. The logarithm and
// trace tests use plain TEST since they need no heap.
class KitServicesTest : public SpeechTest {};

// The code has its top bit set, so it is negative as an s32; the cast lets it compare equal to the
// signed return values.
constexpr s32 kInvalidRsrc = (s32)0x80160101u;

TEST_F(KitServicesTest, ResourceHandleAcceptsOnlyOpenObjects) {
  _YK_SAFEHANDLE_TAG h = g_ykNullHandle;
  ASSERT_EQ(rsrc_Open(hHeap, nullptr, nullptr, nullptr, &h), 0);
  EXPECT_EQ(h.u32Check, 7777u);
  RSRC_S* r = nullptr;
  ASSERT_EQ(InitRsrcFunction(h, &r), 0);
  EXPECT_EQ(r, h.pHandleData);
  EXPECT_EQ(r->hHeap, hHeap);

  // Carries the right marker and heap, and is paired with the right handle number below, so only
  // its never having been opened can cause the refusal.
  RSRC_S foreign{RSRC_HANDLE_CHECK, hHeap, nullptr, nullptr, nullptr, nullptr};
  const _YK_SAFEHANDLE_TAG bad[] = {
      {nullptr, 7777},        // NULL object
      {h.pHandleData, 7778},  // wrong kind
      {&foreign, 7777},       // never opened here
  };
  // Both entry points must refuse, so a bad handle can neither be resolved nor closed.
  for (const _YK_SAFEHANDLE_TAG& b : bad) {
    EXPECT_EQ(InitRsrcFunction(b, &r), kInvalidRsrc);
    EXPECT_EQ(rsrc_Close(b), kInvalidRsrc);
  }

  // The null handle stands for the constant object and closes as a no-op.
  ASSERT_EQ(InitRsrcFunction(g_ykNullHandle, &r), 0);
  EXPECT_EQ(r, &g_NullResource);
  EXPECT_EQ(rsrc_Close(g_ykNullHandle), 0);

  // Closed: the stale handle is refused, without the freed object being read.
  const u32 used = heapUsed();
  // Usage was sampled while the object was open, so the drop checked next shows that closing
  // returns its memory to the heap.
  EXPECT_EQ(rsrc_Close(h), 0);
  EXPECT_LT(heapUsed(), used);
  EXPECT_EQ(InitRsrcFunction(h, &r), kInvalidRsrc);
  // A second close is an error here, unlike closing the null handle, which returns 0.
  EXPECT_EQ(rsrc_Close(h), kInvalidRsrc);
}

TEST_F(KitServicesTest, ResourceOpenFailures) {
  const u32 used = heapUsed();
  // Without a place for the handle, opening must fail and leave heap usage unchanged.
  EXPECT_EQ(rsrc_Open(hHeap, nullptr, nullptr, nullptr, nullptr), (s32)0x80060183u);
  EXPECT_EQ(heapUsed(), used);
  // Swaps in a heap too small for the object, so that opening fails for lack of memory, with a
  // different code from the null argument above.
  useHeapOfSize(128);
  _YK_SAFEHANDLE_TAG h = g_ykNullHandle;
  EXPECT_EQ(rsrc_Open(hHeap, nullptr, nullptr, nullptr, &h), (s32)0x80160186u);
  EXPECT_TRUE(safeh_HandlesEqual(h, g_ykNullHandle));
}

TEST_F(KitServicesTest, SafeHandlesAndPointerChecks) {
  int obj = 0;
  // Equality needs both the pointer and the number to match; the next two lines vary one at a
  // time.
  EXPECT_EQ(safeh_HandlesEqual({&obj, 7777}, {&obj, 7777}), 1);
  EXPECT_EQ(safeh_HandlesEqual({&obj, 7777}, {&obj, 7778}), 0);
  EXPECT_EQ(safeh_HandlesEqual({&obj, 7777}, {nullptr, 7777}), 0);
  EXPECT_EQ(safeh_HandleCheck({&obj, 5}, 5, sizeof obj), 0);
  EXPECT_EQ(safeh_HandleCheck({&obj, 5}, 6, sizeof obj), (s32)0x80170189u);
  EXPECT_EQ(safeh_HandleCheck({nullptr, 5}, 5, sizeof obj), (s32)0x80170189u);
  EXPECT_EQ(osspi_IsGoodReadPtr(nullptr, 4), (s32)0x80060183u);
  // A null pointer is refused even for length 0, while the next line accepts a length far beyond
  // the object: the length does not cause a refusal.
  EXPECT_EQ(osspi_IsGoodWritePtr(nullptr, 0), (s32)0x80060183u);
  EXPECT_EQ(osspi_IsGoodWritePtr(&obj, 0xFFFFFFFFu), 0);
  CRITSEC_TAG cs{};
  EXPECT_EQ(critsec_Enter(&cs), 0);
  EXPECT_EQ(critsec_Leave(nullptr), 0);
}

TEST(KitLogTest, ZeroIsMinusInfinityElseLibraryLog) {
  const float minusInf = -std::numeric_limits<float>::infinity();
  EXPECT_EQ(logf_check(0.0f), minusInf);
  // Negative zero compares equal to zero, so it must give the same result.
  EXPECT_EQ(logf_check(-0.0f), minusInf);
  EXPECT_EQ(logf_check(1.0f), 0.0f);
  // The smallest denormal is included because it is not zero and must still reach the library
  // function. Results are compared exactly.
  for (float x : {1e-30f, 0.5f, 2.0f, 1234.5f, 3e38f, std::numeric_limits<float>::denorm_min()})
    EXPECT_EQ(logf_check(x), logf(x)) << x;
  // NaN never equals itself, so this needs isnan.
  EXPECT_TRUE(std::isnan(logf_check(-1.0f)));
}

TEST(KitTraceTest, GatesAndFilters) {
  struct Case {
    const char* subFilter;
    int want;
  };
  // "none" wins even when TOS is also listed, and a null filter turns the submodule off.
  const Case cases[] = {{"full", 1}, {"FFTMOD VAD", 0}, {"FFTMOD TOS", 1}, {"none TOS", 0}, {nullptr, 0}};
  const char* saved = gv_szActiveSubModules;
  for (const Case& c : cases) {
    gv_szActiveSubModules = c.subFilter;
    EXPECT_EQ(dbg_SubModActive(dbg_GetRegisteredModule(nullptr), "TOS"), c.want)
        << (c.subFilter ? c.subFilter : "NULL");
  }
  // The filter is a global, so it is put back for later tests. The loop uses EXPECT, so a failing
  // case still gets here.
  gv_szActiveSubModules = saved;
  // The address of a local stands in for an unregistered module, which gets the placeholder name.
  EXPECT_STREQ(dbg_GetRegisteredModule(&saved), "????");
  EXPECT_EQ(gv_bDBGInitialised, 0);
  // Without initialisation an assertion returns and the program goes on.
  dbg_Assert("TOS", nullptr, "f", 1, "comment");
  dbg_TraceIn(2, "????", "TOS", nullptr, "f", "file", 1);
  EXPECT_EQ(dbg_EntryActive(), 1);
}

}  // namespace
