// Disc reader: one read at a time, buffer codes, the rest-of-file length, failures.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/include/host.h"
#include "srcSys/syssub/dvdrom.h"
#include "srcSys/syssub/mem.h"
#include "srcSys/works0/works0.h"
#include "tests/sys/disc/disc_fixture.h"

namespace {

std::vector<u8> fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DvdromTest : public DiscTest {};

TEST_F(DvdromTest, SecondStartWhileBusyIsRefusedAndFirstCompletes) {
  alignas(32) static s8 buf[64];
  DvdromLoadInfo* a = dvdromLoadSyncStart("add01dat.bin", buf, 40, 32);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(dvdromLoadSyncStart("add05dat.bin", dvdromBufCode(2), 0, 0), nullptr);
  EXPECT_EQ(dvdromLoadSyncChk(a), 1);
  retrace();
  EXPECT_EQ(dvdromReadDone, 2);
  EXPECT_EQ(dvdromLoadSyncChk(a), 0);
  EXPECT_EQ(dvdromLoadSyncChk(a), 0);  // collected once, answers done from then on
  EXPECT_EQ(dvdromReadDone, 1);
  const std::vector<u8> file = fileBytes(fixture("add01dat.bin"));
  EXPECT_EQ(std::memcmp(buf, file.data() + 32, 64), 0);  // 40 asked, 64 transferred
  EXPECT_EQ(a->length, 40);
  EXPECT_EQ(a->mType, 0);
  dvdromLoadFree(a);
}

TEST_F(DvdromTest, ACompletedReadOfAnotherRecordPollsBusy) {
  DvdromLoadInfo* a = dvdromLoadSyncStart("add01dat.bin", dvdromBufCode(2), 32, 0);
  retrace();
  DvdromLoadInfo other{};
  EXPECT_EQ(dvdromLoadSyncChk(&other), 1);
  EXPECT_EQ(dvdromLoadSyncChk(a), 0);
  dvdromLoadFree(a);
}

TEST_F(DvdromTest, StreamPlayingRefusesAllButTheStreamVariant) {
  discCalls.streamCheck = 0;
  EXPECT_EQ(dvdromLoadSyncStart("add01dat.bin", dvdromBufCode(2), 32, 0), nullptr);
  EXPECT_EQ(dvdromReadDone, 1);
  DvdromLoadInfo* s = dvdromLoadSyncStartStream("add01dat.bin", dvdromBufCode(2), 32, 0);
  ASSERT_NE(s, nullptr);
  retrace();
  EXPECT_EQ(dvdromLoadSyncChk(s), 0);
  dvdromLoadFree(s);
}

TEST_F(DvdromTest, LengthZeroReadsTheRestAndZeroFillsTheRounding) {
  const std::vector<u8> file = fileBytes(fixture("add05dat.bin"));
  DvdromLoadInfo* r = dvdromLoadSyncStart("add05dat.bin", dvdromBufCode(1), 0, 40);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->length, static_cast<s32>(file.size()) - 40);
  EXPECT_EQ(r->mType, 1);
  retrace();
  ASSERT_EQ(dvdromLoadSyncChk(r), 0);
  EXPECT_EQ(std::memcmp(r->buffer, file.data() + 40, file.size() - 40), 0);
  for (size_t i = file.size() - 40; i < file.size() - 32; ++i) EXPECT_EQ(r->buffer[i], 0) << i;  // rounded to 32
  dvdromLoadFree(r);
}

