// Shared fixture for the speech engine tests.
#include "tests/support/speech_fixture.h"

#include "platform/include/host.h"
#include "platform/include/os.h"
#include "speech/heapspi/heapspi.h"

namespace {
// The report sink takes no context argument, so the running fixture's list is reached through this
// pointer, which TearDown sets back to null.
std::vector<std::string>* g_reports = nullptr;
void onReport(const char* text) {
  if (g_reports) g_reports->push_back(text);
}
u8* g_heapLo = nullptr;
u8* g_heapHi = nullptr;
}  // namespace

void SpeechTest::SetUp() {
  hostReset();
  OSInit();
  g_heapLo = static_cast<u8*>(OSInitAlloc(OSGetArenaLo(), OSGetArenaHi(), 4));
  g_heapHi = static_cast<u8*>(OSGetArenaHi());
  g_reports = &reports;
  hostOsSetReportSink(onReport);
  useHeapOfSize(8u * 1024u * 1024u);
}

void SpeechTest::TearDown() {
  hostOsSetReportSink(nullptr);
  g_reports = nullptr;
  hostReset();
}

void SpeechTest::useHeapOfSize(u32 bytes) {
  // The old heap goes first because the new one starts at the same address, g_heapLo. osHeap is -1
  // until SetUp makes the first call.
  if (osHeap >= 0) OSDestroyHeap(osHeap);
  ASSERT_LE(bytes, (u32)(g_heapHi - g_heapLo));
  osHeap = OSCreateHeap(g_heapLo, g_heapLo + bytes);
  ASSERT_GE(osHeap, 0);
  OSSetCurrentHeap(osHeap);
  // The old handle is dropped, not closed, as the heap under it is gone.
  hHeap = nullptr;
  ASSERT_EQ(heap_Open(&hHeap, 0), 0);
}

u32 SpeechTest::heapUsed() const {
  HostHeapUsage u{};
  hostOsHeapUsage(osHeap, &u);
  return u.usedBytes;
}