TEST_F(DvdromTest, RefusedStartsLeaveTheReaderIdleAndNothingAllocated) {
  HostHeapUsage before1{}, before2{}, after1{}, after2{};
  const u32 size = static_cast<u32>(fileBytes(fixture("add05dat.bin")).size());
  ASSERT_TRUE(hostOsHeapUsage(memHeapHandle2, &before2));
  EXPECT_EQ(dvdromLoadSyncStart("missing.bin", dvdromBufCode(2), 0, 0), nullptr);
  EXPECT_EQ(dvdromLoadSyncStart("add05dat.bin", dvdromBufCode(2), 0, static_cast<s32>(size) + 1), nullptr);
  // Heap 1 too full for the buffer: the record goes back, the reader stays idle.
  ASSERT_TRUE(hostOsHeapUsage(memHeapHandle1, &before1));
  void* hog = memMalloc(1, 32, before1.freeBytes - 64);
  ASSERT_NE(hog, nullptr);
  EXPECT_EQ(dvdromLoadSyncStart("add05dat.bin", dvdromBufCode(1), 0, 0), nullptr);
  memFree(hog);
  ASSERT_TRUE(hostOsHeapUsage(memHeapHandle1, &after1));
  ASSERT_TRUE(hostOsHeapUsage(memHeapHandle2, &after2));
  EXPECT_EQ(after1.usedBytes, before1.usedBytes);
  EXPECT_EQ(after2.usedBytes, before2.usedBytes);
  EXPECT_EQ(dvdromReadDone, 1);
  // Exactly at the end: nothing left, an empty read that completes.
  DvdromLoadInfo* r = dvdromLoadSyncStart("add05dat.bin", dvdromBufCode(2), 0, static_cast<s32>(size));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->length, 0);
  retrace();
  EXPECT_EQ(dvdromLoadSyncChk(r), 0);
  dvdromLoadFree(r);
}

// A refused read counts for the frame in which the game's tasks ran, whether it was asked
// for in the task walk or after it (the stream control runs once the walk has counted the
// frame); a read whose buffer the heap cannot give is refused as a missing file is, and its
// file is named once, with its size and what the heap holds.
TEST_F(DvdromTest, ARefusedReadCountsForItsFrameAndANoRoomReadIsNamedOnce) {
  const u32 size = static_cast<u32>(fileBytes(fixture("add05dat.bin")).size());
  HostHeapUsage heap1{};
  ASSERT_TRUE(hostOsHeapUsage(memHeapHandle1, &heap1));
  void* hog = memMalloc(1, 32, heap1.freeBytes - 64);
  ASSERT_NE(hog, nullptr);
  ASSERT_TRUE(hostOsHeapUsage(memHeapHandle1, &heap1));
  HostHeapUsage heap2{};
  ASSERT_TRUE(hostOsHeapUsage(memHeapHandle2, &heap2));
  const struct {
    const char* file;
    s8* buffer;
    bool afterWalk;
    bool noRecord;  // no room for the load record
  } cases[] = {
      {"missing.bin", dvdromBufCode(2), false, false},  {"missing.bin", dvdromBufCode(2), true, false},
      {"add05dat.bin", dvdromBufCode(1), false, false}, {"add05dat.bin", dvdromBufCode(1), true, false},
      {"add01dat.bin", dvdromBufCode(2), false, true},
  };
  testing::internal::CaptureStderr();
  for (const auto& c : cases) {
    for (int frame = 0; frame < 2; ++frame) {
      dvdromLoadErrorChkEx();  // the frame begins
      if (c.noRecord) hostOsHeapFailAfter(0);
      if (!c.afterWalk) {
        EXPECT_EQ(dvdromLoadSyncStart(c.file, c.buffer, 0, 0), nullptr);
      }
      taskframecount += 1;  // the task walk counts the frame
      if (c.afterWalk) {
        EXPECT_EQ(dvdromLoadSyncStartStream(c.file, c.buffer, 0, 0), nullptr);
      }
      EXPECT_TRUE(dvdromReadRefusedLastFrame()) << c.file << (c.afterWalk ? " after the walk" : " in the walk");
    }
    dvdromLoadErrorChkEx();
    taskframecount += 1;  // a frame that asks for nothing
    EXPECT_FALSE(dvdromReadRefusedLastFrame()) << c.file;
  }
  memFree(hog);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "host: disc: 'missing.bin' refused: not on the disc\n"
            "dvdrom: add05dat.bin refused: its " +
                std::to_string(size) + " bytes are more than heap 1 can give (" + std::to_string(heap1.freeBytes) +
                " of its " + std::to_string(memMallocLength1) +
                " bytes are free)\n"
                "dvdrom: add01dat.bin refused: its load record of " +
                std::to_string(sizeof(DvdromLoadInfo)) + " bytes is more than heap 2 can give (" +
                std::to_string(heap2.freeBytes) + " of its " + std::to_string(memMallocLength2) + " bytes are free)\n");
}

TEST_F(DvdromTest, EveryNegativeResultFailsTheReaderForGood) {
  struct Case {
    const char* name;
    void (*fail)(DvdromLoadInfo*);
  };
  const Case cases[] = {
      {"read error", [](DvdromLoadInfo*) { hostDiscInjectError(1); }},
      {"cancelled", [](DvdromLoadInfo* r) { DVDCancel(&r->fileInfo.cb); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dvdromSysInit();
    DvdromLoadInfo* r = dvdromLoadSyncStart("add01dat.bin", dvdromBufCode(2), 32, 0);
    ASSERT_NE(r, nullptr);
    c.fail(r);
    retrace(2);
    EXPECT_EQ(dvdromReadDone, -1);
    EXPECT_EQ(dvdromLoadSyncChk(r), -1);
    EXPECT_EQ(dvdromLoadSyncStart("add01dat.bin", dvdromBufCode(2), 32, 0), nullptr);
    DVDClose(&r->fileInfo);
    dvdromLoadFree(r);
  }
}

// A host file cut short under a read (or failing with an I/O error) fails the read as the
// drive would; the file is named once, and each frame the game asks again counts as a
// refused read, so that a run ended by --frames says the game waits on the disc. A
// cancelled read is not a refusal.
TEST_F(DvdromTest, AReadTheHostFileFailsIsNamedAndCountsAsRefused) {
  const std::string disc = testing::TempDir() + "dvdrom-cut-disc";
  std::filesystem::create_directories(disc);
  const std::string file = disc + "/cut.bin";
  { std::ofstream(file, std::ios::binary) << std::string(4096, 'x'); }
  ASSERT_TRUE(hostDiscSetRoot(disc.c_str()));
  dvdromSysInit();
  testing::internal::CaptureStderr();
  DvdromLoadInfo* r = dvdromLoadSyncStart("cut.bin", dvdromBufCode(2), 4096, 0);
  ASSERT_NE(r, nullptr);
  std::filesystem::resize_file(file, 100);
  retrace(2);
  for (int frame = 0; frame < 3; ++frame) {
    dvdromLoadErrorChkEx();
    EXPECT_EQ(dvdromLoadSyncChk(r), -1);
    taskframecount += 1;
    EXPECT_TRUE(dvdromReadRefusedLastFrame()) << frame;
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "host: disc: 'cut.bin' refused: the file is shorter than when the run first opened it\n");
  DVDClose(&r->fileInfo);
  dvdromLoadFree(r);

  // The cut file stays refused; a cancelled read of a whole one is no refusal.
  dvdromSysInit();
  EXPECT_EQ(dvdromLoadSyncStart("cut.bin", dvdromBufCode(2), 32, 0), nullptr);
  { std::ofstream(disc + "/whole.bin", std::ios::binary) << std::string(64, 'x'); }
  dvdromSysInit();
  r = dvdromLoadSyncStart("whole.bin", dvdromBufCode(2), 32, 0);
  ASSERT_NE(r, nullptr);
  DVDCancel(&r->fileInfo.cb);
  retrace(2);
  dvdromLoadErrorChkEx();
  EXPECT_EQ(dvdromLoadSyncChk(r), -1);
  taskframecount += 1;
  EXPECT_FALSE(dvdromReadRefusedLastFrame());
  DVDClose(&r->fileInfo);
  dvdromLoadFree(r);
  std::filesystem::remove_all(disc);
}

TEST_F(DvdromTest, AReadThePlatformRefusesStopsTheConsole) {
  const std::string msg = catchPanic([] { dvdromLoadSyncStart("add01dat.bin", nullptr, 32, 0); });
  EXPECT_NE(msg.find("syssub:"), std::string::npos) << msg;
  EXPECT_NE(msg.find("Error occurred when issuing read"), std::string::npos) << msg;
}

}  // namespace
